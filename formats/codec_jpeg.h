// JPEG through libjpeg-turbo: decoding straight into the pixel rows, and
// encoding of baseline or progressive files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

bool DecodeJPEG(std::span<const uint8_t> bytes, TQBitmap& image);
bool EncodeJPEG(const TQBitmap& image, int quality, bool progressive, std::vector<uint8_t>& out);

} // namespace pelk
