// Simple headed raster formats: a signature, the width and height, then the
// pixels, row by row from the top. Each format is a row saying how its
// sizes and pixels are stored; one reader and one writer walk the rows.
// Numbers are little-endian unless the row says otherwise. Dune AAI keeps
// alpha in its fourth byte, 254 meaning opaque, as ImageMagick writes it; a
// file whose fourth bytes are all 0 (the byte left unused) is opaque.
#include "formats/simple_headed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// How the width and height follow the signature.
enum class TSizeFields {
    Word,     // 16-bit
    WordBE,   // 16-bit big-endian
    Long,     // 32-bit
    LongBE,   // 32-bit big-endian
    Hex4,     // 4 hexadecimal digits each
    Decimal6, // 6 decimal digits each
    None,     // 640 x 480, known from the file's size
};

// How the pixels are stored.
enum class TPixels {
    Packed,  // one or two bytes a pixel, a bit field for each channel
    Bytes,   // a byte for each letter of the row's channels
    Planes,  // whole planes of red, green and blue
    Hex,     // 2 hexadecimal digits for each of red, green and blue
    Decimal, // 2 decimal digits for each of red, green and blue: 0..99 of the full range
    SifRows, // a code a row: 1 black, 2 white, else one-bit pixels (1 white), the leftmost in bit 7
    FpiRows, // a code a row: 1 black, 2 white, 3 one grey, 4 one colour, else the row's red, green, blue
};

struct TField {
    int Shift = 0, Bits = 0;
};

struct TSimpleLayout {
    const char* Key;
    const char* Label;
    const char* Signature;
    TSizeFields Sizes;
    TPixels Pixels;
    const char* Channels = ""; // bytes of a pixel: R, G, B, A, Y (grey), 0 (not used, written 0)
    int PackedBytes = 0;
    TField Red = {}, Green = {}, Blue = {};
    TCanvas Canvas = {};
    TReduction Reduction = TReduction::None;
    TFileSizes FileSizes = {};
    bool Dune = false; // the file holds exactly its pixels; alpha as AAI keeps it
};

using S = TSizeFields;
using P = TPixels;

constexpr TSimpleLayout kLayouts[] = {
    {"565", "565 - OLPC 565", "C565", S::Word, P::Packed, "", 2, {11, 5}, {5, 6}, {0, 5}, FixedCanvas(640, 480)},
    {"AAI", "AAI - Dune Image", "", S::Long, P::Bytes, "BGRA", 0, {}, {}, {}, {}, TReduction::None, {}, true},
    {"233", "233 - Fast 8", "Fast 8", S::Word, P::Packed, "", 1, {0, 2}, {2, 3}, {5, 3}, {}, TReduction::Colour233},
    {"2B", "2B  - Hi Bitmap", "HiBitmap", S::Word, P::Packed, "", 2, {0, 5}, {5, 6}, {11, 5}, {},
     TReduction::Colour565},
    {"SIF", "SIF - Scanned Image Format", "***Scanned*Image*Format***", S::Word, P::SifRows, "", 0, {}, {}, {}, {},
     TReduction::BlackWhitePlain},
    {"3CH", "3CH - 3 CHANNELS", "3CHANNELS", S::WordBE, P::Planes},
    {"640", "640 - 640 Image", "", S::None, P::Bytes, "RGB", 0, {}, {}, {}, FixedCanvas(640, 480), TReduction::None,
     {921600}},
    {"B32", "B32 - Blue/Green/Red/Alpha", "Blue/Green/Red/Alpha", S::LongBE, P::Bytes, "BGRA"},
    {"FPI", "FPI - Fast.Paq", "Fast.Paq", S::Long, P::FpiRows},
    {"HX3", "HX3 - HEXMAP", "HEXMAP", S::Hex4, P::Hex},
    {"I64", "I64 - Image 64", "Image64", S::Long, P::Bytes, "0R0G0B0A"},
    {"I99", "I99 - imag99", "imag99", S::Decimal6, P::Decimal},
    {"M_G", "M_G - M&G", "M&G", S::Word, P::Bytes, "Y", 0, {}, {}, {}, {}, TReduction::Grey},
};

std::string Text(const TByteView& bytes, int64_t at, int64_t count)
{
    std::string s;
    for (int64_t i = 0; i < count; ++i)
        s += char(bytes[at + i]);
    return s;
}

