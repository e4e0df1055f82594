// Error-diffusion kernels as tables of shares. A kernel adds error x weight
// / divisor to the red channel of each listed neighbour, clamping and
// truncating after every share, and does nothing outside its range.
#pragma once

#include "core/bitmap.h"

namespace pelk {

struct TShare {
    int Dx, Dy, Weight;
};

struct TKernel {
    int Divisor;
    const TShare* Shares;
    int Count;
    // Range condition: Left <= x <= W - 1 - Right and y <= H - 1 - Below.
    int Left, Right, Below;
};

extern const TKernel kFloydSteinberg;

void DiffuseRed(TQBitmap& image, const TKernel& kernel, int x, int y, int error);

} // namespace pelk
