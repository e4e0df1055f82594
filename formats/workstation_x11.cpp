// The X window formats. XWD: window dumps of X11 (version 7) in every
// pixmap format, depth and visual class, with a header of either byte
// order; of X10 (version 6) the Z-format dumps of up to eight planes. XBM:
// C source of a bitmap, its values bytes (X11) or 16-bit words (X10), the
// first pixel in the lowest bit, a set bit black.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/workstation_readers.h"

namespace pelk {

namespace {

enum : uint32_t { kXYBitmap = 0, kXYPixmap = 1, kZPixmap = 2 };
enum : uint32_t { kStaticGray = 0, kGrayScale = 1, kStaticColor = 2, kPseudoColor = 3, kTrueColor = 4, kDirectColor = 5 };
constexpr int64_t kX11FixedHeader = 100, kX10FixedHeader = 40, kColourEntry = 12;

// The header's numbers in its own byte order.
class TXwdWords {
public:
    TXwdWords(const TQFile& file, bool bigEndian) : bytes_(BytesAt(file, 0, kX11FixedHeader, scratch_)), big_(bigEndian)
    {
    }
    uint32_t Long(int64_t at) const { return uint32_t(NumberAt(bytes_ + at, 4, big_)); }
    uint32_t Word(int64_t at) const { return uint32_t(NumberAt(bytes_ + at, 2, big_)); }
    bool Big() const { return big_; }

private:
    std::vector<uint8_t> scratch_;
    const uint8_t* bytes_;
    bool big_;
};

struct TXwdImage {
    int64_t Width = 0, Height = 0, XOffset = 0;
    uint32_t Format = kZPixmap, Depth = 8, BitsPerPixel = 8, BytesPerLine = 0, VisualClass = kStaticGray;
    bool MsbBytes = true, MsbBits = true;
    int Unit = 8;
    uint32_t Masks[3] = {};
    int64_t ColoursAt = 0, Colours = 0, PixelsAt = 0;
};

// The colour map: entries of pixel value, 16-bit red, green and blue,
// flags and a pad byte, in the header's byte order.
struct TXwdColour {
    uint32_t Pixel;
    TColor Colour;
};

std::vector<TXwdColour> ReadColourMap(const TQFile& file, const TXwdImage& x, bool bigEndian)
{
    std::vector<uint8_t> scratch;
    const uint8_t* p = BytesAt(file, x.ColoursAt, x.Colours * kColourEntry, scratch);
    std::vector<TXwdColour> map(size_t(x.Colours));
    for (int64_t i = 0; i < x.Colours; ++i, p += kColourEntry) {
        const uint32_t pixel = uint32_t(NumberAt(p, 4, bigEndian));
        // The high byte of each 16-bit channel.
        const int hi = bigEndian ? 0 : 1;
        map[size_t(i)] = {pixel, RGBAToColor(p[4 + hi], p[6 + hi], p[8 + hi], 255)};
    }
    return map;
}

// Bit x of a row of bitmap units: their bytes in the image byte order,
// their bits in the bitmap bit order.
int UnitBit(const uint8_t* row, int64_t x, int unit, bool msbBytes, bool msbBits)
{
    const int b = int(x % unit);
    const int s = msbBits ? unit - 1 - b : b; // significance inside the unit
    const int byte = msbBytes ? unit / 8 - 1 - s / 8 : s / 8;
    return row[x / unit * (unit / 8) + byte] >> (s % 8) & 1;
}

uint32_t ZPixel(const uint8_t* row, int64_t x, const TXwdImage& z)
{
    switch (z.BitsPerPixel) {
    case 1:
        return uint32_t(UnitBit(row, x, z.Unit, z.MsbBytes, z.MsbBits));
    case 2:
    case 4: {
        const int perByte = 8 / int(z.BitsPerPixel), i = int(x % perByte);
        const int shift = (z.MsbBytes ? perByte - 1 - i : i) * int(z.BitsPerPixel);
        return uint32_t(row[x / perByte] >> shift) & ((1u << z.BitsPerPixel) - 1);
    }
    case 8:
        return row[x];
    default: // 16, 24 or 32 bits in the image byte order
        return uint32_t(NumberAt(row + x * (z.BitsPerPixel / 8), int(z.BitsPerPixel / 8), z.MsbBytes));
    }
}

// Pixel values to colours: by the masks for true and direct colour (a
// direct colour map then maps each field), else through the colour map,
// else as grey levels of the depth.
class TXwdColours {
public:
    TXwdColours(const TXwdImage& x, const std::vector<TXwdColour>& map) : masked_(false)
    {
        const bool decomposed = (x.VisualClass == kTrueColor || x.VisualClass == kDirectColor) &&
                                (x.Masks[0] | x.Masks[1] | x.Masks[2]) != 0;
        if (decomposed) {
            masked_ = true;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = x.Masks[c];
                shift_[c] = m ? std::countr_zero(m) : 0;
                top_[c] = m >> shift_[c];
            }
            if (x.VisualClass == kDirectColor && !map.empty()) {
                for (int c = 0; c < 3; ++c)
                    field_[c].assign(size_t(std::min<uint32_t>(top_[c], 0xFFFF)) + 1, 0);
                for (const TXwdColour& e : map)
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t v = (e.Pixel & x.Masks[c]) >> shift_[c];
                        if (v < field_[c].size())
                            field_[c][v] = uint8_t(e.Colour >> (16 - 8 * c));
                    }
            }
            return;
        }
        const uint32_t depth = std::min<uint32_t>(x.Depth, 16);
        const uint32_t top = (1u << depth) - 1;
        table_.resize(size_t(top) + 1);
        for (uint32_t v = 0; v <= top; ++v) {
            const int g = int(uint64_t(v) * 255 / std::max<uint32_t>(top, 1));
            table_[v] = map.empty() ? RGBAToColor(g, g, g, 255) : 0xFF000000u;
        }
        for (const TXwdColour& e : map)
            if (e.Pixel <= top)
                table_[e.Pixel] = e.Colour;
    }

