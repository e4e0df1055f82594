// The 2900 x 2900 photo-like picture the operation benchmarks share: smooth
// gradients with some noise, so that dithering and quantization have work.
#pragma once

#include "core/bitmap.h"

namespace pelk::bench {

const TQBitmap& Picture();

// The value dialog's 447 x 225 preview, cut from the middle of Picture().
TQBitmap PreviewCrop();

} // namespace pelk::bench
