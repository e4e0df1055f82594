// TIFF through libtiff: the first page, any layout libtiff's RGBA interface
// knows, read from memory.
#pragma once

#include <cstdint>
#include <span>

#include "core/bitmap.h"

namespace pelk {

bool DecodeTIFF(std::span<const uint8_t> bytes, TQBitmap& image);

} // namespace pelk
