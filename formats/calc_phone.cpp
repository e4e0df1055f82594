// Calculator pictures. A TI picture variable is a signature, a header whose
// length varies with the model, and the screen's rows; most models are found
// by counting back from the end of the file (the rows, then a checksum).
// The TI-92 kind keeps the picture's size in its header.
#include "formats/calc_phone.h"

#include <vector>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

struct TCalcLayout {
    const char* Extensions;
    const char* Signatures[2];
    int Width, Height; // 0 x 0: only the header gives the size
    int64_t FromEnd = 0;       // the rows start this many bytes before the end, or
    int64_t At = 0;            // at this offset
    bool SizeInHeader = false; // big-endian height and width at 88 and 90
};

constexpr TCalcLayout kCalcLayouts[] = {
    {"73I", {"**TI73**"}, 96, 63, 758},
    {"82I", {"**TI82**"}, 96, 63, 758},
    {"83I 8XI", {"**TI83**", "**TI83F*"}, 96, 63, 758},
    {"85I", {"**TI85**"}, 128, 63, 1010},
    {"86I", {"**TI86**"}, 128, 63, 1010},
    {"92I", {"**TI92**"}, 0, 0, 0, 92, true},
    // TI-92 Plus pictures carry the Plus signature; both kinds keep their
    // size in the header, the fixed size stands in when it does not fit.
    {"9XI", {"**TI92**", "**TI92P*"}, 240, 102, 0, 92, true},
    {"V2I", {"**TI92P*"}, 240, 103, 3093, 0, true},
};

constexpr int64_t kSignatureLength = 8;
constexpr int64_t kHeaderRows = 92;

bool HasSignature(const TByteView& bytes, const char* signature) { return signature && StartsWith(bytes, signature); }

int ReadCalcRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TCalcLayout& l = LayoutOf<TCalcLayout>(row);
    const TByteView bytes(file);
    if (!HasSignature(bytes, l.Signatures[0]) && !HasSignature(bytes, l.Signatures[1]))
        return kUnreadable;
    int width = l.Width, height = l.Height;
    int64_t at = l.FromEnd ? bytes.Size() - l.FromEnd : l.At;
    if (l.SizeInHeader) {
        const int h = bytes.WordBE(88), w = bytes.WordBE(90);
        if (l.Width == 0 || (w > 0 && h > 0 && kHeaderRows + int64_t(h) * ((w + 7) / 8) <= bytes.Size())) {
            width = w, height = h, at = kHeaderRows;
            if (!RasterFits(w, h, (w + 7) / 8, bytes.Size() - at))
                return kUnreadable;
        }
    }
    if (at < kSignatureLength || width == 0 || height == 0)
        return kUnreadable;
    DecodeOneBitRows(bytes, at, image, width, height, (width + 7) / 8, kBlack, kWhite);
    return kReadOk;
}

// HP 48 graphic object: "HPHP48-" and a letter, then nibbles, low nibble
// first: the prolog 02B1E, the object's length, its height and its width
// (five nibbles each), and rows of whole bytes with the leftmost pixel in
// bit 0, a set bit black.
int ReadGRO(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (file.ReadString(5) != "HPHP4")
        return kUnreadable;
    constexpr int64_t kRows = 18;
    const int height = bytes.WordLE(13);
    if (height == 0 || bytes.Size() <= kRows)
        return kUnreadable;
    const int64_t headerWidth = bytes[15] >> 4 | bytes[16] << 4 | int64_t(bytes[17]) << 12;
    int64_t rowBytes = (headerWidth + 7) / 8, width = headerWidth;
    if (headerWidth == 0 || rowBytes * height > bytes.Size() - kRows) {
        // No width of its own that fits: rows as wide as the file allows.
        rowBytes = (bytes.Size() - kRows) / height;
        width = 8 * rowBytes;
    }
    if (rowBytes == 0)
        return kUnreadable;
    image.SetSizeUncleared(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelFast(x, y, bytes[kRows + y * rowBytes + x / 8] >> (x % 8) & 1 ? kBlack : kWhite);
    return kReadOk;
}

std::span<const TReadRow> CalcReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TCalcLayout& l : kCalcLayouts)
            r.push_back({l.Extensions, ReadCalcRow, &l});
        r.push_back({"GRO GRB", ReadGRO});
        return r;
    }();
    return rows;
}

} // namespace

const TFormatFamily& CalcPhoneFamily()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (auto part : {CalcReaders(), NokiaReaders(), CiscoPalmReaders()})
            r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    static const TFormatFamily family{"calc_phone", readers, CalcPhoneWriters()};
    return family;
}

} // namespace pelk
