/*
 * Rearranges or resamples a picture's pixels and does the size arithmetic of the dialogs.
 * Operations that change the size or read pixels out of order fill a fresh bitmap and move it into
 * the argument as their last step, because the source must stay intact while it is being read; the
 * half turn and the flips work in place. Rotation by any angle walks the target and asks one of
 * two samplers for the source colour. The four-way composition is built on the two-way one.
 */
#include "operations/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/decode.h"
#include "operations/resample.h"
#include "operations/row_blocks.h"

namespace pelk {

namespace {

// A quarter turn: the target is H x W, and each target row is a source
// column, read downwards for a left turn and upwards for a right one.
// Squares of 64 x 64 pixels keep the strided reads inside the cache.
void QuarterTurn(TQBitmap& image, bool left)
{
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    out.SetSizeUncleared(h, w);
    constexpr int kTile = 64;
    // Work is shared out in whole rows of tiles, the last one possibly partial: a source 100 wide
    // gives 2, covering target rows 0..63 and 64..99.
    const int tileRows = (w + kTile - 1) / kTile;
    ForRowBlocks(tileRows, int64_t(w) * h, [&](int first, int last) {
        for (int ty0 = first * kTile; ty0 < std::min(w, last * kTile); ty0 += kTile)
            for (int tx0 = 0; tx0 < h; tx0 += kTile)
                for (int ty = ty0; ty < std::min(w, ty0 + kTile); ++ty) {
                    TColor* row = out.Row(ty);
                    // For a source 3 wide and 2 high, target row 0 of a left turn is column 2 read
                    // from row 0 to 1; of a right turn it is column 0 read from row 1 to 0.
                    const int column = left ? w - 1 - ty : ty;
                    for (int tx = tx0; tx < std::min(h, tx0 + kTile); ++tx)
                        row[tx] = image.Row(left ? tx : h - 1 - tx)[column];
                }
    });
    image = std::move(out);
}

// Bilinear sample at (sx, sy) in source pixels, neighbours outside the
// picture transparent; colours are weighted by alpha, so a transparent
// pixel's hidden colour never shows.
TColor SmoothSample(const TQBitmap& image, double sx, double sy)
{
    // Floor, not a cast, so that -0.3 gives cell -1 with fraction 0.7. Cell -1 is let through
    // because its right or lower neighbours may still lie inside, which fades the border softly.
    // The range is tested before the conversion to int.
    const double fx0 = std::floor(sx), fy0 = std::floor(sy);
    if (fx0 < -1 || fy0 < -1 || fx0 >= image.Width || fy0 >= image.Height)
        return 0;
    const int x0 = int(fx0), y0 = int(fy0);
    const double fx = sx - fx0, fy = sy - fy0;
    // Bit 0 of k picks the right column and bit 1 the lower row, so this order must match the
    // offsets in the loop. The weights add up to 1.
    const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    double a = 0, r = 0, g = 0, b = 0;
    for (int k = 0; k < 4; ++k) {
        const int x = x0 + (k & 1), y = y0 + (k >> 1);
        if (!image.Inside(x, y))
            continue;
        const TColor c = image.Row(y)[x];
        const double wa = weights[k] * AlphaOf(c);
        a += wa, r += wa * RedOf(c), g += wa * GreenOf(c), b += wa * BlueOf(c);
    }
    // Below half a step alpha would round to 0, and the return also keeps the division by a away
    // from zero. Halfway between opaque red and a transparent pixel, a is 127.5 and r / a is still
    // 255.
    if (a < 0.5)
        return 0;
    auto channel = [a](double v) { return int(std::min<int64_t>(255, Nearest(v / a))); };
    return RGBAToColor(channel(r), channel(g), channel(b), int(std::min<int64_t>(255, Nearest(a))));
}

TColor NearestSample(const TQBitmap& image, double sx, double sy)
{
    // Rounds to the closest pixel, halves upwards: -0.5 still hits pixel 0, while -0.6 falls
    // outside and gives transparent black.
    const double x = std::floor(sx + 0.5), y = std::floor(sy + 0.5);
    return x >= 0 && y >= 0 && x < image.Width && y < image.Height ? image.Row(int(y))[int(x)] : 0;
}

// Where the canvas dialog's anchors put the picture on each axis: at the
// start, centred, or at the end.
enum TPlace { Start, Middle, End };

// The order matters: AnchorNames hands it out as it stands, and ResizeCanvas takes entry 4 as its
// default.
const struct {
    const char* Name;
    TPlace X, Y;
} kAnchors[] = {
    {"TL", Start, Start}, {"T", Middle, Start}, {"TR", End, Start},  //
    {"L", Start, Middle}, {"C", Middle, Middle}, {"R", End, Middle}, //
    {"BL", Start, End},   {"B", Middle, End},   {"BR", End, End},
};

// Negative when the picture is larger than the canvas. Centring truncates towards zero: 10 in 13
// gives 1, 13 in 10 gives -1.
int Offset(TPlace place, int canvas, int picture)
{
    return place == Start ? 0 : (place == Middle ? (canvas - picture) / 2 : canvas - picture);
}

} // namespace

void RotateLeft(TQBitmap& image) { QuarterTurn(image, true); }

void RotateRight(TQBitmap& image) { QuarterTurn(image, false); }

// Reversing the whole run of pixels sends (x, y) to (W - 1 - x, H - 1 - y), which relies on rows
// lying one after another without padding.
void Rotate180(TQBitmap& image) { std::reverse(image.Data(), image.Data() + image.PixelCount()); }

void FlipHorizontal(TQBitmap& image)
{
    ForRowBlocks(image.Height, image.PixelCount(), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::reverse(image.Row(y), image.Row(y) + image.Width);
    });
}

