// Blur and the unsharp mask: box passes over alpha-premultiplied colours.
// Each pass is a horizontal and a vertical running mean, rounded, so three
// passes come close to a Gaussian at a cost that does not grow with the
// radius.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/decode.h"
#include "operations/filters.h"
#include "operations/row_blocks.h"

namespace pelk {

namespace {

// c x a / 255 and its inverse for every alpha and channel value.
struct TPremultiply {
    uint8_t To[256][256], From[256][256];

    TPremultiply()
    {
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) {
                To[a][c] = uint8_t((c * a + 127) / 255);
                From[a][c] = uint8_t(a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a));
            }
    }
};

const TPremultiply& Tables()
{
    static const TPremultiply tables;
    return tables;
}

// Every pixel through a table row chosen by its alpha; opaque pixels stay.
void ThroughTables(TQBitmap& image, const uint8_t (*table)[256])
{
    ForRowBlocks(image.Height, double(image.PixelCount()), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            for (int x = 0; x < image.Width; ++x) {
                const TColor c = row[x];
                const int a = int(c >> 24);
                if (a == 255)
                    continue;
                const uint8_t* t = table[a];
                row[x] = (c & 0xFF000000u) | TColor(t[RedOf(c)]) << 16 | TColor(t[GreenOf(c)]) << 8 | t[BlueOf(c)];
            }
        }
    });
}

// Rounded division of sums of up to 513 channel values by the box's pixel
// count, as a multiply and shift: exact for every sum that can occur.
struct TDivide {
    uint64_t Factor;
    uint32_t Half;
    explicit TDivide(int count) : Factor((uint64_t(1) << 32) / uint64_t(count) + 1), Half(uint32_t(count / 2)) {}
    TColor operator()(uint32_t sum) const { return TColor(((sum + Half) * Factor) >> 32); }
};

// The four channel sums of a run of pixels.
struct TSums {
    uint32_t S[4] = {0, 0, 0, 0};
    void Add(TColor c)
    {
        for (int k = 0; k < 4; ++k)
            S[k] += (c >> (8 * k)) & 0xFF;
    }
    void Remove(TColor c)
    {
        for (int k = 0; k < 4; ++k)
            S[k] -= (c >> (8 * k)) & 0xFF;
    }
    TColor Mean(const TDivide& d) const { return d(S[0]) | d(S[1]) << 8 | d(S[2]) << 16 | d(S[3]) << 24; }
};

// Count of the box of radius r around i that lies inside 0..n-1.
int BoxCount(int i, int r, int n) { return std::min(i + r, n - 1) - std::max(i - r, 0) + 1; }

void HorizontalPass(const TQBitmap& in, TQBitmap& out, int r, const std::vector<TDivide>& divide)
{
    const int w = in.Width;
    ForRowBlocks(in.Height, double(in.PixelCount()) * 4, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const TColor* src = in.Row(y);
            TColor* dst = out.Row(y);
            TSums sums;
            for (int x = 0; x <= std::min(r, w - 1); ++x)
                sums.Add(src[x]);
            for (int x = 0; x < w; ++x) {
                dst[x] = sums.Mean(divide[size_t(BoxCount(x, r, w))]);
                if (x + r + 1 < w)
                    sums.Add(src[x + r + 1]);
                if (x - r >= 0)
                    sums.Remove(src[x - r]);
            }
        }
    });
}

// Columns in stripes, one per thread; each stripe walks the rows down with
// one set of sums per column.
void VerticalPass(const TQBitmap& in, TQBitmap& out, int r, const std::vector<TDivide>& divide)
{
    const int h = in.Height;
    ForRowBlocks(in.Width, double(in.PixelCount()) * 4, [&](int first, int last) {
        std::vector<TSums> sums(size_t(last - first));
        for (int y = 0; y <= std::min(r, h - 1); ++y)
            for (int x = first; x < last; ++x)
                sums[size_t(x - first)].Add(in.Row(y)[x]);
        for (int y = 0; y < h; ++y) {
            const TDivide& d = divide[size_t(BoxCount(y, r, h))];
            const TColor* add = y + r + 1 < h ? in.Row(y + r + 1) : nullptr;
            const TColor* remove = y - r >= 0 ? in.Row(y - r) : nullptr;
            TColor* dst = out.Row(y);
            for (int x = first; x < last; ++x) {
                TSums& s = sums[size_t(x - first)];
                dst[x] = s.Mean(d);
                if (add)
                    s.Add(add[x]);
                if (remove)
                    s.Remove(remove[x]);
            }
        }
    });
}

