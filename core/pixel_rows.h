// Whole rows of pixels to and from the byte layouts files store them in,
// many pixels per step where the processor has byte shuffles. Colours come
// out opaque; each function converts exactly n pixels.
#pragma once

#include <cstdint>

#include "core/bitmap.h"

namespace pelk {

// R, G, B bytes (netpbm, PNG, TIFF) and B, G, R bytes (BMP, TGA) to pixels.
void RgbToArgb(const uint8_t* in, TColor* out, int64_t n);
void BgrToArgb(const uint8_t* in, TColor* out, int64_t n);
// Grey bytes to grey pixels.
void GreyToArgb(const uint8_t* in, TColor* out, int64_t n);
// Pixels to R, G, B bytes; alpha is dropped.
void ArgbToRgb(const TColor* in, uint8_t* out, int64_t n);

} // namespace pelk
