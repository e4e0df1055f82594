// Character sets of 8 x 8 characters shown as charts: plain fonts of 128
// characters, and the SXS and JGP files that keep their characters in the
// order of a screen's memory.
#include <vector>

#include "formats/result_codes.h"
#include "formats/retro/other8.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

int Bit(int n, int i) { return n >> i & 1; }

// 128 characters of eight bytes, four rows of 32 characters, a set bit white.
int ReadFNT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() < 1024 || bytes.Size() > 1030)
        return kUnreadable;
    image.SetSizeUncleared(256, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) {
            const int character = y / 8 * 32 + x / 8;
            image.SetPixelFast(x, y, Pixel1(bytes[character * 8 + y % 8], x % 8) ? kWhite : kBlack);
        }
    return kReadOk;
}

constexpr int64_t kCharsetHeader = 6;

// 1024 bytes after a six-byte header, byte n at chart position
// 512 bit9 + 256 bit4 + 32 bits0-2 + 2 bits5-8 + bit3; 32 bytes a row of
// 256 one-bit pixels, a set bit white.
int ReadSXS(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    std::vector<uint8_t> chart(1024);
    for (int n = 0; n < 1024; ++n)
        chart[size_t(512 * Bit(n, 9) + 256 * Bit(n, 4) + 32 * (n & 7) + 2 * (n >> 5 & 15) + Bit(n, 3))] =
            bytes[kCharsetHeader + n];
    image.SetSizeUncleared(256, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x)
            image.SetPixelFast(x, y, Pixel1(chart[size_t(y * 32 + x / 8)], x % 8) ? kWhite : kBlack);
    return kReadOk;
}

// 2048 bytes after a six-byte header, byte n at chart position
// 512 bits8-9 + 256 bit10 + 32 bits0-2 + bits3-7; 32 bytes a row of four
// two-bit greys each, every pixel two wide.
int ReadJGP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    std::vector<uint8_t> chart(2048);
    for (int n = 0; n < 2048; ++n)
        chart[size_t(512 * (n >> 8 & 3) + 256 * Bit(n, 10) + 32 * (n & 7) + (n >> 3 & 31))] = bytes[kCharsetHeader + n];
    image.SetSizeUncleared(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            SetWide(image, x, y, Grey(64 * Pixel2(chart[size_t(y * 32 + x / 4)], x % 4)), 2);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"FNT", ReadFNT},
    {"JGP", ReadJGP, nullptr, {{2054}}},
    {"SXS", ReadSXS, nullptr, {{1030}}},
};

} // namespace

std::span<const TReadRow> Other8CharsetReaders() { return kRows; }

} // namespace pelk
