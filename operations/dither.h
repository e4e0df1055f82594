// Grey conversion and the two-level error-diffusion reductions.
#pragma once

#include "core/bitmap.h"

namespace pelk {

void GrayAverage(TQBitmap& image);
void BinaryFloydSteinberg(TQBitmap& image);

} // namespace pelk
