// JPEG through libjpeg-turbo: decoding straight into the pixel rows, and
// encoding of baseline or progressive files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

struct TJpegHeader {
    int Width = 0, Height = 0;
    bool Progressive = false;
    bool Cmyk = false;
};

bool ReadJPEGHeader(std::span<const uint8_t> bytes, TJpegHeader& header);
bool DecodeJPEG(std::span<const uint8_t> bytes, TQBitmap& image);
// At a half, a quarter or an eighth of the size (denominator 2, 4 or 8),
// which the codec does far faster than the whole picture.
bool DecodeJPEGScaled(std::span<const uint8_t> bytes, TQBitmap& image, int scaleDenominator);
// Written to out as it is made; false (with part of a file in out) when the
// picture cannot be encoded.
bool EncodeJPEG(const TQBitmap& image, int quality, bool progressive, TQFile& out);
bool EncodeJPEG(const TQBitmap& image, int quality, bool progressive, std::vector<uint8_t>& out);

} // namespace pelk
