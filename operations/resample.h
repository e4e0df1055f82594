// The kernel resampler: stretches a whole picture onto any width x height
// with a separable filter. Enlarging interpolates between source pixels;
// shrinking widens the filter by the shrink factor, so every source pixel
// contributes. The target is made in strips of rows, top to bottom, which
// the threads take in turn.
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
// picture; the same size gives a copy. target may be source: the source's
// rows are then given back as the stretch passes them, so that the peak
// stays near the size of the result.
void Resample(const TQBitmap& source, TQBitmap& target, int width, int height, TResampleKernel kernel);

// The canvas of the fixed-size writers: Resample with Mitchell-Netravali.
void ResampleToCanvas(const TQBitmap& source, TQBitmap& work, int width, int height);

} // namespace pelk