    TColor operator()(uint32_t v) const
    {
        if (!masked_)
            return v < table_.size() ? table_[v] : 0xFF000000u;
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t f = (v >> shift_[c]) & top_[c];
            rgb[c] = !field_[c].empty()      ? field_[c][std::min<size_t>(f, field_[c].size() - 1)]
                     : top_[c] == 0          ? 0
                     : top_[c] == 255        ? int(f)
                                             : int((uint64_t(f) * 255 + top_[c] / 2) / top_[c]);
        }
        return RGBAToColor(rgb[0], rgb[1], rgb[2], 255);
    }

private:
    bool masked_;
    int shift_[3] = {};
    uint32_t top_[3] = {};
    std::vector<uint8_t> field_[3];
    std::vector<TColor> table_;
};

// Reads an X10 dump's header into x: Z format of up to eight planes, one
// byte a pixel, rows padded to 16 bits, the colour map after the name.
int X10Header(const TXwdWords& w, TXwdImage& x)
{
    const uint32_t headerSize = w.Long(0), planes = w.Long(12), format = w.Long(16);
    if (headerSize < kX10FixedHeader)
        return kUnreadable;
    if (format != 1 || planes < 1 || planes > 8)
        return kUnsupportedSubformat;
    x.Width = w.Long(20), x.Height = w.Long(24);
    x.Format = kZPixmap, x.Depth = planes, x.BitsPerPixel = 8, x.VisualClass = kPseudoColor;
    x.BytesPerLine = uint32_t((x.Width + 1) / 2 * 2);
    x.ColoursAt = headerSize, x.Colours = w.Word(38);
    return kReadOk;
}

