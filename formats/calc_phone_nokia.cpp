// Phone logos and bitmaps: Nokia group graphics, operator logos, logo
// manager files, picture messages and start-up logos, over-the-air bitmaps
// (binary or as hexadecimal text) and WAP bitmaps. All are one bit deep,
// rows padded to whole bytes with the leftmost pixel in bit 7, except the
// files that spell each pixel as a digit and the start-up logo's columns.
#include <string>
#include <string_view>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/calc_phone.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

// One-bit rows of ceil(width / 8) bytes; a picture that promises far more
// rows than the file holds is refused.
int DecodeRows(const TByteView& bytes, int64_t start, int64_t width, int64_t height, TColor set, TColor clear,
               TQBitmap& image)
{
    const int64_t rowBytes = (width + 7) / 8;
    if (width == 0 || height == 0 || !RasterFits(width, height, rowBytes, bytes.Size() - start))
        return kUnreadable;
    DecodeOneBitRows(bytes, start, image, int(width), int(height), rowBytes, set, clear);
    return kReadOk;
}

// Group graphics and operator logos spell every pixel as "0" or "1".
struct TDigitLayout {
    const char* Extensions;
    std::string_view Signature;
    int WidthAt, Start;
    // Operator logos written with the version word 0 are the negative ones
    // this program's earlier writer made: "0" black. Every other program
    // writes "1" for black.
    bool VersionZeroNegative;
};

constexpr TDigitLayout kDigitLayouts[] = {
    {"NGG", "NGG\0"sv, 6, 16, false},
    {"NOL", "NOL\0"sv, 10, 20, true},
};

int ReadDigitRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TDigitLayout& l = LayoutOf<TDigitLayout>(row);
    const TByteView bytes(file);
    if (!StartsWith(bytes, l.Signature))
        return kUnreadable;
    const int width = bytes.WordLE(l.WidthAt), height = bytes.WordLE(l.WidthAt + 2);
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, width, bytes.Size() - l.Start, false))
        return kUnreadable;
    const bool negative = l.VersionZeroNegative && bytes.WordLE(4) == 0;
    const TColor one = negative ? kWhite : kBlack, other = negative ? kBlack : kWhite;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelFast(x, y, bytes[l.Start + int64_t(y) * width + x] == '1' ? one : other);
    return kReadOk;
}

// "NLM ", a version, the logo's kind, a byte, width, height, a byte.
int ReadNLM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "NLM "))
        return kUnreadable;
    return DecodeRows(bytes, 10, bytes[7], bytes[8], kBlack, kPhoneGreen, image);
}

// "NPM", a byte, a text of its own length, a byte, width, height, three bytes.
int ReadNPM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "NPM"))
        return kUnreadable;
    const int64_t at = 6 + bytes[4];
    return DecodeRows(bytes, at + 5, bytes[at], bytes[at + 1], kBlack, kWhite, image);
}

// Hexadecimal text to bytes, a pair of digits each; white space between
// pairs is dropped.
std::vector<uint8_t> HexBytes(const TByteView& text)
{
    std::string digits;
    for (int64_t i = 0; i < text.Size(); ++i)
        if (const char c = char(text[i]); c != ' ' && c != '\t' && c != '\r' && c != '\n')
            digits += c;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(HexToInt(digits.substr(i, 2))));
    return bytes;
}

// Over-the-air bitmap: an info byte, width, height and depth 1, then the
// rows. Info bit 4 marks the large kind, with big-endian 16-bit sizes.
int DecodeOTB(const TByteView& bytes, TQBitmap& image)
{
    const int info = bytes[0];
    const bool wide = info & 0x10;
    const int64_t width = wide ? bytes.WordBE(1) : bytes[1];
    const int64_t height = wide ? bytes.WordBE(3) : bytes[2];
    const int64_t depthAt = wide ? 5 : 3;
    if (info != 0 && bytes[depthAt] != 1)
        return kUnreadable;
    return DecodeRows(bytes, depthAt + 1, width, height, kBlack, kPhoneGreen, image);
}

int ReadOTB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "00"))
        return DecodeOTB(bytes, image);
    const std::vector<uint8_t> binary = HexBytes(bytes);
    const TQFile decoded{std::span<const uint8_t>(binary)};
    return DecodeOTB(TByteView(decoded), image);
}

// Start-up logo: "FORM", a big-endian 16-bit length (the file's less six),
// then chunks of a name and a big-endian 16-bit length. The picture is the
// NSLD chunk's, its size known by the chunk's length; each byte is a column
// of eight pixels, the top one in bit 0.
int ReadNSL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "FORM") || bytes.Size() != bytes.WordBE(4) + 6)
        return kUnreadable;
    for (int64_t at = 6; at + 6 <= bytes.Size();) {
        const int64_t length = bytes.WordBE(at + 4), data = at + 6;
        if (bytes[at] != 'N' || bytes[at + 1] != 'S' || bytes[at + 2] != 'L' || bytes[at + 3] != 'D') {
            at = data + length;
            continue;
        }
        const int width = length == 768 || length == 864 ? 96 : 84;
        const int height = length == 504 ? 48 : length == 768 ? 60 : length == 864 ? 65 : 40;
        image.SetSizeUncleared(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int64_t i = int64_t(y / 8) * width + x;
                const bool set = i < length && bytes[data + i] >> (y % 8) & 1;
                image.SetPixelFast(x, y, set ? kWhite : kBlack);
            }
        return kReadOk;
    }
    return kUnreadable;
}

// WAP bitmap of type 0: a type and a header byte of 0, width and height as
// variable-length integers, then the rows; a set bit is white.
int ReadWBMP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    if (file.ReadWord() != 0)
        return kUnreadable;
    const int64_t width = file.ReadVarLen(), height = file.ReadVarLen();
    return DecodeRows(TByteView(file), file.Position(), width, height, kWhite, kBlack, image);
}

constexpr TReadRow kRows[] = {
    {"NLM", ReadNLM},
    {"NPM", ReadNPM},
    {"NSL", ReadNSL},
    {"OTB", ReadOTB},
    {"WBMP WAP WBM", ReadWBMP},
};

} // namespace

std::span<const TReadRow> NokiaReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TDigitLayout& l : kDigitLayouts)
            r.push_back({l.Extensions, ReadDigitRow, &l});
        r.insert(r.end(), std::begin(kRows), std::end(kRows));
        return r;
    }();
    return rows;
}

} // namespace pelk