// The width and height at the position, which moves past them.
void ReadSizes(const TByteView& bytes, TSizeFields kind, int64_t& at, int64_t& width, int64_t& height)
{
    auto longLE = [&](int64_t i) { return uint32_t(bytes.WordLE(i)) | uint32_t(bytes.WordLE(i + 2)) << 16; };
    auto longBE = [&](int64_t i) { return uint32_t(bytes.WordBE(i)) << 16 | uint32_t(bytes.WordBE(i + 2)); };
    switch (kind) {
    case S::Word:
        width = bytes.WordLE(at), height = bytes.WordLE(at + 2), at += 4;
        break;
    case S::WordBE:
        width = bytes.WordBE(at), height = bytes.WordBE(at + 2), at += 4;
        break;
    case S::Long:
        width = longLE(at), height = longLE(at + 4), at += 8;
        break;
    case S::LongBE:
        width = longBE(at), height = longBE(at + 4), at += 8;
        break;
    case S::Hex4:
        width = HexToInt(Text(bytes, at, 4)), height = HexToInt(Text(bytes, at + 4, 4)), at += 8;
        break;
    case S::Decimal6:
        width = StrToIntDef0(Text(bytes, at, 6)), height = StrToIntDef0(Text(bytes, at + 6, 6)), at += 12;
        break;
    case S::None:
        width = 640, height = 480;
        break;
    }
}

void WriteSizes(TQFile& out, TSizeFields kind, int width, int height)
{
    char text[32];
    switch (kind) {
    case S::Word:
        out.WriteWord(width & 0xFFFF), out.WriteWord(height & 0xFFFF);
        break;
    case S::WordBE:
        out.WriteWordBE(width & 0xFFFF), out.WriteWordBE(height & 0xFFFF);
        break;
    case S::Long:
        out.WriteLong(width), out.WriteLong(height);
        break;
    case S::LongBE:
        out.WriteLongBE(width), out.WriteLongBE(height);
        break;
    case S::Hex4:
        std::snprintf(text, sizeof text, "%04X%04X", width & 0xFFFF, height & 0xFFFF);
        out.WriteString(text);
        break;
    case S::Decimal6:
        std::snprintf(text, sizeof text, "%06d%06d", width % 1000000, height % 1000000);
        out.WriteString(text);
        break;
    case S::None:
        break;
    }
}

// The fewest bytes a row of the layout takes.
int64_t RowBytes(const TSimpleLayout& l, int64_t width)
{
    switch (l.Pixels) {
    case P::Packed:
        return width * l.PackedBytes;
    case P::Bytes:
        return width * int64_t(std::strlen(l.Channels));
    case P::Planes:
        return width * 3;
    case P::Hex:
    case P::Decimal:
        return width * 6;
    default:
        return 1;
    }
}

int Expand(uint32_t v, TField f) { return int((v >> f.Shift) & ((1u << f.Bits) - 1)) << (8 - f.Bits); }