int X11Header(const TXwdWords& w, TXwdImage& x)
{
    const uint32_t headerSize = w.Long(0);
    if (headerSize < kX11FixedHeader)
        return kUnreadable;
    x.Format = w.Long(8), x.Depth = w.Long(12), x.Width = w.Long(16), x.Height = w.Long(20);
    x.XOffset = w.Long(24), x.MsbBytes = w.Long(28) != 0;
    x.Unit = int(w.Long(32)), x.MsbBits = w.Long(36) != 0;
    x.BitsPerPixel = w.Long(44), x.BytesPerLine = w.Long(48), x.VisualClass = w.Long(52);
    for (int c = 0; c < 3; ++c)
        x.Masks[c] = w.Long(56 + 4 * c);
    x.ColoursAt = headerSize, x.Colours = w.Long(76);
    if (x.Unit != 8 && x.Unit != 16 && x.Unit != 32)
        x.Unit = 8;
    if (x.Format > kZPixmap || x.Depth < 1 || x.Depth > 32 || x.VisualClass > kDirectColor)
        return kUnreadable;
    if (x.Format == kZPixmap) {
        const uint32_t b = x.BitsPerPixel;
        if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
            return kUnsupportedSubformat;
    }
    return kReadOk;
}

} // namespace

int ReadXWD(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    std::vector<uint8_t> scratch;
    const uint8_t* v = BytesAt(file, 4, 4, scratch);
    const uint32_t big = uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3];
    const uint32_t version = big == 6 || big == 7 ? big : SwapLong(big);
    if (version != 6 && version != 7)
        return kUnreadable;
    const TXwdWords words(file, big == version);
    TXwdImage x;
    const int header = version == 7 ? X11Header(words, x) : X10Header(words, x);
    if (header != kReadOk)
        return header;
    if (x.Width > kMaxReaderSide || x.Height > kMaxReaderSide)
        return kTooBig;
    x.PixelsAt = x.ColoursAt + x.Colours * kColourEntry;
    if (x.PixelsAt > file.Size()) // the header or colour map runs past the end
        return kUnreadable;
    // Each row needs its bits up to the last pixel.
    const int64_t bits = x.Format == kZPixmap ? x.BitsPerPixel : 1;
    if ((x.XOffset + x.Width) * bits > int64_t(x.BytesPerLine) * 8)
        return kUnreadable;
    const int64_t planes = x.Format == kXYPixmap ? x.Depth : 1;
    const int64_t planeBytes = int64_t(x.BytesPerLine) * x.Height;
    if (!SetSizeForRaster(image, x.Width, x.Height, int64_t(x.BytesPerLine) * planes, file.Size() - x.PixelsAt, false))
        return kUnreadable;
    const TXwdColours colours(x, ReadColourMap(file, x, words.Big()));
    // The row's bytes up to its last pixel, in whole bitmap units so that a
    // unit's bytes are there whatever its byte order.
    const int64_t fetch = ((x.XOffset + x.Width) * bits + 31) / 32 * 4;
    std::vector<uint32_t> values(size_t(x.Width));
    for (int y = 0; y < image.Height; ++y) {
        if (x.Format == kZPixmap) {
            const uint8_t* row = BytesAt(file, x.PixelsAt + y * int64_t(x.BytesPerLine), fetch, scratch);
            for (int64_t i = 0; i < x.Width; ++i)
                values[size_t(i)] = ZPixel(row, x.XOffset + i, x);
        } else {
            // Planes from the most significant bit down.
            std::fill(values.begin(), values.end(), 0);
            for (int64_t p = 0; p < planes; ++p) {
                const uint8_t* row =
                    BytesAt(file, x.PixelsAt + p * planeBytes + y * int64_t(x.BytesPerLine), fetch, scratch);
                for (int64_t i = 0; i < x.Width; ++i)
                    values[size_t(i)] = values[size_t(i)] << 1 |
                                        uint32_t(UnitBit(row, x.XOffset + i, x.Unit, x.MsbBytes, x.MsbBits));
            }
        }
        TColor* out = image.Row(y);
        for (int64_t i = 0; i < x.Width; ++i)
            out[i] = colours(values[size_t(i)]);
    }
    return kReadOk;
}

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// The first decimal number in s after position from.
int64_t NumberAfter(const std::string& s, size_t from)
{
    while (from < s.size() && (s[from] < '0' || s[from] > '9'))
        ++from;
    int64_t v = 0;
    for (; from < s.size() && s[from] >= '0' && s[from] <= '9'; ++from)
        v = std::min<int64_t>(v * 10 + (s[from] - '0'), INT32_MAX);
    return v;
}

