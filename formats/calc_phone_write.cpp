// Phone logo writers. A file is its signature and a layout of words: Zn n
// zero bytes, #n a byte n, Vn a 16-bit word n, W and H the width and height
// as bytes, WW and HH as 16-bit words, then the pixels: BITS rows of
// ceil(width / 8) bytes with a bit set for black, DIGITS a character a pixel,
// "1" for black.
#include <string_view>
#include <vector>

#include "formats/calc_phone.h"
#include "formats/layout.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

enum TWord { kZeros, kByte, kWord, kWidthByte, kHeightByte, kWidthWord, kHeightWord, kBits, kDigits };

constexpr TLayoutWord kWords[] = {
    {"Z", kZeros, TLayoutNumber::Required},
    {"#", kByte, TLayoutNumber::Required},
    {"V", kWord, TLayoutNumber::Required},
    {"W", kWidthByte},
    {"H", kHeightByte},
    {"WW", kWidthWord},
    {"HH", kHeightWord},
    {"BITS", kBits},
    {"DIGITS", kDigits},
};

struct TLogoLayout {
    const char* Key;
    const char* Label;
    int Width, Height;
    std::string_view Signature;
    const char* Layout;
};

// The operator logo's version word is 1, as other programs write it; its
// readers take a 0 there for the negative files of an earlier writer.
constexpr TLogoLayout kLogoLayouts[] = {
    {"OTB", "OTB - On-the-air Bitmap", 248, 248, ""sv, "#0 W H #1 BITS"},
    {"NLM", "NLM - Nokia Logo Manager", 248, 248, "NLM "sv, "Z3 W H Z1 BITS"},
    {"NGG", "NGG - Nokia Group Graphics", 648, 480, "NGG\0"sv, "V1 WW HH V1 V1 V0 DIGITS"},
    {"NOL", "NOL - Nokia Operator Logo", 648, 480, "NOL\0"sv, "V1 V0 V0 WW HH V0 V0 V0 DIGITS"},
};

struct TParsed {
    const TLogoLayout* Logo;
    TLayoutProgram Program;
};

void WriteLogoRow(const TWriteRow& row, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    const TParsed& p = LayoutOf<TParsed>(row);
    out.WriteBytes(p.Logo->Signature.data(), p.Logo->Signature.size());
    for (const TLayoutToken& t : p.Program)
        switch (t.Op) {
        case kZeros:
            for (int64_t i = 0; i < t.Number; ++i)
                out.WriteByte(0);
            break;
        case kByte:
            out.WriteByte(int(t.Number));
            break;
        case kWord:
            out.WriteWord(int(t.Number));
            break;
        case kWidthByte:
            out.WriteByte(work.Width);
            break;
        case kHeightByte:
            out.WriteByte(work.Height);
            break;
        case kWidthWord:
            out.WriteWord(work.Width);
            break;
        case kHeightWord:
            out.WriteWord(work.Height);
            break;
        case kBits:
            WriteOneBitRows(work, out, false);
            break;
        case kDigits:
            for (int y = 0; y < work.Height; ++y)
                for (int x = 0; x < work.Width; ++x)
                    out.WriteByte(IsWhite(work.GetPixel(x, y)) ? '0' : '1');
            break;
        }
}

} // namespace

std::span<const TWriteRow> CalcPhoneWriters()
{
    static const std::vector<TParsed> parsed = [] {
        std::vector<TParsed> p;
        for (const TLogoLayout& l : kLogoLayouts)
            p.push_back({&l, ParseLayout(l.Layout, kWords)});
        return p;
    }();
    static const std::vector<TWriteRow> rows = [] {
        std::vector<TWriteRow> r;
        for (const TParsed& p : parsed)
            r.push_back({p.Logo->Key, p.Logo->Label, FixedCanvas(p.Logo->Width, p.Logo->Height),
                         TReduction::BlackWhite, WriteLogoRow, &p});
        return r;
    }();
    return rows;
}

} // namespace pelk
