// Direct-colour, grey and one-bit pictures: raw RGB dumps behind small
// headers, 15-bit textures (PTX, PlayStation TIM, which may also hold 4- or
// 8-bit pixels with their colour table or 24-bit ones), grey volume labels,
// raw one-bit pages known by their size, Newsroom clip art and "!!" bitmaps.
#include <string_view>
#include <vector>

#include "core/picture_size.h"
#include "formats/further.h"
#include "formats/result_codes.h"
#include "formats/retro/c64_mono.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// A 15-bit word: red in bits 0-4, green 5-9, blue 10-14.
TColor Colour15(int w, int alpha = 255)
{
    return RGBAToColor((w & 31) * 8, (w >> 5 & 31) * 8, (w >> 10 & 31) * 8, alpha);
}

enum class TPixels { Rgb, Bgr, Rgba, Word15, Word15Alpha, Grey };

int BytesPerPixel(TPixels kind)
{
    return kind == TPixels::Rgba ? 4 : kind == TPixels::Grey ? 1 : kind == TPixels::Rgb || kind == TPixels::Bgr ? 3 : 2;
}

// Sizes the picture for rows without padding from start and reads them.
int DecodeDirect(const TByteView& bytes, int64_t start, int64_t width, int64_t height, TPixels kind, TQBitmap& image)
{
    const int step = BytesPerPixel(kind);
    if (width <= 0 || height <= 0 || !SetSizeForRaster(image, width, height, width * step, bytes.Size() - start, false))
        return kUnreadable;
    for (int y = 0; y < image.Height; ++y) {
        TColor* row = image.Row(y);
        for (int x = 0; x < image.Width; ++x) {
            const int64_t p = start + (int64_t(y) * width + x) * step;
            switch (kind) {
            case TPixels::Rgb:
                row[x] = RGBAToColor(bytes[p], bytes[p + 1], bytes[p + 2], 255);
                break;
            case TPixels::Bgr:
                row[x] = RGBAToColor(bytes[p + 2], bytes[p + 1], bytes[p], 255);
                break;
            case TPixels::Rgba:
                row[x] = RGBAToColor(bytes[p], bytes[p + 1], bytes[p + 2], bytes[p + 3]);
                break;
            case TPixels::Word15:
                row[x] = Colour15(bytes.WordLE(p));
                break;
            case TPixels::Word15Alpha:
                row[x] = Colour15(bytes.WordLE(p), bytes.WordLE(p) & 0x8000 ? 255 : 0);
                break;
            case TPixels::Grey:
                row[x] = Grey(bytes[p]);
                break;
            }
        }
    }
    return kReadOk;
}

// Big-endian width and height, then red, green and blue, nothing more.
int ReadIPI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t width = bytes.WordBE(0), height = bytes.WordBE(2);
    if (bytes.Size() != width * height * 3 + 4)
        return kUnreadable;
    return DecodeDirect(bytes, 4, width, height, TPixels::Rgb, image);
}

// "KRO", then big-endian 32-bit width, height, bits a channel and channels;
// pixels from 20, eight or sixteen bits a channel, alpha with four channels.
int ReadKRO(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, "KRO"))
        return kUnreadable;
    const int64_t width = bytes.WordBE(6), height = bytes.WordBE(10);
    const int depth = bytes[15], channels = bytes[19] == 4 ? 4 : 3;
    if (depth == 32)
        return kUnsupportedSubformat;
    if (depth != 16)
        return DecodeDirect(bytes, 20, width, height, channels == 4 ? TPixels::Rgba : TPixels::Rgb, image);
    // Sixteen bits a channel, big-endian: the high byte is kept.
    const int64_t pixelBytes = 2 * channels;
    if (width <= 0 || height <= 0 ||
        !SetSizeForRaster(image, width, height, width * pixelBytes, bytes.Size() - 20, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int64_t p = 20 + (y * width + x) * pixelBytes;
            image.SetPixelFast(x, y,
                               RGBAToColor(bytes[p], bytes[p + 2], bytes[p + 4], channels == 4 ? bytes[p + 6] : 255));
        }
    return kReadOk;
}

int ReadMBM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!StartsWith(bytes, std::string_view("\x37\0\0\x10\x42\0\0\x10", 8)))
        return kUnreadable;
    const int64_t width = int32_t(bytes.LongLE(36)), height = int32_t(bytes.LongLE(40));
    return DecodeDirect(bytes, 68, width, height, TPixels::Bgr, image);
}

// A 44-byte header that gives its own length and the size twice, then
// 15-bit words whose bit 15 is the alpha.
int ReadPTX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int width = bytes.WordLE(8), height = bytes.WordLE(10);
    if (bytes.WordLE(0) != 44 || width != bytes.WordLE(32) || height != bytes.WordLE(34))
        return kUnreadable;
    return DecodeDirect(bytes, 44, width, height, TPixels::Word15Alpha, image);
}

