// PNG through libpng: any bit depth and colour type decoded to 8-bit ARGB
// with alpha kept; 32-bit RGBA encoding.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

bool DecodePNG(std::span<const uint8_t> bytes, TQBitmap& image);
bool EncodePNG(const TQBitmap& image, int compressionLevel, std::vector<uint8_t>& out);

} // namespace pelk
