/*
 * Turns the packed bits of home-computer screens into colours and back, and holds the palettes for
 * them. The row functions gather one number per pixel from its bit planes; DecodeInterleavedPlanes
 * looks that number up in a palette, while the one-bit functions choose between two colours. Bytes
 * come through TByteView, which reads 0 outside the file, so a short file yields zero bits rather
 * than an error.
 */
#include "formats/retro/retro_common.h"

#include <algorithm>
#include <vector>

#include "core/decode.h"

namespace pelk {

namespace {

// Per hue the channel values at luminance 0; each luminance step adds 14.
constexpr int kAtariHueBase[16][3] = {
    {45, 45, 45},   {92, 35, -32},  {105, 20, 9},  {108, 10, 56}, {100, 5, 101}, {82, 7, 137},
    {58, 16, 156},  {31, 30, 156},  {7, 46, 137},  {-11, 62, 101}, {-19, 75, 56}, {-16, 82, 9},
    {-3, 83, -32},  {19, 78, -59},  {45, 67, -69}, {70, 51, -59},
};

} // namespace

const std::array<TColor, 256>& AtariPalette()
{
    static const std::array<TColor, 256> palette = [] {
        std::array<TColor, 256> p{};
        for (int hue = 0; hue < 16; ++hue)
            for (int lum = 0; lum < 16; ++lum) {
                const int* base = kAtariHueBase[hue];
                // The sums run from -69 to 366, so each goes through ClampByte: blue of hue 1 is
                // -32 + 28 = -4 at luminance 2 and 10 at luminance 3.
                p[size_t(hue * 16 + lum)] = RGBAToColor(ClampByte(base[0] + 14 * lum), ClampByte(base[1] + 14 * lum),
                                                        ClampByte(base[2] + 14 * lum), 255);
            }
        return p;
    }();
    return palette;
}

const std::array<TColor, 8> AtariLuminance8 = {0xFF000000, 0xFF404040, 0xFF6C6C6C, 0xFF909090,
                                               0xFFB0B0B0, 0xFFC8C8C8, 0xFFDCDCDC, 0xFFECECEC};

const std::array<TColor, 16> C64Palette = {
    0xFF000000, 0xFFFFFFFF, 0xFF894040, 0xFF7ABFC7, 0xFF8A46AE, 0xFF68A941, 0xFF3E31A2, 0xFFD0DC71,
    0xFF905F25, 0xFF5C4700, 0xFFBB766D, 0xFF555555, 0xFF808080, 0xFFACEA88, 0xFF7C70DA, 0xFFABABAB,
};

const std::array<TColor, 16> GEMPalette = {
    0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFAAAAAA,
    0xFF555555, 0xFFAA0000, 0xFF00AA00, 0xFFAAAA00, 0xFF0000AA, 0xFFAA00AA, 0xFF00AAAA, 0xFF000000,
};

namespace {

using TLevelTable = std::array<std::array<uint8_t, 16>, 4>;

// Per scale, the eight-bit value of each four-bit STE level RRRr.
const TLevelTable& StLevels()
{
    static const TLevelTable table = [] {
        TLevelTable t{};
        for (int n = 0; n < 16; ++n) {
            // Index n is RRRr, so n >> 1 drops the STE's extra bit: n = 5 is level 2, giving 72.5
            // and so 72 here, 72 packed, then 80 and 85 in the STE scales.
            t[size_t(TStLevels::St)][size_t(n)] = uint8_t(Nearest((n >> 1) * 36.25));
            t[size_t(TStLevels::StPacked)][size_t(n)] = uint8_t((n >> 1) * 36);
            t[size_t(TStLevels::Ste)][size_t(n)] = uint8_t(n << 4);
            t[size_t(TStLevels::SteFull)][size_t(n)] = uint8_t(n * 17);
        }
        return t;
    }();
    return table;
}

} // namespace

TColor STPaletteWord(int word, TStLevels levels)
{
    const auto& scale = StLevels()[size_t(levels)];
    auto channel = [&](int shift) {
        const int v = (word >> shift) & 15;
        // The word keeps the extra bit on top (rRRR) though it weighs least, so it moves to the
        // bottom: 8 becomes 1, 7 becomes 14. Word 0x0700 gives red 254 with St, 238 with SteFull.
        return scale[size_t((v & 7) << 1 | v >> 3)];
    };
    return RGBAToColor(channel(8), channel(4), channel(0), 255);
}

void STPalette(const TByteView& bytes, int64_t at, int count, TStLevels levels, TColor* palette)
{
    for (int i = 0; i < count; ++i)
        palette[i] = STPaletteWord(bytes.WordBE(at + 2 * i), levels);
}

void InterleavedRow(const TByteView& bytes, int64_t row, int planes, int width, uint8_t* values)
{
    std::fill(values, values + width, uint8_t(0));
    for (int x0 = 0; x0 < width; x0 += 16) {
        const int64_t group = row + int64_t(x0 / 16) * planes * 2;
        // A width that is no multiple of 16 still takes whole words, but only n values are
        // written: width 20 writes 16, then 4.
        const int n = std::min(16, width - x0);
        for (int p = 0; p < planes; ++p) {
            const int word = bytes.WordBE(group + 2 * p);
            if (!word)
                continue;
            for (int i = 0; i < n; ++i)
                values[x0 + i] |= uint8_t((word >> (15 - i) & 1) << p);
        }
    }
}

void DecodeInterleavedPlanes(const TByteView& bytes, int64_t start, int width, int height, int planes,
                             int64_t rowBytes, std::span<const TColor> palette, TQBitmap& image)
{
    image.SetSizeUncleared(width, height);
    std::vector<uint8_t> values(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        InterleavedRow(bytes, start + y * rowBytes, planes, width, values.data());
        TColor* row = image.Row(y);
        // A value past the end of a short palette shows black instead of reading outside the span.
        for (int x = 0; x < width; ++x)
            row[x] = values[size_t(x)] < palette.size() ? palette[values[size_t(x)]] : kBlack;
    }
}

void LinePlaneRow(const TByteView& bytes, int64_t row, int64_t planeBytes, int planes, int width, uint32_t* values)
{
    std::fill(values, values + width, 0u);
    for (int p = 0; p < planes; ++p) {
        // Planes lie planeBytes apart whatever the width, so padding is passed over: at 40 bytes a
        // plane, plane 2 starts 80 bytes in.
        const int64_t plane = row + p * planeBytes;
        for (int x = 0; x < width; x += 8) {
            const uint8_t b = bytes[plane + x / 8];
            if (!b)
                continue;
            for (int i = 0; i < 8 && x + i < width; ++i)
                values[x + i] |= uint32_t(Pixel1(b, i)) << p;
        }
    }
}

void DecodeOneBitRows(const TByteView& bytes, int64_t start, TQBitmap& image, int width, int height,
                      int64_t rowBytes, TColor set, TColor clear, int factor)
{
    image.SetSizeUncleared(int64_t(width) * factor, height);
    for (int y = 0; y < height; ++y) {
        const int64_t row = start + y * rowBytes;
        for (int x = 0; x < width; ++x) {
            // Columns beyond rowBytes take the clear colour; without the test they would show bits
            // of the next row. With rowBytes 2 and width 20, columns 16 to 19 are clear.
            const bool bit = x / 8 < rowBytes && Pixel1(bytes[row + x / 8], x % 8);
            SetWide(image, x, y, bit ? set : clear, factor);
        }
    }
}

void WriteOneBitRows(const TQBitmap& work, TQFile& out, bool setForWhite)
{
    std::vector<uint8_t> row(size_t(work.Width + 7) / 8);
    for (int y = 0; y < work.Height; ++y) {
        // The buffer is reused and bits are only ever set, so it must be zeroed for each row;
        // unused bits at a row's end stay 0 whichever colour is set.
        std::fill(row.begin(), row.end(), 0);
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x)
            if (IsWhite(in[x]) == setForWhite)
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        out.WriteBytes(row.data(), row.size());
    }
}

} // namespace pelk
