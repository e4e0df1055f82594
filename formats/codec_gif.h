// GIF through giflib: decoding of the first frame composed on the logical
// screen, the frames of an animation one at a time, and encoding of one
// palette picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"
#include "formats/animation_frame.h"
#include "formats/byte_source.h"
#include "operations/quantize.h"

namespace pelk {

bool DecodeGIFFirstFrame(std::span<const uint8_t> bytes, TQBitmap& image);

// The canvas of a GIF animation and one record per image that the file
// holds whole (an image cut off by the end of the file is left out).
struct TGIFLayout {
    int Width = 0, Height = 0;
    std::vector<TFrameRecord> Frames;
};
// Walks the blocks without decoding any pixels. The canvas is the logical
// screen grown to hold the first image, as DecodeGIFFirstFrame has it.
// False when the bytes are no GIF or hold no image.
bool ScanGIF(TByteSource& source, TGIFLayout& layout);
// Draws one image of the scan onto the canvas at its place, clipped; its
// transparent pixels leave the canvas as it was. False when its data is
// damaged.
bool DrawGIFFrame(TByteSource& source, const TFrameRecord& frame, TQBitmap& canvas);
// A single-image GIF89a whose global colour table is the picture's palette
// padded to a power of two. Empty pictures cannot be encoded.
// Written to out as it is made; false (with part of a file in out) when the
// picture cannot be encoded.
bool EncodeGIF(const TIndexedPicture& picture, TQFile& out);
bool EncodeGIF(const TIndexedPicture& picture, std::vector<uint8_t>& out);

} // namespace pelk
