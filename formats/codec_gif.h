// GIF through giflib: the first frame composed on the logical screen.
#pragma once

#include <cstdint>
#include <span>

#include "core/bitmap.h"

namespace pelk {

bool DecodeGIFFirstFrame(std::span<const uint8_t> bytes, TQBitmap& image);

} // namespace pelk
