// PNG through libpng: any bit depth and colour type decoded to 8-bit ARGB
// with alpha kept; 32-bit RGBA encoding.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

bool DecodePNG(std::span<const uint8_t> bytes, TQBitmap& image);
// The size its header gives; false when the bytes do not begin as a PNG.
// A picture of more pixels than the cap is not decoded.
bool ReadPNGSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height);
// The file from its position on; the bytes read are dropped behind.
bool DecodePNG(TQFile& file, TQBitmap& image);
// Written to out as they are made; false (with part of a file in out) when
// the picture cannot be encoded.
bool EncodePNG(const TQBitmap& image, int compressionLevel, TQFile& out);
bool EncodePNG(const TQBitmap& image, int compressionLevel, std::vector<uint8_t>& out);

} // namespace pelk
