// MSX paint-program files whose palette lives in a file of the same name
// beside them (GL5 and GL6 picture parts), and the palette files of eight
// palettes that such programs save (PL5, PL7, PL8), shown as a chart.
#include <array>
#include <vector>

#include "formats/companion.h"
#include "formats/palette_chart.h"
#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/msx.h"

namespace pelk {

namespace {

// The first sixteen entries of the palette file beside the picture.
bool CompanionPalette(const std::string& fileName, const char* extension, std::array<TColor, 16>& palette)
{
    const auto file = OpenCompanion(fileName, extension);
    if (!file)
        return false;
    ReadMSXPalette(TByteView(*file), 0, palette);
    return true;
}

// A little-endian width and height, then two pixels a byte in rows of
// width div 2 bytes, nothing after them.
int ReadGL5(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int width = bytes.WordLE(0), height = bytes.WordLE(2);
    if (width == 0 || height == 0 || bytes.Size() != int64_t(width / 2) * height + 4)
        return kUnreadable;
    std::array<TColor, 16> palette = MSXDefaultPalette;
    CompanionPalette(fileName, ".pl5", palette);
    image.SetSizeUncleared(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelFast(x, y, palette[size_t(Pixel4(bytes[4 + int64_t(y) * (width / 2) + x / 2], x % 2))]);
    return kReadOk;
}

// Four pixels a byte in rows of width div 4 bytes, each shown twice.
int ReadGL6(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int width = bytes.WordLE(0), height = bytes.WordLE(2);
    const int64_t rowBytes = width / 4;
    // Each stored row is two of the picture's, as if its bytes were there twice.
    if (bytes.Size() < 5 || width == 0 || height == 0 ||
        !SetSizeForRaster(image, width, 2 * int64_t(height), rowBytes, 2 * (bytes.Size() - 4), false))
        return kUnreadable;
    std::array<TColor, 16> palette = {kWhite, kBlack, kBlack, kBlack};
    CompanionPalette(fileName, ".PL6", palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = palette[size_t(Pixel2(bytes[4 + y * rowBytes + x / 4], x % 4))];
            image.SetPixelFast(x, 2 * y, c);
            image.SetPixelFast(x, 2 * y + 1, c);
        }
    return kReadOk;
}

// Eight palettes of sixteen entries: a row of the chart each.
int ReadPalettes(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    std::vector<TColor> colours(128);
    for (int i = 0; i < 128; ++i)
        colours[size_t(i)] = MSXPaletteEntry(bytes[2 * i], bytes[2 * i + 1]);
    DrawPaletteChart(colours, 16, 8, image);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"GL5", ReadGL5},
    {"GL6", ReadGL6},
    {"PL5 PL7 PL8", ReadPalettes, nullptr, {{256, 257}}},
};

} // namespace

std::span<const TReadRow> MsxPaintReaders() { return kRows; }

} // namespace pelk
