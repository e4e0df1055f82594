// Atari ST monochrome pictures: pages of the high resolution and larger
// ones stored plain after a mark or at a fixed size (a row of a table
// each), the packed pages of STAD and PaintShop, brushes, icons and the
// quadrant-ordered DGI screens.
#include <algorithm>
#include <string_view>
#include <vector>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/atari_st.h"

namespace pelk {

namespace {

using namespace std::string_view_literals;

struct TPageLayout {
    const char* Extensions;
    TFileSizes Sizes;
    std::string_view Mark; // the file's first bytes
    int Width, Height;
    int64_t Start;
    bool SetBlack;
};

constexpr TPageLayout kPageLayouts[] = {
    {"DOO", {32000}, {}, 640, 400, 0, true},
    {"DA4", {64000}, {}, 640, 800, 0, true},
    // Degas high resolution: the palette words are read past, not used.
    {"PI3", {32034, 32066}, {}, 640, 400, 34, true},
    {"GFB", {}, "GF25"sv, 640, 400, 24, true},
    {"PA3", {}, "PABLO PACKED PICTURE"sv, 640, 400, 79, true},
    {"SUH", {32034}, {}, 640, 400, 34, true},
    {"SD2", {32128}, {}, 640, 400, 48, true},
    {"HS2", {94815}, {}, 840, 903, 0, false},
};

int ReadPageRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TPageLayout& l = LayoutOf<TPageLayout>(row);
    const TByteView bytes(file);
    if (!StartsWith(bytes, l.Mark))
        return kUnreadable;
    const TColor set = l.SetBlack ? kBlack : kWhite, clear = l.SetBlack ? kWhite : kBlack;
    DecodeOneBitRows(bytes, l.Start, image, l.Width, l.Height, (l.Width + 7) / 8, set, clear);
    return kReadOk;
}

constexpr int64_t kPageBytes = 32000;

// A 640 x 400 page of plain bytes, a set bit black.
int DecodePage(const std::vector<uint8_t>& page, TQBitmap& image)
{
    const TQFile data{std::span<const uint8_t>(page)};
    DecodeOneBitRows(TByteView(data), 0, image, 640, 400, 80, kBlack, kWhite);
    return kReadOk;
}

// STAD: "pM86" (packed column by column) or "pM85" (row by row), then the
// marker p, the value v and the marker q. p and a count c stand for c + 1
// copies of v; q, a value and a count for c + 1 copies of that value; any
// other byte for itself.
int ReadPAC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const bool byColumns = StartsWith(bytes, "pM86");
    if (!byColumns && !StartsWith(bytes, "pM85"))
        return kUnreadable;
    const uint8_t p = bytes[4], v = bytes[5], q = bytes[6];
    std::vector<uint8_t> data;
    data.reserve(size_t(kPageBytes));
    auto put = [&](uint8_t b, int times) {
        for (; times > 0 && int64_t(data.size()) < kPageBytes; --times)
            data.push_back(b);
    };
    for (int64_t at = 7; at < bytes.Size() && int64_t(data.size()) < kPageBytes;) {
        const uint8_t b = bytes[at++];
        if (b == p) {
            put(v, bytes[at++] + 1);
        } else if (b == q) {
            put(bytes[at], bytes[at + 1] + 1);
            at += 2;
        } else {
            put(b, 1);
        }
    }
    data.resize(size_t(kPageBytes), 0);
    if (!byColumns)
        return DecodePage(data, image);
    // 80 byte columns of 400 rows each.
    std::vector<uint8_t> page(static_cast<size_t>(kPageBytes));
    for (int64_t i = 0; i < kPageBytes; ++i)
        page[size_t(i % 400 * 80 + i / 400)] = data[size_t(i)];
    return DecodePage(page, image);
}