TColor ByteChannels(const uint8_t* p, const char* channels)
{
    int rgba[4] = {0, 0, 0, 255};
    for (const char* c = channels; *c; ++c, ++p)
        switch (*c) {
        case 'R':
            rgba[0] = *p;
            break;
        case 'G':
            rgba[1] = *p;
            break;
        case 'B':
            rgba[2] = *p;
            break;
        case 'A':
            rgba[3] = *p;
            break;
        case 'Y':
            rgba[0] = rgba[1] = rgba[2] = *p;
            break;
        default:
            break;
        }
    return RGBAToColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

int TextValue(const uint8_t* p, TPixels kind)
{
    const std::string digits(reinterpret_cast<const char*>(p), 2);
    return kind == P::Hex ? int(HexToInt(digits)) : ClampByteF(StrToIntDef0(digits) * 2.55);
}

void DecodeRow(const TSimpleLayout& l, const uint8_t* p, TColor* out, int width)
{
    switch (l.Pixels) {
    case P::Packed:
        for (int x = 0; x < width; ++x, p += l.PackedBytes) {
            const uint32_t v = l.PackedBytes == 2 ? uint32_t(p[0] | p[1] << 8) : p[0];
            out[x] = RGBAToColor(Expand(v, l.Red), Expand(v, l.Green), Expand(v, l.Blue), 255);
        }
        break;
    case P::Bytes: {
        const size_t size = std::strlen(l.Channels);
        for (int x = 0; x < width; ++x, p += size)
            out[x] = ByteChannels(p, l.Channels);
        break;
    }
    default: // text
        for (int x = 0; x < width; ++x, p += 6)
            out[x] = RGBAToColor(TextValue(p, l.Pixels), TextValue(p + 2, l.Pixels), TextValue(p + 4, l.Pixels), 255);
        break;
    }
}

// Rows that begin with a code: SIF and FPI.
void DecodeCodedRows(const TSimpleLayout& l, const TQFile& file, int64_t at, TQBitmap& image)
{
    const TByteView bytes(file);
    std::vector<uint8_t> scratch;
    const int w = image.Width;
    const int64_t bitBytes = (int64_t(w) + 7) / 8;
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        const int code = bytes[at++];
        if (code == 1 || code == 2) {
            std::fill(out, out + w, code == 1 ? kBlack : kWhite);
        } else if (l.Pixels == P::SifRows) {
            for (int x = 0; x < w; ++x)
                out[x] = Pixel1(bytes[at + x / 8], x % 8) ? kWhite : kBlack;
            at += bitBytes;
        } else if (code == 3) {
            std::fill(out, out + w, Grey(bytes[at++]));
        } else if (code == 4) {
            std::fill(out, out + w, RGBAToColor(bytes[at], bytes[at + 1], bytes[at + 2], 255));
            at += 3;
        } else {
            RgbToColors(BytesAt(file, at, 3 * int64_t(w), scratch), out, w);
            at += 3 * int64_t(w);
        }
    }
}

// AAI alpha: 254 is opaque; a file that leaves the byte 0 throughout is opaque.
void DuneAlpha(TQBitmap& image)
{
    TColor* p = image.Data();
    const int64_t total = image.PixelCount();
    const bool unused = std::all_of(p, p + total, [](TColor c) { return c >> 24 == 0; });
    for (int64_t i = 0; i < total; ++i)
        if (unused || p[i] >> 24 == 254)
            p[i] |= 0xFF000000u;
}

int ReadSimple(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TSimpleLayout& l = LayoutOf<TSimpleLayout>(row);
    const TByteView bytes(file);
    const int64_t signature = int64_t(std::strlen(l.Signature));
    for (int64_t i = 0; i < signature; ++i)
        if (bytes[i] != uint8_t(l.Signature[i]))
            return kUnreadable;
    int64_t at = signature, width = 0, height = 0;
    ReadSizes(bytes, l.Sizes, at, width, height);
    const int64_t present = bytes.Size() - at;
    if (l.Dune && __int128(RowBytes(l, width)) * height != present)
        return kUnreadable;
    const bool coded = l.Pixels == P::SifRows || l.Pixels == P::FpiRows;
    // A coded row may be one byte whatever its width.
    const bool sized = coded ? SetSizeForPacked(image, width, height, width, present, false)
                             : SetSizeForRaster(image, width, height, RowBytes(l, width), present, false);
    if (!sized)
        return kUnreadable;
    if (coded) {
        DecodeCodedRows(l, file, at, image);
    } else if (l.Pixels == P::Planes) {
        std::vector<uint8_t> scratch;
        const int64_t total = image.PixelCount();
        const uint8_t* p = BytesAt(file, at, 3 * total, scratch);
        TColor* out = image.Data();
        for (int64_t i = 0; i < total; ++i)
            out[i] = RGBAToColor(p[i], p[total + i], p[2 * total + i], 255);
    } else {
        std::vector<uint8_t> scratch;
        const int64_t stride = RowBytes(l, width);
        for (int y = 0; y < image.Height; ++y)
            DecodeRow(l, BytesAt(file, at + y * stride, stride, scratch), image.Row(y), image.Width);
    }
    if (l.Dune)
        DuneAlpha(image);
    return kReadOk;
}

