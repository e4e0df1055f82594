// Small pictures spelled out pixel by pixel for the operation tests.
#pragma once

#include <vector>

#include "core/bitmap.h"

namespace pelk::test {

// A w x h picture of the given colours, row by row.
TQBitmap Picture(int w, int h, const std::vector<TColor>& pixels);
// A w x h picture of one colour.
TQBitmap Flat(int w, int h, TColor colour);
// Every pixel's colour, row by row.
std::vector<TColor> Pixels(const TQBitmap& image);
// Every pixel's red channel, row by row.
std::vector<int> Reds(const TQBitmap& image);

inline TColor Grey(int g, int a = 255) { return RGBAToColor(g, g, g, a); }

} // namespace pelk::test
