// Windows and OS/2 bitmaps: 1, 2, 4, 8, 16, 24 and 32 bits, RLE4, RLE8,
// bit fields, core, info, V4 and V5 headers, bottom-up and top-down rows,
// embedded JPEG and PNG. Files written are 32-bit top-down with alpha.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

bool DecodeBMP(std::span<const uint8_t> bytes, TQBitmap& image);

// The file and V4 headers of a 32-bit top-down file; the pixels follow as
// they lie in memory.
constexpr size_t kBmpHeaderSize = 14 + 108;
std::array<uint8_t, kBmpHeaderSize> BmpHeader(const TQBitmap& image);

} // namespace pelk
