// Grey and true-colour pictures of the Atari ST and Falcon: a mark or a
// fixed size, the picture's size in the header or chosen by the file's
// size, then plain pixels (grey bytes, R G B bytes or 5-6-5 words). Each
// format is a row of one table; DAP's 256-colour screen is the one with a
// palette.
#include <string_view>
#include <vector>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/atari_st.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

enum class TPixel { Grey, InverseGrey, Rgb, Word565 };

int PixelBytes(TPixel p) { return p == TPixel::Rgb ? 3 : p == TPixel::Word565 ? 2 : 1; }

struct TFixedSize {
    int64_t FileSize;
    int Width, Height;
};

struct TDirectLayout {
    const char* Extensions;
    TFileSizes Sizes;
    std::string_view Marks[2]; // the file starts with one of them
    TPixel Pixel;
    int64_t Data;             // where the pixels start
    int64_t WidthAt = -1;     // big-endian words of the picture's size; -1: chosen by the file's size
    bool SizeInBytes = false; // the size is two bytes, not words
    bool DataPointer = false; // Data holds the 32-bit offset of the pixels
    TFixedSize Fixed[2] = {};
};

constexpr TDirectLayout kDirectLayouts[] = {
    {"B_W B&W", {}, {"B&W256"sv}, TPixel::Grey, 10, 6},
    {"RWL RWH", {256000, 64000}, {}, TPixel::InverseGrey, 0, -1, false, false, {{256000, 640, 400}, {64000, 320, 200}}},
    {"IIM", {}, {"IS_IMAGE"sv}, TPixel::Rgb, 16, 12},
    {"TRP TRU", {}, {"TRUP"sv, "tru?"sv}, TPixel::Word565, 8, 4},
    {"TRS", {}, {"TCSF"sv}, TPixel::Word565, 12, 10, true, true},
    {"FTC", {184320}, {}, TPixel::Word565, 0, -1, false, false, {{184320, 384, 240}}},
    {"XGA", {368640, 153600}, {}, TPixel::Word565, 0, -1, false, false, {{368640, 384, 480}, {153600, 320, 240}}},
    {"GOD", {}, {"\x04\x00"sv}, TPixel::Word565, 6, 2},
    {"TG1", {}, {"COKE format."sv}, TPixel::Word565, 18, 12},
    // A header of 812 bytes.
    {"ESM", {}, {"TMS"sv}, TPixel::Rgb, 812, 6},
};

TColor PixelAt(const TByteView& bytes, int64_t at, TPixel kind)
{
    switch (kind) {
    case TPixel::Grey:
        return Grey(bytes[at]);
    case TPixel::InverseGrey:
        return Grey(255 - bytes[at]);
    case TPixel::Rgb:
        return RGBAToColor(bytes[at], bytes[at + 1], bytes[at + 2], 255);
    case TPixel::Word565:
        break;
    }
    return Colour565(bytes.WordBE(at));
}

int ReadDirectRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TDirectLayout& l = LayoutOf<TDirectLayout>(row);
    const TByteView bytes(file);
    const bool marked = l.Marks[0].empty() || StartsWith(bytes, l.Marks[0]) ||
                        (!l.Marks[1].empty() && StartsWith(bytes, l.Marks[1]));
    if (!marked)
        return kUnreadable;
    int width = 0, height = 0;
    if (l.WidthAt < 0) {
        for (const TFixedSize& s : l.Fixed)
            if (s.FileSize == bytes.Size())
                width = s.Width, height = s.Height;
    } else if (l.SizeInBytes) {
        width = bytes[l.WidthAt], height = bytes[l.WidthAt + 1];
    } else {
        width = bytes.WordBE(l.WidthAt), height = bytes.WordBE(l.WidthAt + 2);
    }
    int64_t data = l.Data;
    if (l.DataPointer)
        data = bytes.LongBE(l.Data);
    const int step = PixelBytes(l.Pixel);
    if (width == 0 || height == 0 ||
        !SetSizeForRaster(image, width, height, int64_t(width) * step, bytes.Size() - data, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y) {
        TColor* out = image.Row(y);
        const int64_t at = data + int64_t(y) * width * step;
        for (int x = 0; x < width; ++x)
            out[x] = PixelAt(bytes, at + int64_t(x) * step, l.Pixel);
    }
    return kReadOk;
}

// 320 x 240 index bytes, then the 256 colours as a plane of red values,
// one of green and one of blue.
int ReadDAP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    constexpr int64_t kPalette = 320 * 240;
    const TByteView bytes(file);
    TColor palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBAToColor(bytes[kPalette + i], bytes[kPalette + 256 + i], bytes[kPalette + 512 + i], 255);
    image.SetSizeUncleared(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            image.SetPixelFast(x, y, palette[bytes[y * 320 + x]]);
    return kReadOk;
}

} // namespace

std::span<const TReadRow> AtariStColourReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TDirectLayout& l : kDirectLayouts)
            r.push_back({l.Extensions, ReadDirectRow, &l, l.Sizes});
        r.push_back({"DAP", ReadDAP, nullptr, {77568}});
        return r;
    }();
    return rows;
}

} // namespace pelk
