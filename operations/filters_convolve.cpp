// The filters on a pixel's 3 x 3 neighbourhood or on small blocks.
#include <algorithm>
#include <cstdlib>

#include "operations/dither.h"
#include "operations/filters.h"
#include "operations/row_blocks.h"

namespace pelk {

namespace {

constexpr TKernel3x3 kSmartBlur {{1, 2, 1, 2, 4, 2, 1, 2, 1}};
constexpr TKernel3x3 kFindEdges {{0, 1, 0, 1, -4, 1, 0, 1, 0}};
constexpr TKernel3x3 kEnhanceEdges {{0, 0, 0, -1, 1, 0, 0, 0, 0}};
constexpr TKernel3x3 kEmboss {{-2, -1, 0, -1, 1, 1, 0, 1, 2}};

// 0, -c, 0 / -c, 1 + 4c, -c / 0, -c, 0 with c = s / 25, in 25ths so that
// a flat area stays exactly flat.
TKernel3x3 SharpenKernel(int s) { return {{0, -s, 0, -s, 25 + 4 * s, -s, 0, -s, 0}}; }

constexpr int kShifts[3] = {16, 8, 0}; // red, green, blue

int Channel(TColor c, int k) { return int((c >> kShifts[k]) & 0xFF); }

// out(x, y) := f(n) for the nine pixels n around (x, y) in reading order,
// edge pixels standing in for those past the edge.
template <class F>
TQBitmap Neighbourhoods(const TQBitmap& image, F f)
{
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    out.SetSizeUncleared(w, h);
    ForRowBlocks(h, int64_t(w) * h * 8, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const TColor* up = image.Row(std::max(y - 1, 0));
            const TColor* mid = image.Row(y);
            const TColor* down = image.Row(std::min(y + 1, h - 1));
            TColor* row = out.Row(y);
            for (int x = 0; x < w; ++x) {
                const int l = x > 0 ? x - 1 : 0, r = x < w - 1 ? x + 1 : w - 1;
                const TColor n[9] = {up[l], up[x], up[r], mid[l], mid[x], mid[r], down[l], down[x], down[r]};
                row[x] = f(n);
            }
        }
    });
    return out;
}

// c := f(c, other's pixel) over two pictures of the same size.
template <class F>
void Combine(TQBitmap& image, const TQBitmap& other, F f)
{
    ForRowBlocks(image.Height, image.PixelCount(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            const TColor* o = other.Row(y);
            for (int x = 0; x < image.Width; ++x)
                row[x] = f(row[x], o[x]);
        }
    });
}

// The sharpening of a pixel against its blurred self: 3 x source - 2 x
// blurred in each of red, green and blue; alpha of the source.
TColor Sharpened(TColor source, TColor blurred)
{
    TColor c = source & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        c |= TColor(ClampByte(3 * int((source >> shift) & 0xFF) - 2 * int((blurred >> shift) & 0xFF))) << shift;
    return c;
}

void ConvolveInPlace(TQBitmap& image, const TKernel3x3& kernel) { image = Convolve3x3(image, kernel); }

TColor Mean(TColor a, TColor b)
{
    // Per channel (a + b) shr 1, without carries between channels.
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

} // namespace

TQBitmap Convolve3x3(const TQBitmap& image, const TKernel3x3& kernel)
{
    int divisor = 0;
    for (int k : kernel.K)
        divisor += k;
    if (divisor == 0)
        divisor = 1;
    return Neighbourhoods(image, [&](const TColor* n) {
        TColor c = n[4] & 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            int sum = 0;
            for (int i = 0; i < 9; ++i)
                sum += kernel.K[i] * Channel(n[i], k);
            c |= TColor(ClampByte(sum / divisor)) << kShifts[k];
        }
        return c;
    });
}

void Sharpen(TQBitmap& image, int strength) { ConvolveInPlace(image, SharpenKernel(strength)); }
void FindEdges(TQBitmap& image) { ConvolveInPlace(image, kFindEdges); }
void EnhanceEdges(TQBitmap& image) { ConvolveInPlace(image, kEnhanceEdges); }
void Emboss(TQBitmap& image) { ConvolveInPlace(image, kEmboss); }

void SmartBlur(TQBitmap& image, int threshold)
{
    const TQBitmap blurred = Convolve3x3(image, kSmartBlur);
    // An edge, where some channel moves by more than the threshold, keeps
    // its source pixel.
    Combine(image, blurred, [threshold](TColor source, TColor smooth) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(Channel(source, k) - Channel(smooth, k)) > threshold)
                return source;
        return smooth;
    });
}

void IntelligentBlur(TQBitmap& image, int threshold)
{
    // Red follows the amount; green and blue always use 20.
    const int thresholds[3] = {threshold, 20, 20};
    image = Neighbourhoods(image, [&](const TColor* n) {
        TColor c = n[4] & 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const int centre = Channel(n[4], k);
            int sum = 0, count = 0;
            for (int i = 0; i < 9; ++i) {
                const int v = Channel(n[i], k);
                if (std::abs(v - centre) < thresholds[k])
                    sum += v, ++count;
            }
            c |= TColor(count ? sum / count : centre) << kShifts[k];
        }
        return c;
    });
}

void IntelligentSharpen(TQBitmap& image, int threshold)
{
    TQBitmap blurred = image;
    IntelligentBlur(blurred, threshold);
    Combine(image, blurred, Sharpened);
}

void Undither(TQBitmap& image)
{
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    out.SetSizeUncleared(w, h);
    // A pixel takes the mean of the last matching 2 x 2 window over it in
    // reading order, so the windows are tried from the last one back.
    ForRowBlocks(h, int64_t(w) * h * 4, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < w; ++x) {
                TColor c = image.Row(y)[x];
                const int corners[4][2] = {{x, y}, {x - 1, y}, {x, y - 1}, {x - 1, y - 1}};
                for (const auto& [wx, wy] : corners) {
                    if (wx < 0 || wy < 0 || wx > w - 2 || wy > h - 2)
                        continue;
                    const TColor a = image.Row(wy)[wx], b = image.Row(wy)[wx + 1];
                    if (a != b && a == image.Row(wy + 1)[wx + 1] && b == image.Row(wy + 1)[wx]) {
                        c = Mean(a, b);
                        break;
                    }
                }
                out.Row(y)[x] = c;
            }
    });
    image = std::move(out);
}

void EnhanceText(TQBitmap& image)
{
    GrayAverage(image);
    const int w = image.Width, h = image.Height;
    constexpr int kBlock = 16;
    TQBitmap out;
    out.SetSizeUncleared(w, h);
    ForRowBlocks((h + kBlock - 1) / kBlock, int64_t(w) * h * 2, [&](int first, int last) {
        for (int by = first * kBlock; by < last * kBlock; by += kBlock)
            for (int bx = 0; bx < w; bx += kBlock) {
                // The block's mean grey, positions past the picture repeating
                // its edge; a position is black from 10 below the mean down.
                int sum = 0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x)
                        sum += RedOf(image.GetPixelClamped(x, y));
                for (int y = by; y < std::min(h, by + kBlock); ++y)
                    for (int x = bx; x < std::min(w, bx + kBlock); ++x) {
                        const TColor c = image.Row(y)[x];
                        const bool black = RedOf(c) * kBlock * kBlock <= sum - 10 * kBlock * kBlock;
                        out.Row(y)[x] = (c & 0xFF000000u) | (black ? 0 : 0xFFFFFFu);
                    }
            }
    });
    image = std::move(out);
}

} // namespace pelk