// PlayStation TIM: the magic 0x10 and a version 0, flags (bits 0-2 the
// pixel mode, bit 3 a colour table), the colour table's block, then the
// picture's: its length, place in video memory, width in 16-bit units,
// height and the data. 4-bit pixels come low nibble first.
int ReadTIM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes[0] != 0x10)
        return kUnreadable;
    if (bytes[1] != 0)
        return kUnsupportedSubformat;
    const int mode = bytes[4] & 7;
    const bool hasTable = bytes[4] & 8;
    int64_t block = 8;
    std::vector<TColor> table;
    if (hasTable) {
        const int64_t length = bytes.LongLE(block);
        const int entries = std::min(bytes.WordLE(block + 8), 256);
        for (int i = 0; i < entries; ++i)
            table.push_back(Colour15(bytes.WordLE(block + 12 + 2 * i)));
        block += length;
    }
    const int64_t units = bytes.WordLE(block + 8), height = bytes.WordLE(block + 10), data = block + 12;
    const int64_t rowBytes = 2 * units;
    int bits = 0;
    switch (mode) {
    case 0:
        bits = 4;
        break;
    case 1:
        bits = 8;
        break;
    case 2:
        return DecodeDirect(bytes, data, units, height, TPixels::Word15, image);
    case 3:
        bits = 24;
        break;
    default:
        return kUnsupportedSubformat;
    }
    if (bits < 24 && table.empty())
        return kUnsupportedSubformat;
    const int64_t width = rowBytes * 8 / bits;
    if (width <= 0 || height <= 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - data, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int64_t row = data + y * rowBytes;
            TColor c;
            if (bits == 24) {
                c = RGBAToColor(bytes[row + 3 * x], bytes[row + 3 * x + 1], bytes[row + 3 * x + 2], 255);
            } else {
                const size_t v = bits == 8 ? bytes[row + x] : bytes[row + x / 2] >> (4 * (x % 2)) & 15;
                c = v < table.size() ? table[v] : kBlack;
            }
            image.SetPixelFast(x, y, c);
        }
    return kReadOk;
}

// Grey volume label: the byte 1, big-endian width and height, a grey byte a
// pixel. Files whose sizes only fit little-endian are an earlier writer's.
int ReadVOLLABEL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes[0] != 1)
        return kUnreadable;
    for (bool bigEndian : {true, false}) {
        const int64_t width = bigEndian ? bytes.WordBE(1) : bytes.WordLE(1);
        const int64_t height = bigEndian ? bytes.WordBE(3) : bytes.WordLE(3);
        if (bytes.Size() == width * height + 5)
            return DecodeDirect(bytes, 5, width, height, TPixels::Grey, image);
    }
    return kUnreadable;
}

struct TMonoSize {
    int64_t FileSize;
    int Width, Height;
};

// A raw page is known by its size alone; other sizes hold no width.
constexpr TMonoSize kMonoSizes[] = {
    {8000, 320, 200},     {9600, 320, 240},     {32000, 640, 400},    {38400, 640, 480},   {43200, 720, 480},
    {60000, 800, 600},    {98304, 1024, 768},   {115200, 1280, 720},  {153600, 1280, 960}, {163840, 1280, 1024},
    {240000, 1600, 1200}, {259200, 1920, 1080}, {288000, 1920, 1200},
};

// Rows of one-bit pixels, the leftmost in bit 0, a set bit black.
int ReadMONO(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    for (const TMonoSize& s : kMonoSizes)
        if (s.FileSize == bytes.Size()) {
            image.SetSizeUncleared(s.Width, s.Height);
            for (int y = 0; y < s.Height; ++y)
                for (int x = 0; x < s.Width; ++x)
                    image.SetPixelFast(x, y,
                                       bytes[int64_t(y) * (s.Width / 8) + x / 8] >> (x % 8) & 1 ? kBlack : kWhite);
            return kReadOk;
        }
    return kUnreadable;
}

// Newsroom clip art: the rows and columns it spans at 4 to 7, "NEWSROOM"
// at 23, one-bit rows from 39 with the leftmost pixel in bit 7, set white.
int ReadNSR(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    file.Seek(23);
    if (file.ReadString(8) != "NEWSROOM")
        return kUnreadable;
    const int height = bytes[5] - bytes[4] + 1, width = bytes[7] - bytes[6] + 1;
    if (width <= 0 || height <= 0)
        return kUnreadable;
    DecodeOneBitRows(bytes, 39, image, width, height, (width + 7) / 8, kWhite, kBlack);
    return kReadOk;
}

// "!!", big-endian width and height, rows of big-endian words whose bit j
// is pixel j, a set bit black. Files starting "BM" 0xCB are C128 VDC
// bitmaps.
int ReadBM(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (StartsWith(bytes, "BM\xCB"))
        return ReadVBM(row, fileName, file, image);
    if (bytes.WordBE(0) != 0x2121)
        return kUnreadable;
    const int width = bytes.WordBE(2), height = bytes.WordBE(4);
    const int64_t rowBytes = (width + 15) / 16 * 2;
    if (width == 0 || height == 0 || !SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - 6, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int w = bytes.WordBE(6 + y * rowBytes + x / 16 * 2);
            image.SetPixelFast(x, y, w >> (x % 16) & 1 ? kBlack : kWhite);
        }
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"IPI", ReadIPI},   {"KRO", ReadKRO}, {"MBM", ReadMBM}, {"MONO", ReadMONO}, {"NSR", ReadNSR},
    {"PTX", ReadPTX},   {"TIM", ReadTIM}, {"VOLLABEL", ReadVOLLABEL}, {"BM", ReadBM},
};

} // namespace

std::span<const TReadRow> FurtherDirectReaders() { return kRows; }

} // namespace pelk
