// What the two GIF writers share, EncodeGIF (one picture) and TGifWriter
// (the frames of an animation): the checks of an indexed picture, its
// colour map and its rows of indices.
#pragma once

#include <memory>

#include <gif_lib.h>

#include "operations/quantize.h"

namespace pelk {

struct TGifMapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using TGifMap = std::unique_ptr<ColorMapObject, TGifMapFreer>;

// Whether the picture can be a GIF image: 1 to 65535 pixels a side, 1 to
// 256 colours and an index for every pixel.
bool GifEncodable(const TIndexedPicture& picture);

// The palette as a GIF colour map of the next power of two entries (at
// least 2), black after the palette's colours; null when giflib fails.
TGifMap GifColourMap(const TPalette& palette);

// The picture's rows of indices, after its image descriptor.
bool PutGifRows(GifFileType* gif, const TIndexedPicture& picture);

} // namespace pelk