void FlipVertical(TQBitmap& image)
{
    // The row pairs close in on the middle; with an odd height the middle row stays where it is.
    for (int y = 0, z = image.Height - 1; y < z; ++y, --z)
        std::swap_ranges(image.Row(y), image.Row(y) + image.Width, image.Row(z));
}

void Mirror(TQBitmap& image)
{
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    // Doubled in 64 bits, so the product cannot overflow before the bitmap receives it.
    out.SetSizeUncleared(int64_t(2) * w, h);
    for (int y = 0; y < h; ++y) {
        TColor* row = out.Row(y);
        std::copy(image.Row(y), image.Row(y) + w, row);
        // A row A B C becomes A B C C B A, the edge pixel appearing twice at the seam.
        std::reverse_copy(image.Row(y), image.Row(y) + w, row + w);
    }
    image = std::move(out);
}

void Kaleidoscope(TQBitmap& image)
{
    Mirror(image);
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    out.SetSizeUncleared(w, int64_t(2) * h);
    for (int y = 0; y < h; ++y) {
        std::copy(image.Row(y), image.Row(y) + w, out.Row(y));
        // With h = 2, source row 0 goes to rows 0 and 3, and row 1 to rows 1 and 2.
        std::copy(image.Row(y), image.Row(y) + w, out.Row(2 * h - 1 - y));
    }
    image = std::move(out);
}

void RotateAnyDegree(TQBitmap& image, double degrees, TRotateSampling sampling)
{
    const int w = image.Width, h = image.Height;
    const double angle = degrees * 3.14159265358979323846 / 180, c = std::cos(angle), s = std::sin(angle);
    // The centre is measured between pixel centres, 1.5 for a width of 4. In a 3 x 3 picture at 90
    // degrees, target (1, 0) reads source (2, 1), so the right-hand pixel moves to the top.
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    TQBitmap out;
    out.SetSizeUncleared(w, h);
    ForRowBlocks(h, int64_t(w) * h * 8, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = out.Row(y);
            for (int x = 0; x < w; ++x) {
                // The inverse turn finds the source position of each target pixel.
                const double sx = (x - cx) * c - (y - cy) * s + cx, sy = (x - cx) * s + (y - cy) * c + cy;
                row[x] = sampling == TRotateSampling::Smooth ? SmoothSample(image, sx, sy)
                                                             : NearestSample(image, sx, sy);
            }
        }
    });
    image = std::move(out);
}

void ResizeImage(TQBitmap& image, int width, const std::string& kernel, int height)
{
    TQBitmap out;
    Resample(image, out, std::max(width, 0), std::max(height, 0), KernelByName(kernel));
    image = std::move(out);
}

std::vector<std::string> AnchorNames()
{
    std::vector<std::string> names;
    for (const auto& a : kAnchors)
        names.push_back(a.Name);
    return names;
}

void ResizeCanvas(TQBitmap& image, int width, const std::string& anchor, int height, TColor fill)
{
    const auto* place = &kAnchors[4]; // "C"
    for (const auto& a : kAnchors)
        if (anchor == a.Name)
            place = &a;
    TQBitmap out;
    out.SetSizeUncleared(std::max(width, 0), std::max(height, 0));
    out.Fill(fill | 0xFF000000u);
    const int ox = Offset(place->X, out.Width, image.Width), oy = Offset(place->Y, out.Height, image.Height);
    // The source columns that land on the canvas. A picture 10 wide centred on a canvas 6 wide has
    // ox = -2, so columns 2..7 go to 0..5. The copy replaces the fill without blending, so
    // transparent source pixels stay transparent.
    const int x0 = std::max(0, -ox), x1 = std::min(image.Width, out.Width - ox);
    for (int y = std::max(0, -oy); y < std::min(image.Height, out.Height - oy) && x0 < x1; ++y)
        std::copy(image.Row(y) + x0, image.Row(y) + x1, out.Row(oy + y) + ox + x0);
    image = std::move(out);
}

std::optional<int> KeepAspect(int edited, TSizeUnit unit, int editedSide, int otherSide)
{
    if (unit == TSizeUnit::Percent)
        return edited;
    if (edited == 0 || editedSide == 0)
        return std::nullopt;
    // In an 800 x 600 picture, a width of 400 gives ratio 2 and a height of 300. Extreme shapes
    // reach the clamp: width 1000 for a 1 x 100 picture asks for 100000 and gets 16000.
    const double ratio = double(editedSide) / edited;
    return int(std::clamp<int64_t>(Nearest(otherSide / ratio), 0, kMaxSizeField));
}

int PixelSize(int field, TSizeUnit unit, int side)
{
    // 50 percent of 333 is 166.5 and gives 166; a small percentage can round to 0. The product is
    // formed in double, so it cannot overflow an int.
    return unit == TSizeUnit::Percent ? int(Nearest(double(field) * side / 100)) : field;
}

} // namespace pelk