// The numbers of the array: C integer constants (0x hexadecimal, else
// decimal) up to the closing brace; comments are skipped.
std::vector<uint32_t> ArrayValues(const uint8_t* p, int64_t n, int64_t limit)
{
    std::vector<uint32_t> values;
    for (int64_t i = 0; i < n && int64_t(values.size()) < limit;) {
        const char c = char(p[i]);
        if (c == '}')
            break;
        if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(p[i] == '*' && p[i + 1] == '/'))
                ++i;
            i += 2;
            continue;
        }
        if (c < '0' || c > '9') {
            ++i;
            continue;
        }
        uint32_t v = 0;
        if (c == '0' && i + 1 < n && (p[i + 1] | 0x20) == 'x') {
            for (i += 2; i < n && IsHexDigit(char(p[i])); ++i)
                v = v << 4 | uint32_t(p[i] <= '9' ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
        } else {
            for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
                v = v * 10 + uint32_t(p[i] - '0');
        }
        values.push_back(v);
    }
    return values;
}

} // namespace

int ReadXBM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    // The defines up to the line that opens the array; either line end.
    file.Seek(0);
    int64_t width = 0, height = 0;
    std::string declaration; // the array's, which says bytes or shorts
    int64_t dataAt = -1;
    while (!file.Eof()) {
        const int64_t lineAt = file.Position();
        const std::string line = file.ReadLine();
        if (line.find('[') != std::string::npos)
            declaration = line;
        const size_t brace = line.find('{');
        if (brace != std::string::npos) {
            dataAt = lineAt + int64_t(brace) + 1;
            break;
        }
        size_t at;
        if ((at = line.rfind("width")) != std::string::npos)
            width = NumberAfter(line, at + 5);
        else if ((at = line.rfind("height")) != std::string::npos)
            height = NumberAfter(line, at + 6);
    }
    if (width <= 0 || height <= 0 || dataAt < 0)
        return kUnreadable;
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    // X10 bitmaps hold 16 pixels a value, X11 bitmaps 8.
    const int perValue = declaration.find("short") != std::string::npos ? 16 : 8;
    const int64_t rowValues = (width + perValue - 1) / perValue;
    image.SetSize(width, height);
    const std::vector<uint32_t> values = ArrayValues(file.Data() + dataAt, file.Size() - dataAt, rowValues * height);
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x) {
            const size_t i = size_t(y * rowValues + x / perValue);
            const bool set = i < values.size() && (values[i] >> (x % perValue) & 1);
            out[x] = set ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return kReadOk;
}

void WriteXBM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    // LF line ends: the X tools read C source line by line.
    const int w = work.Width, h = work.Height;
    out.WriteString("#define pelk_width " + std::to_string(w) + "\n#define pelk_height " + std::to_string(h) +
                    "\nstatic char pelk_bits[] = {\n");
    const int64_t rowBytes = (int64_t(w) + 7) / 8, total = rowBytes * h;
    std::string text;
    char item[8];
    int64_t n = 0;
    for (int y = 0; y < h; ++y)
        for (int64_t k = 0; k < rowBytes; ++k) {
            int b = 0;
            for (int i = 0; i < 8; ++i)
                if (!(work.GetPixelClamped(int(k * 8 + i), y) >> 16 & 0x80)) // black after the reduction
                    b |= 1 << i;
            std::snprintf(item, sizeof item, "0x%.2x", b);
            text += item;
            if (++n < total)
                text += ", ";
            if (n % 8 == 0)
                text += '\n';
        }
    out.WriteString(text + "\n};");
}

} // namespace pelk
