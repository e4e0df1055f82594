/*
 * Paints a palette chart pixel by pixel, finding each pixel's square by integer division.
 */
#include "formats/palette_chart.h"

namespace pelk {

void DrawPaletteChart(std::span<const TColor> colours, int columns, int rows, TQBitmap& image)
{
    constexpr TColor kGrid = 0xFF000000u;
    image.SetSize(columns * kChartSquare + 1, rows * kChartSquare + 1);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            // In the last pixel column k already points one square too far, but the grid test
            // covers it.
            const size_t k = size_t(y / kChartSquare * columns + x / kChartSquare);
            const bool grid = x % kChartSquare == 0 || y % kChartSquare == 0;
            // Squares beyond the last colour get 0, fully transparent.
            image.SetPixelFast(x, y, grid ? kGrid : k < colours.size() ? colours[k] : 0);
        }
}

} // namespace pelk