void EncodeRow(const TSimpleLayout& l, const TColor* in, int width, std::string& row)
{
    row.clear();
    char text[8];
    for (int x = 0; x < width; ++x) {
        const TColor c = in[x];
        const int rgba[4] = {RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)};
        switch (l.Pixels) {
        case P::Packed: {
            auto field = [](int v, TField f) { return uint32_t(v >> (8 - f.Bits)) << f.Shift; };
            const uint32_t v = field(rgba[0], l.Red) | field(rgba[1], l.Green) | field(rgba[2], l.Blue);
            for (int i = 0; i < l.PackedBytes; ++i)
                row += char(v >> (8 * i));
            break;
        }
        case P::Bytes:
            for (const char* ch = l.Channels; *ch; ++ch)
                row += char(*ch == 'R' || *ch == 'Y' ? rgba[0] : *ch == 'G' ? rgba[1]
                                      : *ch == 'B'                          ? rgba[2]
                                      : *ch == 'A'                          ? rgba[3]
                                                                            : 0);
            break;
        case P::Hex:
            std::snprintf(text, sizeof text, "%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
            row += text;
            break;
        default: // decimal: 0..99
            for (int i = 0; i < 3; ++i) {
                std::snprintf(text, sizeof text, "%02d", int(rgba[i] / 2.56));
                row += text;
            }
            break;
        }
    }
}

void WriteSifRow(const TQBitmap& work, int y, std::string& row)
{
    const TColor* in = work.Row(y);
    const int w = work.Width;
    const bool black = std::all_of(in, in + w, [](TColor c) { return !IsWhite(c); });
    const bool white = std::all_of(in, in + w, [](TColor c) { return IsWhite(c); });
    row.assign(1, char(black ? 1 : white ? 2 : 0));
    if (black || white)
        return;
    // Bits beyond the width repeat the last column.
    for (int64_t k = 0; k < (int64_t(w) + 7) / 8; ++k) {
        int b = 0;
        for (int i = 0; i < 8; ++i)
            b |= IsWhite(work.GetPixelClamped(int(k * 8 + i), y)) ? 0x80 >> i : 0;
        row += char(b);
    }
}

void WriteFpiRow(const TColor* in, int width, std::string& row)
{
    if (width == 0) {
        row.assign(1, char(1));
        return;
    }
    const TColor first = in[0];
    const int r = RedOf(first), g = GreenOf(first), b = BlueOf(first);
    if (std::all_of(in, in + width, [&](TColor c) { return c == first; })) {
        if (r == 0 && g == 0 && b == 0)
            row.assign(1, char(1));
        else if (r == 255 && g == 255 && b == 255)
            row.assign(1, char(2));
        else if (r == g && g == b)
            row = {char(3), char(r)};
        else
            row = {char(4), char(r), char(g), char(b)};
        return;
    }
    row.assign(1, char(5));
    for (int x = 0; x < width; ++x)
        row += {char(RedOf(in[x])), char(GreenOf(in[x])), char(BlueOf(in[x]))};
}

void WriteSimple(const TWriteRow& writeRow, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    const TSimpleLayout& l = LayoutOf<TSimpleLayout>(writeRow);
    out.WriteString(l.Signature);
    WriteSizes(out, l.Sizes, work.Width, work.Height);
    const int w = work.Width;
    if (l.Pixels == P::Planes) {
        std::vector<uint8_t> plane(size_t(work.PixelCount()));
        for (int shift : {16, 8, 0}) {
            for (int64_t i = 0; i < work.PixelCount(); ++i)
                plane[size_t(i)] = uint8_t(work.Data()[i] >> shift);
            out.WriteBytes(plane.data(), plane.size());
        }
        return;
    }
    std::string row;
    for (int y = 0; y < work.Height; ++y) {
        if (l.Pixels == P::SifRows)
            WriteSifRow(work, y, row);
        else if (l.Pixels == P::FpiRows)
            WriteFpiRow(work.Row(y), w, row);
        else
            EncodeRow(l, work.Row(y), w, row);
        out.WriteString(row);
    }
}

} // namespace

const TFormatFamily& SimpleHeadedFamily()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (const TSimpleLayout& l : kLayouts)
            r.push_back({l.Key, ReadSimple, &l, l.FileSizes});
        return r;
    }();
    static const std::vector<TWriteRow> writers = [] {
        std::vector<TWriteRow> r;
        for (const TSimpleLayout& l : kLayouts)
            r.push_back({l.Key, l.Label, l.Canvas, l.Reduction, WriteSimple, &l});
        return r;
    }();
    static const TFormatFamily family{"simple_headed", readers, writers};
    return family;
}

} // namespace pelk
