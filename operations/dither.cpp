/*
 * Turns a picture grey and reduces it to two or a few levels. Most reductions call GrayAverage,
 * then let Visit hand the pixels of a rectangle to a quantizer in reading order. The quantizer
 * reads red, which holds the grey plus the error spread into it so far, and with diffusion it also
 * changes the red of pixels still to come. BinaryFloydSteinberg works on a separate grey plane
 * instead and writes the pixels at the end.
 */
#include "operations/dither.h"

#include <cmath>

#include "operations/diffusion.h"
#include "operations/random.h"

namespace pelk {

namespace {

// The mean is rounded down, so (10, 20, 31) gives 20. It fits a byte, so multiplying it by
// 0x010101 fills three channels without a carry.
TColor GreyOf(TColor c) { return (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3; }

} // namespace

void GrayAverage(TQBitmap& image) { GrayAverage(image, image); }

void GrayAverage(const TQBitmap& source, TQBitmap& target)
{
    target.SetSizeUncleared(source.Width, source.Height); // nothing to do when target is source
    const TColor* in = source.Data();
    TColor* out = target.Data();
    for (int64_t i = 0, n = source.PixelCount(); i < n; ++i)
        out[i] = (in[i] & 0xFF000000u) | GreyOf(in[i]) * 0x010101u;
}

void GreyPlane(const TQBitmap& source, uint8_t* plane)
{
    const TColor* in = source.Data();
    for (int64_t i = 0, n = source.PixelCount(); i < n; ++i)
        plane[i] = uint8_t(GreyOf(in[i]));
}

namespace {

// Sets red, green and blue to the quantized value; alpha stays.
void Convert(TColor& c, int value) { c = (c & 0xFF000000u) | TColor(value) * 0x010101u; }

// The pixels an operation visits: all but Top and Bottom rows and Left and
// Right columns at the edges.
struct TVisit {
    int Top, Bottom, Left, Right;
};

constexpr TVisit kEvery {0, 0, 0, 0}, kInterior {1, 1, 1, 1}, kInner {1, 1, 2, 2};

template <class Quantize>
void Visit(TQBitmap& image, TVisit v, Quantize quantize)
{
    for (int y = v.Top; y <= image.Height - 1 - v.Bottom; ++y) {
        TColor* row = image.Row(y);
        for (int x = v.Left; x <= image.Width - 1 - v.Right; ++x)
            quantize(row[x], x, y);
    }
}

// Grey, then every visited pixel white from `threshold(x, y)` on, else black.
template <class Threshold>
void TwoLevels(TQBitmap& image, TVisit v, Threshold threshold)
{
    GrayAverage(image);
    Visit(image, v, [&](TColor& c, int x, int y) { Convert(c, RedOf(c) >= threshold(x, y) ? 255 : 0); });
}

void TwoLevelsDiffused(TQBitmap& image, const TKernel& kernel, TVisit v)
{
    GrayAverage(image);
    Visit(image, v, [&](TColor& c, int x, int y) {
        // The old value is read before Convert overwrites it. Grey 100 turns black and leaves an
        // error of 100, of which kBurkes gives 25 to the right neighbour.
        const int old = RedOf(c), now = old >= 128 ? 255 : 0;
        Convert(c, now);
        DiffuseRed(image, kernel, x, y, old - now);
    });
}

void Levels(TQBitmap& image, int levels, const TKernel* kernel)
{
    GrayAverage(image);
    // Tested after the grey conversion, so a count out of range still gives a grey picture. It
    // also keeps out 0 levels and counts above 256, where a division by zero would follow.
    if (levels > 128 || levels < 1)
        return;
    const int step = 256 / levels;
    Visit(image, kEvery, [&](TColor& c, int x, int y) {
        // Rounding down to a multiple of step keeps the error from going negative: 4 levels make a
        // step of 64, 100 becomes 64 with error 36, and 255 becomes 192.
        const int old = RedOf(c), now = step * (old / step);
        Convert(c, now);
        if (kernel)
            DiffuseRed(image, *kernel, x, y, old - now);
    });
}

// Bayer's ordered-dither matrix, first index x mod 4.
const int kBayer[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};

} // namespace

void BinaryThreshold(TQBitmap& image)
{
    TwoLevels(image, kInterior, [](int, int) { return 128.0; });
}

void BinaryBayer(TQBitmap& image)
{
    // Thresholds run from 10.625 to 170. At (1, 0) the matrix holds 13, which gives 138.125, so
    // grey 138 turns black and 139 white.
    TwoLevels(image, kEvery, [](int x, int y) { return kBayer[x % 4][y % 4] * 10.625; });
}

void BinaryHalftone(TQBitmap& image)
{
    TwoLevels(image, kEvery, [](int x, int y) {
        // The threshold stays within 105..155 and is 130 along row 0 and column 0, where one sine
        // is 0. A finer value than 3.14 would shift the pattern, more so further from the origin.
        return 25 * std::sin(3.14L * 110 * x / 180) * std::sin(3.14L * 120 * y / 180) + 130;
    });
}

// Thresholds from the program's generator, so `--seed` repeats them too.
void BinaryRandom(TQBitmap& image)
{
    // One generator serves the whole picture with one draw per pixel, so the visiting order is
    // part of the result.
    TRandomRow random(RandomKey(), 0);
    TwoLevels(image, kEvery, [&](int, int) { return 105 + random.Below(50); });
}

// On a grey plane; the frame, which the diffusion only spreads into, gets
// its red from the plane and keeps its grey in green and blue.
void BinaryFloydSteinberg(TQBitmap& image)
{
    const int w = image.Width, h = image.Height;
    TByteBlock block(size_t(image.PixelCount()));
    uint8_t* plane = block.Data();
    GreyPlane(image, plane);
    FloydSteinbergPlane(plane, w, h);
    for (int y = 0; y < h; ++y) {
        TColor* row = image.Row(y);
        const uint8_t* v = plane + int64_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const TColor alpha = row[x] & 0xFF000000u;
            // On the right-hand side row[x] is still the original colour, so the frame's green and
            // blue get the grey from before any error was spread.
            row[x] = y == 0 || y == h - 1 || x == 0 || x == w - 1
                         ? alpha | TColor(v[x]) << 16 | GreyOf(row[x]) * 0x0101u
                         : alpha | TColor(v[x]) * 0x010101u;
        }
    }
}
void BinaryBurkes(TQBitmap& image) { TwoLevelsDiffused(image, kBurkes, kInner); }
void BinaryFan(TQBitmap& image) { TwoLevelsDiffused(image, kFan, kInner); }
// kEvery quantizes the edge pixels too, but DiffuseRed drops their error.
void BinaryJarvis(TQBitmap& image) { TwoLevelsDiffused(image, kJarvis, kEvery); }
void BinaryStucki(TQBitmap& image) { TwoLevelsDiffused(image, kStucki, kEvery); }
void BinaryAtkinson(TQBitmap& image) { TwoLevelsDiffused(image, kAtkinson, kInner); }
void BinarySierra2(TQBitmap& image) { TwoLevelsDiffused(image, kSierra2, kInner); }
void BinarySierra2_4A(TQBitmap& image) { TwoLevelsDiffused(image, kSierra2_4A, kInner); }
void BinarySierra3(TQBitmap& image) { TwoLevelsDiffused(image, kSierra3, kInner); }
void BinaryShiauFan4(TQBitmap& image) { TwoLevelsDiffused(image, kShiauFan4, kInner); }
void BinaryShiauFan5(TQBitmap& image) { TwoLevelsDiffused(image, kShiauFan5, kInner); }

void GrayLevels(TQBitmap& image, int levels) { Levels(image, levels, nullptr); }
void GrayLevelsFloyd(TQBitmap& image, int levels) { Levels(image, levels, &kFloydSteinberg); }
void GrayLevelsJarvis(TQBitmap& image, int levels) { Levels(image, levels, &kJarvis); }
void GrayLevelsStucki(TQBitmap& image, int levels) { Levels(image, levels, &kStucki); }

} // namespace pelk
