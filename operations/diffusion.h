// Error-diffusion kernels as tables of shares. A kernel adds error x weight
// / divisor to one channel of each listed neighbour, clamping and truncating
// after every share, and does nothing outside its range.
#pragma once

#include <span>

#include "core/bitmap.h"

namespace pelk {

struct TShare {
    int Dx, Dy, Weight;
};

struct TKernel {
    int Divisor;
    std::span<const TShare> Shares;
    // Range condition: Left <= x <= W - 1 - Right and y <= H - 1 - Below.
    int Left, Right, Below;
};

extern const TKernel kFloydSteinberg, kJarvis, kFan, kBurkes, kStucki, kAtkinson, kSierra2, kSierra2_4A,
    kSierra3, kShiauFan4, kShiauFan5;

// The kernel's shares of error into the channel at bit `shift` (16 red, 8
// green, 0 blue) of the neighbours of (x, y), which must all exist.
void SpreadError(TQBitmap& image, const TKernel& kernel, int x, int y, int error, int shift);

// SpreadError into red, only where the kernel's range condition holds.
void DiffuseRed(TQBitmap& image, const TKernel& kernel, int x, int y, int error);

// kFloydSteinberg to two levels on a plane of one grey byte a pixel (width
// bytes a row), with the kernel's taps written out: every byte inside the
// one-pixel frame becomes 0 or 255 (from 128 on), the frame keeps the
// errors spread into it. The same bytes as DiffuseRed on the red channel.
void FloydSteinbergPlane(uint8_t* plane, int width, int height);

} // namespace pelk
