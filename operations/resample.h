// The kernel resampler: stretches a whole picture onto any width x height
// with a separable filter. Enlarging interpolates between source pixels;
// shrinking widens the filter by the shrink factor, so every source pixel
// contributes. Large pictures are split into bands across threads.
#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

enum class TResampleKernel { Box, Mitchell, Cubic, Hermite, Spline, Blackman, Hann, Hamming, Lanczos };

// The kernel of a name of the resize dialog: "Nearest Neighbor" is the box
// kernel, unknown names give Lanczos.
TResampleKernel KernelByName(const std::string& name);
// The kernels' names in the resize dialog's order.
std::vector<std::string> KernelNames();

// target := source stretched to width x height. Sizes of 0 give the empty
// picture; the same size gives a copy.
void Resample(const TQBitmap& source, TQBitmap& target, int width, int height, TResampleKernel kernel);

// The canvas of the fixed-size writers: Resample with Mitchell-Netravali.
void ResampleToCanvas(const TQBitmap& source, TQBitmap& work, int width, int height);

} // namespace pelk
