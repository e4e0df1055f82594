// Palette pictures: a header, a palette and rows of palette indices. The
// formats of 256 colours differ only in where their fields sit, so they are
// rows of one layout; the four- and sixteen-colour ones and KPS, whose
// palette is a file beside it, have readers of their own.
#include <algorithm>
#include <array>
#include <vector>

#include "core/picture_size.h"
#include "formats/companion.h"
#include "formats/further.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// Entries a file does not give stay transparent black.
using TPalette = std::array<TColor, 256>;

void ReadRgbPalette(const TByteView& bytes, int64_t at, int64_t count, int shift, TPalette& palette)
{
    for (int64_t i = 0; i < count && i < 256; ++i) {
        const int64_t e = at + 3 * i;
        palette[size_t(i)] = RGBAToColor(bytes[e] << shift, bytes[e + 1] << shift, bytes[e + 2] << shift, 255);
    }
}

// Rows of one index byte a pixel.
void DecodeIndexRows(const TByteView& bytes, int64_t start, const TPalette& palette, TQBitmap& image)
{
    for (int y = 0; y < image.Height; ++y) {
        TColor* row = image.Row(y);
        for (int x = 0; x < image.Width; ++x)
            row[x] = palette[bytes[start + int64_t(y) * image.Width + x]];
    }
}

constexpr int kNoCount = -1, kNoMark = -1;

struct TIndexLayout {
    const char* Extensions;
    bool BigEndian;
    int WidthAt, HeightAt;
    int CountAt;   // a byte giving the palette's entries, then the rows at once; kNoCount: 256
    int PaletteAt;
    int Shift;     // 2 for six-bit channels
    int PixelsAt;  // the rows, after a palette of 256
    bool ExactSize; // nothing but header, palette and rows
    int Mark = kNoMark; // a little-endian word the file starts with
};

constexpr TIndexLayout kIndexLayouts[] = {
    {"BOB", false, 0, 2, kNoCount, 4, 0, 772, true},
    {"CEL", false, 2, 4, kNoCount, 32, 2, 800, false, 0x9119}, // Autodesk Animator
    {"PZ1 CM", true, 2, 6, 8, 9, 0, 0, true},
    {"SKA", false, 0, 2, kNoCount, 9, 0, 777, true},
};

int ReadIndexRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TIndexLayout& l = LayoutOf<TIndexLayout>(row);
    const TByteView bytes(file);
    if (l.Mark != kNoMark && bytes.WordLE(0) != l.Mark)
        return kUnreadable;
    auto word = [&](int at) { return l.BigEndian ? bytes.WordBE(at) : bytes.WordLE(at); };
    const int64_t width = word(l.WidthAt), height = word(l.HeightAt);
    const int64_t count = l.CountAt == kNoCount ? 256 : bytes[l.CountAt];
    const int64_t pixels = l.CountAt == kNoCount ? l.PixelsAt : l.PaletteAt + 3 * count;
    if (width == 0 || height == 0 || (l.ExactSize && bytes.Size() != width * height + pixels))
        return kUnreadable;
    if (!SetSizeForRaster(image, width, height, width, bytes.Size() - pixels, false))
        return kUnreadable;
    TPalette palette{};
    ReadRgbPalette(bytes, l.PaletteAt, count, l.Shift, palette);
    DecodeIndexRows(bytes, pixels, palette, image);
    return kReadOk;
}

// Four colours behind a Windows-bitmap header: the sizes at 18 and 22,
// four palette entries blue, green, red, unused at 54, rows from 70 with
// the bottom row first, width div 4 bytes a row. The last width mod 4
// pixels of a row are not stored and stay transparent black.
int Read2BP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "BM"))
        return kUnreadable;
    const int64_t width = int32_t(bytes.LongLE(18)), height = int32_t(bytes.LongLE(22));
    const int64_t rowBytes = width / 4;
    if (width <= 0 || height <= 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - 70))
        return kUnreadable;
    TColor palette[4];
    for (int i = 0; i < 4; ++i)
        palette[i] = RGBAToColor(bytes[56 + 4 * i], bytes[55 + 4 * i], bytes[54 + 4 * i], 255);
    for (int y = 0; y < height; ++y) {
        const int64_t row = 70 + (height - 1 - y) * rowBytes;
        for (int x = 0; x < rowBytes * 4; ++x)
            image.SetPixelFast(x, y, palette[Pixel2(bytes[row + x / 4], x % 4)]);
    }
    return kReadOk;
}

// "GRFX", width and height at 18 and 20, the palette's entries at 26, the
// palette at 32, a word and four characters, then two pixels a byte. Four
// bits reach the first sixteen entries; the others are stepped over.
int ReadGRF(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "GRFX"))
        return kUnreadable;
    const int width = bytes.WordLE(18), height = bytes.WordLE(20), count = bytes.WordLE(26);
    const int64_t pixels = 32 + 3 * int64_t(count) + 6, rowBytes = (width + 1) / 2;
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - pixels, false))
        return kUnreadable;
    TPalette palette{};
    ReadRgbPalette(bytes, 32, std::min(count, 16), 0, palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelFast(x, y, palette[size_t(Pixel4(bytes[pixels + y * rowBytes + x / 2], x % 2))]);
    return kReadOk;
}

// The KPS palette beside the picture: ".pal", or ".kpll" after an 8-byte
// header; 256 entries of red, blue, green and a byte not used. Without
// either, entry i is the grey i.
TPalette KpsPalette(const std::string& fileName)
{
    TPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = Grey(i);
    int64_t at = 0;
    auto file = OpenCompanion(fileName, ".pal");
    if (!file) {
        file = OpenCompanion(fileName, ".kpll");
        at = 8;
    }
    if (file) {
        const TByteView p(*file);
        for (int i = 0; i < 256; ++i) {
            const int64_t e = at + 4 * i;
            palette[size_t(i)] = RGBAToColor(p[e], p[e + 2], p[e + 1], 255);
        }
    }
    return palette;
}

// "DFIMAG00", width and height at 8 and 10, index rows from 32.
int ReadKPS(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "DFIMAG00"))
        return kUnreadable;
    const int width = bytes.WordLE(8), height = bytes.WordLE(10);
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, width, bytes.Size() - 32, false))
        return kUnreadable;
    DecodeIndexRows(bytes, 32, KpsPalette(fileName), image);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"2BP", Read2BP},
    {"GRF GRFX", ReadGRF},
    {"KPS", ReadKPS},
};

} // namespace

std::span<const TReadRow> FurtherPaletteReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TIndexLayout& l : kIndexLayouts)
            r.push_back({l.Extensions, ReadIndexRow, &l});
        r.insert(r.end(), std::begin(kRows), std::end(kRows));
        return r;
    }();
    return rows;
}

} // namespace pelk
