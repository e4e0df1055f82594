// Palette files shown as a chart: one 20 x 20 square a colour, a row of
// squares per line of the chart, under a black grid one pixel wide.
#pragma once

#include <span>

#include "core/bitmap.h"

namespace pelk {

constexpr int kChartSquare = 20;

// columns x rows squares, entry k at column k mod columns and row k div
// columns; the chart is 20 columns + 1 by 20 rows + 1 pixels.
void DrawPaletteChart(std::span<const TColor> colours, int columns, int rows, TQBitmap& image);

} // namespace pelk
