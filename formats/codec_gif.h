// GIF through giflib: decoding of the first frame composed on the logical
// screen, and encoding of one palette picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"
#include "operations/quantize.h"

namespace pelk {

bool DecodeGIFFirstFrame(std::span<const uint8_t> bytes, TQBitmap& image);
// A single-image GIF89a whose global colour table is the picture's palette
// padded to a power of two. Empty pictures cannot be encoded.
// Written to out as it is made; false (with part of a file in out) when the
// picture cannot be encoded.
bool EncodeGIF(const TIndexedPicture& picture, TQFile& out);
bool EncodeGIF(const TIndexedPicture& picture, std::vector<uint8_t>& out);

} // namespace pelk
