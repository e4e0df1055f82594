// SGX: a sequence of small pictures in four greys or sixteen colours,
// shown side by side; a marked one ends a row of them.
#include <vector>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/atari_st.h"

namespace pelk {

namespace {

constexpr TColor kFourGreys[4] = {0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA, 0xFF555555};
constexpr TColor kSixteen[16] = {
    0xFFF0F080, 0xFF000000, 0xFFF08000, 0xFF800000, 0xFF00F0F0, 0xFF000080, 0xFF8080F0, 0xFF0000F0,
    0xFFF0F0F0, 0xFF008000, 0xFF00F000, 0xFFF000F0, 0xFFF0F000, 0xFF808080, 0xFFF08080, 0xFFF00000,
};

enum class TSgxPixels { Nibbles, Pairs, SplitPairs };

struct TSgxPart {
    int Width, Height;
    TSgxPixels Pixels;
    int64_t Data;
    bool EndsRow; // it had the row mark
};

constexpr int kMostParts = 16;
// Four pixels a byte of a part, in a picture up to sixteen parts wide.
constexpr int64_t kMostPixelsPerByte = 64;

int64_t RowBytes(const TSgxPart& p) { return p.Pixels == TSgxPixels::Nibbles ? (p.Width + 1) / 2 : (p.Width + 3) / 4; }

TColor PartPixel(const TByteView& bytes, const TSgxPart& p, int x, int y)
{
    const uint8_t b = bytes[p.Data + y * RowBytes(p) + (p.Pixels == TSgxPixels::Nibbles ? x / 2 : x / 4)];
    switch (p.Pixels) {
    case TSgxPixels::Nibbles:
        return kSixteen[Pixel4(b, x % 2)];
    case TSgxPixels::Pairs:
        return kFourGreys[Pixel2(b, x % 4)];
    case TSgxPixels::SplitPairs:
        break;
    }
    const int i = x % 4;
    return kFourGreys[(b >> (7 - i) & 1) + 2 * (b >> (3 - i) & 1)];
}

// The parts in file order; false for a mode the format does not have.
bool ReadParts(const TByteView& bytes, std::vector<TSgxPart>& parts)
{
    bool mark = false;
    for (int64_t at = 0; at < bytes.Size() && int(parts.size()) < kMostParts;) {
        const uint8_t code = bytes[at++];
        if (code == 255 || code == 0) {
            at += 2; // a word not used
            if (code == 0)
                break;
            mark = true;
            continue;
        }
        TSgxPart p{};
        if (code == 64) {
            const uint8_t mode = bytes[at];
            if (mode != 0 && mode != 5)
                return false;
            p.Pixels = mode == 5 ? TSgxPixels::Nibbles : TSgxPixels::Pairs;
            p.Width = bytes.WordLE(at + 3), p.Height = bytes.WordLE(at + 5);
            at += 7;
        } else {
            p.Pixels = TSgxPixels::SplitPairs;
            p.Width = bytes[at], p.Height = bytes[at + 1];
            at += 2;
        }
        p.Data = at;
        p.EndsRow = mark;
        mark = false;
        parts.push_back(p);
        at += RowBytes(p) * p.Height;
    }
    return true;
}

int ReadSGX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    std::vector<TSgxPart> parts;
    if (!ReadParts(bytes, parts) || parts.empty())
        return kUnreadable;
    // Unmarked parts go side by side; a marked one is placed and then the
    // next starts at the left edge below it.
    int64_t width = 0, height = parts[0].Height;
    for (const TSgxPart& p : parts) {
        if (p.EndsRow)
            height += p.Height;
        else
            width += p.Width;
    }
    if (width == 0 || height == 0 || !SetSizeForPacked(image, width, height, kMostPixelsPerByte, bytes.Size()))
        return kUnreadable;
    int64_t x0 = 0, y0 = 0;
    for (const TSgxPart& p : parts) {
        for (int y = 0; y < p.Height && y0 + y < height; ++y)
            for (int x = 0; x < p.Width && x0 + x < width; ++x)
                image.SetPixelFast(int(x0 + x), int(y0 + y), PartPixel(bytes, p, x, y));
        if (p.EndsRow) {
            x0 = 0;
            y0 += p.Height;
        } else {
            x0 += p.Width;
        }
    }
    return kReadOk;
}

constexpr TReadRow kRows[] = {{"SGX", ReadSGX}};

} // namespace

std::span<const TReadRow> AtariStSgxReaders() { return kRows; }

} // namespace pelk
