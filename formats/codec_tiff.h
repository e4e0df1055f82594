// TIFF through libtiff: the first page, read from memory. Grey, RGB (8 or
// 16 bits, with or without alpha) and palette pictures are read from the
// samples libtiff decodes, so that straight alpha stays as stored; every
// other layout goes through libtiff's RGBA interface.
#pragma once

#include <cstdint>
#include <span>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

bool DecodeTIFF(std::span<const uint8_t> bytes, TQBitmap& image);
// The whole file; the strips read are dropped behind.
bool DecodeTIFF(TQFile& file, TQBitmap& image);

} // namespace pelk