// The passes on a picture whose colours are premultiplied already.
void BoxPasses(TQBitmap& image, TBoxPlan plan)
{
    std::vector<TDivide> divide;
    for (int count = 0; count <= 2 * plan.Radius + 1; ++count)
        divide.emplace_back(std::max(count, 1));
    TQBitmap across;
    across.SetSizeUncleared(image.Width, image.Height);
    for (int pass = 0; pass < plan.Passes; ++pass) {
        HorizontalPass(image, across, plan.Radius, divide);
        VerticalPass(across, image, plan.Radius, divide);
    }
}

} // namespace

void BoxBlur(TQBitmap& image, TBoxPlan plan)
{
    if (plan.Passes <= 0 || plan.Radius <= 0 || image.PixelCount() == 0)
        return;
    ThroughTables(image, Tables().To);
    BoxPasses(image, plan);
    ThroughTables(image, Tables().From);
}

TBoxPlan BlurPlan(int radius)
{
    if (radius < 1)
        return {};
    radius = std::min(radius, 256);
    // The box radius whose three passes reach about as far as a Gaussian
    // that falls to 1/255 at the radius.
    const int box = int(Nearest(radius / std::sqrt(-2 * std::log(1.0 / 255))));
    return box > 1 ? TBoxPlan {3, box} : TBoxPlan {radius, 1};
}

TBoxPlan UnsharpPlan(int radius)
{
    const int reach = std::min(radius, 128);
    if (reach <= 0)
        return {};
    // The variance of the weights (r + 1 - d)^2; three passes of radius b
    // have variance b (b + 1), n passes of radius 1 have 2n / 3.
    double weights = 0, moment = 0;
    for (int d = -reach; d <= reach; ++d) {
        const double w = double(reach + 1 - std::abs(d)) * (reach + 1 - std::abs(d));
        weights += w, moment += w * d * d;
    }
    const double variance = moment / weights;
    const int box = int(Nearest((std::sqrt(1 + 4 * variance) - 1) / 2));
    return box > 1 ? TBoxPlan {3, box} : TBoxPlan {std::max(1, int(Nearest(1.5 * variance))), 1};
}

void Blur(TQBitmap& image, int radius) { BoxBlur(image, BlurPlan(radius)); }

void UnsharpMask(TQBitmap& image, int radius)
{
    const TBoxPlan plan = UnsharpPlan(radius);
    if (plan.Passes == 0 || image.PixelCount() == 0)
        return;
    TQBitmap premultiplied = image;
    ThroughTables(premultiplied, Tables().To);
    TQBitmap blurred = premultiplied;
    BoxPasses(blurred, plan);
    // 3 x source - 2 x blurred is the source plus twice its difference from
    // the blur. The difference is taken between premultiplied colours, where
    // a flat area is exactly flat, and scaled back by 255 / alpha in fixed
    // point, so an opaque pixel gets exactly 3 x source - 2 x blurred.
    int64_t scale[256];
    for (int a = 0; a < 256; ++a)
        scale[a] = a == 0 ? 0 : (int64_t(2 * 255) << 16) / a;
    ForRowBlocks(image.Height, double(image.PixelCount()), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            const TColor* p = premultiplied.Row(y);
            const TColor* b = blurred.Row(y);
            for (int x = 0; x < image.Width; ++x) {
                const TColor c = row[x];
                const int64_t k = scale[c >> 24];
                TColor out = c & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int64_t detail = int64_t((p[x] >> shift) & 0xFF) - int64_t((b[x] >> shift) & 0xFF);
                    out |= TColor(ClampByte(int((c >> shift) & 0xFF) + int((detail * k + 32768) >> 16))) << shift;
                }
                row[x] = out;
            }
        }
    });
}

} // namespace pelk
