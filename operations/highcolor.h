// Cutting each channel to the bits of a high-colour format: 232, 233, 444,
// 555, and 565 for any other format number. The low bits are cleared, not
// refilled, so white becomes 248, 252, 248 in 565. Alpha stays.
#pragma once

#include "core/bitmap.h"

namespace pelk {

void HighColor(TQBitmap& image, int format);
// The same with Floyd-Steinberg diffusion of each channel's error inside
// the one-pixel frame.
void HighColorFloyd(TQBitmap& image, int format);

} // namespace pelk
