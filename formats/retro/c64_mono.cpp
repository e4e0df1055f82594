#include "formats/retro/c64_mono.h"

#include <vector>

#include "formats/result_codes.h"
#include "formats/retro/atari_st.h"

namespace pelk {

namespace {

bool TooBig(int64_t width, int64_t height) { return width > kMaxReaderSide || height > kMaxReaderSide; }

// 160 x 80 in four Atari colours: registers for values 1..3 at bytes 1..3.
int ReadAtariArt(const TByteView& bytes, TQBitmap& image)
{
    const TColor colours[4] = {AtariPalette()[0], AtariPalette()[bytes[1]], AtariPalette()[bytes[2]],
                               AtariPalette()[bytes[3]]};
    image.SetSizeUncleared(160, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x)
            image.SetPixelFast(x, y, colours[Pixel2(bytes[6 + y * 40 + x / 4], x % 4)]);
    return kReadOk;
}

// A headed one-bit picture: words ?, width, ?, height; rows padded to an
// even number of bytes.
int ReadMonoArt(const TByteView& bytes, TQBitmap& image)
{
    const int width = bytes.WordLE(2), height = bytes.WordLE(6);
    int64_t rowBytes = (width + 7) / 8;
    rowBytes += rowBytes & 1;
    if (bytes.Size() != height * rowBytes + 8)
        return kUnreadable;
    if (TooBig(width, height))
        return kTooBig;
    DecodeOneBitRows(bytes, 8, image, width, height, rowBytes, kWhite, kBlack);
    return kReadOk;
}

// Gephard Hires: width - 2 as a word, height as a byte, then plain rows.
int ReadGHG(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int width = bytes.WordLE(0) + 2, height = bytes[2];
    const int64_t rowBytes = (width + 7) / 8;
    if (bytes.Size() != height * rowBytes + 3)
        return kUnreadable;
    if (TooBig(width, height))
        return kTooBig;
    DecodeOneBitRows(bytes, 3, image, width, height, rowBytes, kBlack, Grey(0xCC));
    return kReadOk;
}

constexpr int64_t kPagefoxBuffer = 65000;
constexpr uint8_t kPagefoxEscape = 155;

// Pagefox runs: the escape, a count (a 16-bit word, or a byte where 0 means
// 256), a value. Decoding ends when the input ends or the buffer is full.
std::vector<uint8_t> UnpackPagefox(const TByteView& bytes, int64_t pos, bool wordCounts)
{
    std::vector<uint8_t> out;
    out.reserve(size_t(kPagefoxBuffer));
    auto put = [&](uint8_t v, int64_t times) {
        for (; times > 0 && int64_t(out.size()) < kPagefoxBuffer; --times)
            out.push_back(v);
    };
    while (pos < bytes.Size() && int64_t(out.size()) < kPagefoxBuffer) {
        const uint8_t c = bytes[pos++];
        if (c != kPagefoxEscape) {
            put(c, 1);
            continue;
        }
        int64_t count;
        if (wordCounts) {
            count = bytes.WordLE(pos);
            pos += 2;
        } else {
            count = bytes[pos++];
            count = count ? count : 256;
        }
        put(bytes[pos++], count);
    }
    out.resize(size_t(kPagefoxBuffer), 0);
    return out;
}

// Pagefox page ("G", 640 x 400), screen ("B", 320 x 200) or picture ("P",
// sized in cells), each a cell-ordered bitmap, a set bit black.
int ReadPagefox(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    int width, height;
    int64_t start = 1;
    switch (bytes[0]) {
    case 'G':
        width = 640, height = 400;
        break;
    case 'B':
        width = 320, height = 200;
        break;
    case 'P':
        height = 8 * bytes[1], width = 8 * bytes[2];
        start = 3 + 4 * int64_t(bytes[1]) + 2;
        break;
    default:
        return kUnreadable;
    }
    const std::vector<uint8_t> data = UnpackPagefox(bytes, start, bytes[0] != 'P');
    image.SetSizeUncleared(width, height);
    for (int y = 0; y < height; ++y) {
        TColor* row = image.Row(y);
        for (int x = 0; x < width; x += 8) {
            const int64_t i = CellOffset(x, y, width / 8);
            const uint8_t b = i < kPagefoxBuffer ? data[size_t(i)] : 0;
            for (int k = 0; k < 8; ++k)
                row[x + k] = Pixel1(b, k) ? kBlack : kWhite;
        }
    }
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"GHG", ReadGHG},
    {"VBM", ReadVBM},
    {"PG GB BS BIN", ReadPagefox},
};

} // namespace

// C128 VDC bitmap: "BM", 0xCB, a version byte, big-endian width and height.
int ReadVBM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes[0] != 'B' || bytes[1] != 'M' || bytes[2] != 0xCB)
        return kUnreadable;
    const int width = bytes.WordBE(4), height = bytes.WordBE(6);
    if (TooBig(width, height))
        return kTooBig;
    DecodeOneBitRows(bytes, 8, image, width, height, (width + 7) / 8, kBlack, kWhite);
    return kReadOk;
}

int ReadOtherArt(const TByteView& bytes, TQBitmap& image)
{
    if (bytes.Size() == 32512)
        return ReadStLowArt(bytes, image);
    if (bytes.Size() == 3206 && bytes[0] == 7)
        return ReadAtariArt(bytes, image);
    return ReadMonoArt(bytes, image);
}

std::span<const TReadRow> C64MonoReaders() { return kRows; }

} // namespace pelk
