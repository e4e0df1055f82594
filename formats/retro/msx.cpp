// MSX screen dumps. The bitmap screens are rows of one layout each: how a
// pixel is stored, where the palette is, and for the interlaced screens
// the partner file whose rows fill the odd lines.
#include "formats/retro/msx.h"

#include <memory>
#include <vector>

#include "core/decode.h"
#include "formats/companion.h"
#include "formats/result_codes.h"

namespace pelk {

const std::array<TColor, 16> MSXScreen2Palette = {
    0xFF000800, 0xFF000400, 0xFF3ABB43, 0xFF70D377, 0xFF5459D7, 0xFF7B7BE8, 0xFFB3634B, 0xFF61DFE7,
    0xFFD46A53, 0xFFF88E77, 0xFFC7C759, 0xFFD9D481, 0xFF36A53B, 0xFFB06BAE, 0xFFC7D0C5, 0xFFFAFFF8,
};

const std::array<TColor, 16> MSXDefaultPalette = {
    0xFF000000, 0xFF000000, 0xFF3EB849, 0xFF74D07D, 0xFF5955E0, 0xFF8076F1, 0xFFB95E51, 0xFF65DBEF,
    0xFFDB6559, 0xFFFF897D, 0xFFCCC35E, 0xFFDED087, 0xFF3AA241, 0xFFB766B5, 0xFFCCCCCC, 0xFFFFFFFF,
};

namespace {

int Level3(int v) { return v * 32 + v * 4 + v / 2; }

} // namespace

TColor MSXPaletteEntry(uint8_t redBlue, uint8_t green)
{
    return RGBAToColor(Level3(redBlue >> 4 & 7), Level3(green & 7), Level3(redBlue & 7), 255);
}

void ReadMSXPalette(const TByteView& bytes, int64_t at, std::array<TColor, 16>& palette)
{
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = MSXPaletteEntry(bytes[at + 2 * i], bytes[at + 2 * i + 1]);
}

namespace {

bool HasBsaveMark(const TByteView& bytes, bool wordMark)
{
    return wordMark ? bytes.WordLE(0) == 0x00FE : bytes[0] == 0xFE;
}

enum class TMsxPixels {
    Nibble,     // two palette pixels a byte, the left one high
    TwoBit,     // four palette pixels a byte, the left one in bits 7-6
    Rgb332,     // a byte a pixel: green bits 7-5, red 4-2, blue 1-0
    Yjk,        // four bytes for four pixels: Y in bits 7-3, J and K shared
    YjkPalette, // as Yjk with Y in bits 7-4; bit 3 set takes the palette instead
};

constexpr int64_t kNoPalette = -1;
constexpr int kRows = 212;

struct TScreenLayout {
    const char* Extensions;
    TMsxPixels Pixels;
    int Width;
    int64_t PaletteAt;          // sixteen entries, or kNoPalette
    const char* Partner;        // the interlaced field beside it: its rows go to the odd lines
    bool WordMark;              // the start address's low byte must be 0 too
    int64_t MinSize = 0;
    const char* PaletteFile = nullptr; // the palette beside the picture, else the default one
};

constexpr TScreenLayout kScreenLayouts[] = {
    {"SC8 SR8 GE8", TMsxPixels::Rgb332, 256, kNoPalette, nullptr, false, kBsaveHeader + 256 * kRows},
    {"SR5", TMsxPixels::Nibble, 256, kNoPalette, nullptr, true, 0, ".pl5"},
    {"SC5 GE5", TMsxPixels::Nibble, 256, 30343, nullptr, true},
    {"SCA", TMsxPixels::YjkPalette, 256, 64135, nullptr, false},
    {"SCC SRS", TMsxPixels::Yjk, 256, kNoPalette, nullptr, false},
    {"SC6", TMsxPixels::TwoBit, 512, 30343, ".S16", true},
    {"SC7", TMsxPixels::Nibble, 512, 64135, ".S17", true},
};

int Signed6(int v) { return v >= 32 ? v - 64 : v; }

// R = Y + J, G = Y + K, B = 5/4 Y - J/2 - K/4, on five bits.
TColor Yjk(int y, int j, int k)
{
    auto channel = [](int64_t v) { return (v < 0 ? 0 : v > 31 ? 31 : int(v)) * 8; };
    return RGBAToColor(channel(y + j), channel(y + k), channel(Nearest((5 * y - 2 * j - k) / 4.0)), 255);
}

// The stored rows of a screen into image rows first, first + step, ...
void DecodeScreen(const TByteView& bytes, const TScreenLayout& l, const std::array<TColor, 16>& palette, int first,
                  int step, TQBitmap& image)
{
    const int64_t start = kBsaveHeader;
    for (int y = 0; y < kRows; ++y) {
        TColor* out = image.Row(first + y * step);
        switch (l.Pixels) {
        case TMsxPixels::Nibble:
            for (int x = 0; x < l.Width; ++x)
                out[x] = palette[size_t(Pixel4(bytes[start + (y * l.Width + x) / 2], x % 2))];
            break;
        case TMsxPixels::TwoBit:
            for (int x = 0; x < l.Width; ++x)
                out[x] = palette[size_t(Pixel2(bytes[start + (y * l.Width + x) / 4], x % 4))];
            break;
        case TMsxPixels::Rgb332:
            for (int x = 0; x < l.Width; ++x) {
                static constexpr int kBlue[4] = {0, 2, 4, 7};
                const uint8_t b = bytes[start + y * l.Width + x];
                out[x] = RGBAToColor((b >> 2 & 7) * 36, (b >> 5) * 36, kBlue[b & 3] * 36, 255);
            }
            break;
        case TMsxPixels::Yjk:
        case TMsxPixels::YjkPalette:
            for (int x = 0; x < l.Width; x += 4) {
                const int64_t at = start + y * l.Width + x;
                uint8_t b[4];
                for (int i = 0; i < 4; ++i)
                    b[i] = bytes[at + i];
                const int k = Signed6((b[0] & 7) | (b[1] & 7) << 3), j = Signed6((b[2] & 7) | (b[3] & 7) << 3);
                for (int i = 0; i < 4; ++i)
                    if (l.Pixels == TMsxPixels::Yjk)
                        out[x + i] = Yjk(b[i] >> 3, j, k);
                    else
                        out[x + i] = b[i] & 8 ? palette[b[i] >> 4] : Yjk((b[i] >> 4) * 2, j, k);
            }
            break;
        }
    }
}

// The palette a screen is shown in: its own, its file's beside it, or the
// default one for a file saved without its palette area.
std::array<TColor, 16> ScreenPalette(const TByteView& bytes, const TScreenLayout& l, const std::string& fileName)
{
    std::array<TColor, 16> palette = MSXDefaultPalette;
    if (l.PaletteAt != kNoPalette && bytes.Size() >= l.PaletteAt + 32)
        ReadMSXPalette(bytes, l.PaletteAt, palette);
    if (l.PaletteFile)
        if (const auto file = OpenCompanion(fileName, l.PaletteFile))
            ReadMSXPalette(TByteView(*file), 0, palette);
    return palette;
}

int ReadScreenRow(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TScreenLayout& l = LayoutOf<TScreenLayout>(row);
    const TByteView bytes(file);
    if (!HasBsaveMark(bytes, l.WordMark) || bytes.Size() < l.MinSize)
        return kUnreadable;
    const bool interlaced = l.Partner != nullptr;
    image.SetSizeUncleared(l.Width, interlaced ? 2 * kRows : kRows);
    DecodeScreen(bytes, l, ScreenPalette(bytes, l, fileName), 0, interlaced ? 2 : 1, image);
    if (!interlaced)
        return kReadOk;
    const auto partnerFile = OpenCompanion(fileName, l.Partner);
    const TByteView partner = partnerFile ? TByteView(*partnerFile) : bytes;
    if (partnerFile && HasBsaveMark(partner, l.WordMark))
        DecodeScreen(partner, l, ScreenPalette(partner, l, fileName), 1, 2, image);
    else
        for (int y = 0; y < kRows; ++y)
            std::copy(image.Row(2 * y), image.Row(2 * y) + l.Width, image.Row(2 * y + 1));
    return kReadOk;
}

// SCREEN 2: a pattern table of 24 rows of 32 characters of eight bytes,
// each byte a line of eight pixels, and a colour table with a byte a line:
// set bits in the high nibble's colour, clear bits in the low nibble's.
int ReadSC2(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!HasBsaveMark(bytes, true))
        return kUnreadable;
    constexpr int64_t kPatterns = kBsaveHeader, kColours = kBsaveHeader + 0x2000;
    image.SetSizeUncleared(256, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            const int64_t at = CellOffset(x, y, 32);
            const uint8_t colour = bytes[kColours + at];
            const int index = Pixel1(bytes[kPatterns + at], x % 8) ? colour >> 4 : colour & 15;
            image.SetPixelFast(x, y, MSXScreen2Palette[size_t(index)]);
        }
    return kReadOk;
}

// SCREEN 3: 64 x 48 blocks. Six bands of 32 columns of eight bytes; a
// byte's high nibble colours the block at (2 column, 8 band + line), its
// low nibble the block to the right.
int ReadSC3(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!HasBsaveMark(bytes, true))
        return kUnreadable;
    image.SetSizeUncleared(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int64_t at = kBsaveHeader + (y / 8) * 256 + (x / 2) * 8 + y % 8;
            image.SetPixelFast(x, y, MSXDefaultPalette[size_t(Pixel4(bytes[at], x % 2))]);
        }
    return kReadOk;
}

constexpr TReadRow kRows2and3[] = {
    {"SC2", ReadSC2},
    {"SC3", ReadSC3},
};

} // namespace

std::span<const TReadRow> MsxScreenReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TScreenLayout& l : kScreenLayouts)
            r.push_back({l.Extensions, ReadScreenRow, &l});
        r.insert(r.end(), std::begin(kRows2and3), std::end(kRows2and3));
        return r;
    }();
    return rows;
}

const TFormatFamily& MsxFamily()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (auto part : {MsxScreenReaders(), MsxPaintReaders()})
            r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    static const TFormatFamily family{"msx", readers, {}};
    return family;
}

} // namespace pelk
