// Atari ST and Falcon writers: a header, the pixels of the prepared
// picture in the format's one packing, a trailer. The dispatcher scales and
// reduces the picture as each row says; XGA takes the colours as they are
// and keeps each channel's top bits.
#include <string_view>
#include <vector>

#include "formats/retro/atari_st.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

enum class TPacking {
    Bits,        // one-bit rows, a bit set for black
    BrushBytes,  // a byte a pixel, 1 for white
    Grey,        // a grey byte a pixel
    InverseGrey, // 255 minus the grey
    Rgb,         // R, G, B bytes
    Word565,     // big-endian 5-6-5 words, each channel cut to its top bits
};

struct TStWriteLayout {
    const char* Key;
    const char* Label;
    TCanvas Canvas;
    TReduction Reduction;
    TPacking Packing;
    std::string_view Header;
    bool SizeWords = false; // width and height follow the header as big-endian words
    std::string_view Trailer = {};
};

constexpr TCanvas kPage = FixedCanvas(640, 400);

// A Degas high-resolution file: resolution 2, then the palette. Colour 0
// white is the paper the monochrome screen shows for a clear bit; a palette
// of zeros would show the page inverted.
constexpr std::string_view kDegasHigh = "\0\x02\x07\x77\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv;

constexpr std::string_view kGF25 = "GF25\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv;
constexpr std::string_view kPaintShop = "tm89PS\0\xCB\x02\x01\x02\x7F\x01\x8F\x63"sv;
static_assert(kDegasHigh.size() == 34 && kGF25.size() == 24 && kPaintShop.size() == 15);

constexpr TStWriteLayout kStWriteLayouts[] = {
    {"DOO", "DOO - Doodle", kPage, TReduction::BlackWhite, TPacking::Bits, {}},
    {"DA4", "DA4 - PaintShop", FixedCanvas(640, 800), TReduction::BlackWhite, TPacking::Bits, {}},
    {"PI3", "PI3 - Degas/Degas Elite", kPage, TReduction::BlackWhite, TPacking::Bits, kDegasHigh},
    {"GFB", "GFB - GF25 Bitmap", kPage, TReduction::BlackWhite, TPacking::Bits, kGF25},
    // The page's size less one and the code for plain rows, then 255 to end.
    {"PSC", "PSC - PaintShop (compressed)", kPage, TReduction::BlackWhite, TPacking::Bits, kPaintShop, false, "\xFF"sv},
    {"BRU", "BRU - DEGAS Elite brush", FixedCanvas(8, 8), TReduction::BlackWhite, TPacking::BrushBytes, {}},
    {"B_W", "B_W - ImageLab", FixedCanvas(640, 480), TReduction::Grey, TPacking::Grey, "B&W256"sv, true},
    {"RWL", "RWL - IMG Scan", kPage, TReduction::Grey, TPacking::InverseGrey, {}},
    {"IIM", "IIM - InShape IIM", {}, TReduction::None, TPacking::Rgb, "IS_IMAGE\0\x04\0\0"sv, true},
    {"TRP", "TRP - EggPaint", kPage, TReduction::Colour565, TPacking::Word565, "TRUP"sv, true},
    {"FTC", "FTC - Atari", FixedCanvas(384, 240), TReduction::Colour565, TPacking::Word565, {}},
    {"XGA", "XGA - Atari Falcon XGA", FixedCanvas(384, 480), TReduction::None, TPacking::Word565, {}},
};

void WritePixels(const TQBitmap& work, TPacking packing, TQFile& out)
{
    if (packing == TPacking::Bits) {
        WriteOneBitRows(work, out, false);
        return;
    }
    std::vector<uint8_t> row;
    for (int y = 0; y < work.Height; ++y) {
        row.clear();
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = in[x];
            switch (packing) {
            case TPacking::BrushBytes:
                row.push_back(IsWhite(c) ? 1 : 0);
                break;
            case TPacking::Grey:
                row.push_back(uint8_t(RedOf(c)));
                break;
            case TPacking::InverseGrey:
                row.push_back(uint8_t(255 - RedOf(c)));
                break;
            case TPacking::Rgb:
                row.insert(row.end(), {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c))});
                break;
            case TPacking::Word565:
                row.insert(row.end(), {uint8_t(Word565(c) >> 8), uint8_t(Word565(c))});
                break;
            case TPacking::Bits:
                break;
            }
        }
        out.WriteBytes(row.data(), row.size());
    }
}

void WriteStRow(const TWriteRow& row, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    const TStWriteLayout& l = LayoutOf<TStWriteLayout>(row);
    out.WriteBytes(l.Header.data(), l.Header.size());
    if (l.SizeWords) {
        out.WriteWordBE(work.Width);
        out.WriteWordBE(work.Height);
    }
    WritePixels(work, l.Packing, out);
    out.WriteBytes(l.Trailer.data(), l.Trailer.size());
}

} // namespace

std::span<const TWriteRow> AtariStWriters()
{
    static const std::vector<TWriteRow> rows = [] {
        std::vector<TWriteRow> r;
        for (const TStWriteLayout& l : kStWriteLayouts)
            r.push_back({l.Key, l.Label, l.Canvas, l.Reduction, WriteStRow, &l});
        return r;
    }();
    return rows;
}

} // namespace pelk
