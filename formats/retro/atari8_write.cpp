// Atari 8-bit writers: one-bit pictures (a header, the rows, a trailer),
// Sketch-PadDles' two-bit rows and the sixteen-luminance screens.
#include <string_view>
#include <vector>

#include "formats/retro/atari8.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

// Turns a picture already reduced to black and white or sixteen greys into the bytes of an Atari
// 8-bit file. Atari8Writers lists a row for each format, with its canvas, its reduction and the
// function that writes it. The one-bit formats share WriteMonoRow, which finds its header and
// trailer through the layout pointer in the row; the others pack their pixels themselves.
struct TMonoWriteLayout {
    const char* Key;
    const char* Label;
    int Width, Height;
    std::string_view Header, Trailer;
    bool SetWhite;
};

// The sv suffix keeps the zero bytes inside a header or trailer: as a plain C string, one that
// starts with \0 would have length 0.
constexpr TMonoWriteLayout kMonoWriteLayouts[] = {
    {"DRG", "DRG - Atari CAD", 320, 160, {}, {}, true},
    {"CUT", "CUT - Cut Creator", 96, 99, {}, {}, true},
    // The graphics 8 screen of AGP files.
    {"GP", "GP - Atari GP", 320, 192, "\x08\0\0\0\0\0\0\0\0\0"sv, {}, false},
    {"KFX", "KFX - Atari KFX", 56, 60, {}, {}, true},
    {"MAX", "MAX - XL-Paint MAX", 256, 192, "\0\x18\0\x0E\0"sv, "\0\0\0\0\0"sv, true},
    {"P41", "P41 - P41", 256, 192, "\0\x18\x01\x0E\0"sv, "\0\xFF\0\0\xAD\xFB"sv, true},
    {"MBG", "MBG - Mad Designer", 512, 256, {}, {}, true},
    {"PSA", "PSA - Print Shop", 88, 52, "\xA0\0"sv, {}, false},
    {"PSB", "PSB - Print Shop", 48, 45, "\x58\0"sv, {}, false},
};

void WriteMonoRow(const TWriteRow& row, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    const TMonoWriteLayout& l = LayoutOf<TMonoWriteLayout>(row);
    // An empty header or trailer has size 0 and adds no bytes.
    out.WriteBytes(l.Header.data(), l.Header.size());
    WriteOneBitRows(work, out, l.SetWhite);
    out.WriteBytes(l.Trailer.data(), l.Trailer.size());
}

// Four two-bit pixels a byte, 01 for white.
void WriteSKP(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    for (int y = 0; y < work.Height; ++y)
        for (int x = 0; x < work.Width; x += 4) {
            // Pixel i lands in bit 6 - 2i, so white, black, black, white gives 0x41. The canvas
            // width of 160 divides by 4, which keeps x + i inside the row.
            uint8_t b = 0;
            for (int i = 0; i < 4; ++i)
                b |= uint8_t(IsWhite(work.GetPixel(x + i, y)) ? 1 << (6 - 2 * i) : 0);
            out.WriteByte(b);
        }
}

// Two sixteen-level greys a byte, the left one in the high nibble.
void WriteNibbleGreys(const TQBitmap& work, TQFile& out)
{
    // Red stands for the grey level: 200 and 35 become 12 and 2, the byte 0xC2. Width must be
    // even, since pixels are taken in pairs.
    for (int y = 0; y < work.Height; ++y)
        for (int x = 0; x < work.Width; x += 2)
            out.WriteByte(RedOf(work.GetPixel(x, y)) / 16 << 4 | RedOf(work.GetPixel(x + 1, y)) / 16);
}

void WriteGR9(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out) { WriteNibbleGreys(work, out); }

void WriteLUM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    // The length is explicit because the header contains zero bytes.
    out.WriteBytes("\x04\0\0\0\0\0", 6);
    WriteNibbleGreys(work, out);
}

} // namespace

std::span<const TWriteRow> Atari8Writers()
{
    // Static, so the returned span stays valid after the call.
    static const std::vector<TWriteRow> rows = [] {
        std::vector<TWriteRow> r = {
            {"GR9", "GR9 - Atari Graphics 9", FixedCanvas(80, 192), TReduction::Grey16, WriteGR9},
            {"LUM", "LUM - Atari Luminance", FixedCanvas(80, 119), TReduction::Grey16, WriteLUM},
            {"SKP", "SKP - Sketch-PadDles", FixedCanvas(160, 192), TReduction::BlackWhite, WriteSKP},
        };
        // l must be a reference: the row keeps its address, and a loop copy would leave that
        // dangling.
        for (const TMonoWriteLayout& l : kMonoWriteLayouts)
            r.push_back({l.Key, l.Label, FixedCanvas(l.Width, l.Height), TReduction::BlackWhite, WriteMonoRow, &l});
        return r;
    }();
    return rows;
}

} // namespace pelk
