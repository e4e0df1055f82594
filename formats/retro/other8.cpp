// Apple II, BBC Micro, Amstrad CPC and SAM Coupe screens, SXG pictures and
// MacPaint documents.
#include "formats/retro/other8.h"

#include <array>
#include <vector>

#include "core/picture_size.h"
#include "core/rle.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

constexpr int64_t kHgrScreen = 8192;
// Saved to the end of the last row, without the eight bytes of the screen's
// last hole.
constexpr int64_t kHgrShort = 8184;
// DOS 3.3 binary files keep their load address and length in front.
constexpr int64_t kDosHeader = 4;

// Apple II high resolution: 280 x 192, seven pixels a byte, the leftmost in
// bit 0 and bit 7 not a pixel; rows interleaved in thirds of the screen.
int ReadHGR(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    int64_t start = 0;
    if (bytes.Size() == kHgrScreen + kDosHeader || bytes.Size() == kHgrShort + kDosHeader) {
        if (bytes.WordLE(2) != bytes.Size() - kDosHeader)
            return kUnreadable;
        start = kDosHeader;
    }
    image.SetSizeUncleared(280, 192);
    for (int y = 0; y < 192; ++y) {
        const int64_t row = start + (y & 7) * 1024 + (y & 56) * 16 + (y / 64) * 40;
        for (int x = 0; x < 280; ++x)
            image.SetPixelFast(x, y, bytes[row + x / 7] >> (x % 7) & 1 ? kWhite : kBlack);
    }
    return kReadOk;
}

// BBC Micro MODE 4: 320 x 256 in 8 x 8 cells, a set bit white.
int ReadBB4(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    image.SetSizeUncleared(320, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 320; ++x)
            image.SetPixelFast(x, y, Pixel1(bytes[CellOffset(x, y, 40)], x % 8) ? kWhite : kBlack);
    return kReadOk;
}

// FutureOS wallpaper: 512 x 256 shown with every line twice. Some files
// carry a 128-byte header in front.
int ReadHGB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t start = bytes.Size() == 16512 ? 128 : 0;
    image.SetSizeUncleared(512, 512);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const TColor c = Pixel1(bytes[start + FutureOsOffset(x, y)], x % 8) ? kWhite : kBlack;
            image.SetPixelFast(x, 2 * y, c);
            image.SetPixelFast(x, 2 * y + 1, c);
        }
    return kReadOk;
}

// SAM Coupe colour: bits 0-2 blue, red, green low, bit 3 bright, bits 4-6
// blue, red, green high.
TColor SamColour(uint8_t v)
{
    const int bright = v >> 3 & 1;
    auto channel = [&](int low, int high) { return 73 * (2 * (v >> high & 1) + (v >> low & 1)) + 36 * bright; };
    return RGBAToColor(channel(1, 5), channel(2, 6), channel(0, 4), 255);
}

// SAM Coupe MODE 4: 256 x 192, two pixels a byte, then sixteen palette bytes.
int ReadSS4(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    std::array<TColor, 16> palette;
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = SamColour(bytes[24576 + i]);
    image.SetSizeUncleared(256, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            image.SetPixelFast(x, y, palette[size_t(Pixel4(bytes[y * 128 + x / 2], x % 2))]);
    return kReadOk;
}

// SXG palette words: bit 15 set, five bits a channel (blue low); clear,
// five-bit steps through 25 levels. Steps past the last level show it.
TColor SxgColour(int w)
{
    static constexpr uint8_t kLevels[25] = {0,   10,  21,  31,  42,  53,  63,  74,  85,  95,  106, 117, 127,
                                            138, 149, 159, 170, 181, 191, 202, 213, 223, 234, 245, 255};
    auto level = [&](int shift) {
        const int v = w >> shift & 31;
        return w & 0x8000 ? v * 8 : kLevels[v < 25 ? v : 24];
    };
    return RGBAToColor(level(10), level(5), level(0), 255);
}

// SXG: 7F "SXG", a version, two bytes, the format (1: sixteen colours, two
// pixels a byte; else a byte a pixel), width and height, and the offsets of
// the palette and of the pixels, each counted from the end of its field.
int ReadSXG(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "\x7FSXG"))
        return kUnreadable;
    const bool nibbles = bytes[7] == 1;
    const int width = bytes.WordLE(8), height = bytes.WordLE(10);
    const int64_t palette = bytes.WordLE(12) + 14, pixels = bytes.WordLE(14) + 16;
    const int64_t rowBytes = nibbles ? (width + 1) / 2 : width;
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - pixels, false))
        return kUnreadable;
    std::array<TColor, 256> colours;
    colours.fill(kBlack);
    const int64_t entries = std::min<int64_t>((pixels - palette) / 2, 256);
    for (int64_t i = 0; i < entries; ++i)
        colours[size_t(i)] = SxgColour(bytes.WordLE(palette + 2 * i));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int64_t row = pixels + y * rowBytes;
            const int v = nibbles ? Pixel4(bytes[row + x / 2], x % 2) : bytes[row + x];
            image.SetPixelFast(x, y, colours[size_t(v)]);
        }
    return kReadOk;
}

int ReadMAC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return ReadMacPaint(file, image);
}

constexpr TReadRow kRows[] = {
    {"MAC MPNT MACP PNTG PAINT", ReadMAC},
    {"SXG", ReadSXG},
    {"HGR", ReadHGR, nullptr, {{kHgrShort, kHgrShort + kDosHeader, kHgrScreen, kHgrScreen + kDosHeader}}},
    {"SS4 SCS4", ReadSS4, nullptr, {{24617}}},
    {"BB4", ReadBB4, nullptr, {{10240}}},
    {"HGB", ReadHGB, nullptr, {{16384, 16512}}},
};

} // namespace

// MacPaint: 512 bytes of patterns in front of the data, and 128 more for a
// MacBinary header (type "PNTG" at 65); then PackBits-packed rows of a
// 576 x 720 page, 72 bytes a row, a set bit black.
int ReadMacPaint(TQFile& file, TQBitmap& image)
{
    constexpr int64_t kPage = 72 * 720, kMost = 60000;
    const TByteView bytes(file);
    const bool macBinary = bytes[65] == 'P' && bytes[66] == 'N' && bytes[67] == 'T' && bytes[68] == 'G';
    const int64_t start = macBinary ? 640 : 512;
    TQFile data(":memory", "w");
    file.Seek(start);
    try {
        // One more than the data's length: the decoder's counter then lets it take the last byte.
        UnpackPackBits(file, data, bytes.Size() - start + 1, kMost + 1);
    } catch (const EReadError&) {
        // A last run cut short: what came before it may still fill the page.
    }
    if (data.Size() < kPage || data.Size() > kMost)
        return kUnreadable;
    DecodeOneBitRows(TByteView(data), 0, image, 576, 720, 72, kBlack, kWhite);
    return kReadOk;
}

std::span<const TReadRow> Other8ScreenReaders() { return kRows; }

const TFormatFamily& Other8Family()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (auto part : {Other8CharsetReaders(), Other8ScreenReaders()})
            r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    static const TFormatFamily family{"other8", readers, Other8Writers()};
    return family;
}

} // namespace pelk