// PaintShop: "tm89PS", four bytes, width - 1 and height - 1 as words, then
// row codes until 255: 110 and a row's bytes, 0 an empty row, 10 and n the
// row before n + 1 more times, 99 the remaining rows plain.
int ReadPSC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "tm89PS"))
        return kUnreadable;
    const int width = bytes.WordBE(10) + 1, height = bytes.WordBE(12) + 1;
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    const int64_t rowBytes = (width + 7) / 8;
    std::vector<uint8_t> data(size_t(rowBytes * height), 0);
    int64_t at = 14;
    auto copyRow = [&](int y) {
        for (int64_t i = 0; i < rowBytes; ++i)
            data[size_t(y * rowBytes + i)] = bytes[at + i];
        at += rowBytes;
    };
    for (int y = 0; y < height && at < bytes.Size();) {
        const uint8_t code = bytes[at++];
        if (code == 110) {
            copyRow(y++);
        } else if (code == 0) {
            ++y; // left empty
        } else if (code == 10) {
            for (int n = bytes[at++] + 1; n > 0 && y < height; --n, ++y)
                if (y > 0)
                    std::copy_n(data.begin() + (y - 1) * rowBytes, rowBytes, data.begin() + y * rowBytes);
        } else if (code == 99) {
            while (y < height)
                copyRow(y++);
        } else {
            break; // 255 ends the picture
        }
    }
    const TQFile rows{std::span<const uint8_t>(data)};
    DecodeOneBitRows(TByteView(rows), 0, image, width, height, rowBytes, kBlack, kWhite);
    return kReadOk;
}

// A Degas brush: 8 x 8, one byte per pixel, bit 0 set for white.
int ReadBRU(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    image.SetSizeUncleared(8, 8);
    for (int i = 0; i < 64; ++i)
        image.SetPixelFast(i % 8, i / 8, bytes[i] & 1 ? kWhite : kBlack);
    return kReadOk;
}

// 800 rows of 320 pixels, 80 bytes each, a pixel in the high bit of each bit
// pair (set white); 8 bytes follow row 399. Four blocks of 200 rows make the
// quadrants of a 640 x 400 page, a block's first 100 rows its even rows.
int ReadDGI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    image.SetSizeUncleared(640, 400);
    for (int r = 0; r < 800; ++r) {
        const int64_t at = int64_t(r) * 80 + (r >= 400 ? 8 : 0);
        const int block = r / 200, line = r % 200;
        const int y = block / 2 * 200 + (line < 100 ? 2 * line : 2 * (line - 100) + 1);
        TColor* out = image.Row(y) + block % 2 * 320;
        for (int x = 0; x < 320; ++x)
            out[x] = bytes.WordBE(at + x / 8 * 2) >> (15 - 2 * (x % 8)) & 1 ? kWhite : kBlack;
    }
    return kReadOk;
}

int ReadICN(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return ReadSignedOneBitPicture(TByteView(file), image);
}

constexpr TReadRow kOtherRows[] = {
    {"PAC", ReadPAC},
    {"PSC", ReadPSC},
    {"BRU", ReadBRU, nullptr, {64}},
    {"DGI", ReadDGI, nullptr, {64008}},
    {"ICN", ReadICN},
};

} // namespace

int ReadSignedOneBitPicture(const TByteView& bytes, TQBitmap& image)
{
    if (!StartsWith(bytes, "PIC\xDC" "00"))
        return kUnreadable;
    const int width = bytes.WordLE(10), height = bytes.WordLE(12);
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    const int64_t start = 20 + int64_t(bytes.LongLE(16));
    const int64_t rowBytes = (width + 15) / 16 * 2;
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - start, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < width; ++x)
            out[x] = bytes[start + y * rowBytes + x / 8] >> (x % 8) & 1 ? kBlack : kWhite;
    }
    return kReadOk;
}

std::span<const TReadRow> AtariStMonoReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TPageLayout& l : kPageLayouts)
            r.push_back({l.Extensions, ReadPageRow, &l, l.Sizes});
        r.insert(r.end(), std::begin(kOtherRows), std::end(kOtherRows));
        return r;
    }();
    return rows;
}

} // namespace pelk
