// Blur and the unsharp mask: box passes over alpha-premultiplied colours,
// each a running mean, rounded, so that three passes come close to a
// Gaussian at a cost that does not grow with the radius. All horizontal
// passes run on one row at a time and all vertical passes on one narrow
// stripe of columns at a time, each held in the cache: the picture comes
// from memory once per direction, however many passes there are.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Through the table row of the pixel's alpha; opaque pixels stay.
TColor ThroughTable(TColor c, const uint8_t (*table)[256])
{
    const int a = int(c >> 24);
    if (a == 255)
        return c;
    const uint8_t* t = table[a];
    return (c & 0xFF000000u) | TColor(t[RedOf(c)]) << 16 | TColor(t[GreenOf(c)]) << 8 | t[BlueOf(c)];
}

// The four channels of a pixel as lanes, in the order of its bytes.
typedef int32_t I4 __attribute__((vector_size(16)));
typedef float F4 __attribute__((vector_size(16)));

#if defined(__SSE2__)
inline I4 Lanes(TColor c)
{
    const __m128i zero = _mm_setzero_si128();
    return I4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), zero), zero));
}
inline TColor Pixel(I4 lanes)
{
    const __m128i words = _mm_packs_epi32(__m128i(lanes), __m128i(lanes));
    return TColor(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
typedef uint8_t B4 __attribute__((vector_size(4)));
inline I4 Lanes(TColor c)
{
    B4 b;
    std::memcpy(&b, &c, 4);
    return __builtin_convertvector(b, I4);
}
inline TColor Pixel(I4 lanes)
{
    const B4 b = __builtin_convertvector(lanes, B4);
    TColor c;
    std::memcpy(&c, &b, 4);
    return c;
}
#endif

// The rounded mean of a box of count pixels, sum x (1 / count) + 1/2 in
// floats. The product is within 3e-5 of the true quotient, and a quotient
// that is not whole lies at least 1 / 513 from the next integer, so adding
// 1e-4 before truncating gives the exact rounded integer.
struct TDivide {
    F4 Factor, Offset;
    explicit TDivide(int count) : Factor(F4 {} + 1.0f / float(count)), Offset(F4 {} + (0.5f + 1e-4f)) {}
    TColor operator()(I4 sum) const
    {
        return Pixel(__builtin_convertvector(__builtin_convertvector(sum, F4) * Factor + Offset, I4));
    }
};

// The divisions of the plan's boxes, by pixel count.
std::vector<TDivide> Divisions(TBoxPlan plan)
{
    std::vector<TDivide> divide;
    for (int count = 0; count <= 2 * plan.Radius + 1; ++count)
        divide.emplace_back(std::max(count, 1));
    return divide;
}

// Count of the box of radius r around i that lies inside 0..n-1.
int BoxCount(int i, int r, int n) { return std::min(i + r, n - 1) - std::max(i - r, 0) + 1; }

// One box pass along a row of n pixels, src to dst.
void BoxRow(const TColor* src, TColor* dst, int n, int r, const std::vector<TDivide>& divide)
{
    I4 sum = {};
    for (int i = 0; i <= std::min(r, n - 1); ++i)
        sum += Lanes(src[i]);
    auto edge = [&](int i) {
        dst[i] = divide[size_t(BoxCount(i, r, n))](sum);
        if (i + r + 1 < n)
            sum += Lanes(src[i + r + 1]);
        if (i - r >= 0)
            sum -= Lanes(src[i - r]);
    };
    // Away from the ends the box is whole: [inner, outer) needs no checks.
    const int inner = std::min(r, n), outer = std::max(inner, n - r - 1);
    for (int i = 0; i < inner; ++i)
        edge(i);
    const TDivide whole = divide[size_t(2 * r + 1)];
    for (int i = inner; i < outer; ++i) {
        dst[i] = whole(sum);
        sum += Lanes(src[i + r + 1]) - Lanes(src[i - r]);
    }
    for (int i = outer; i < n; ++i)
        edge(i);
}

// Every horizontal pass, each row loaded through the table load (or as it
// is, for none).
void RowPasses(TQBitmap& image, TBoxPlan plan, const std::vector<TDivide>& divide, const uint8_t (*load)[256])
{
    const int w = image.Width;
    ForRowBlocks(image.Height, image.PixelCount() * plan.Passes * 4, [&](int first, int last) {
        std::vector<TColor> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            for (int x = 0; x < w; ++x)
                a[size_t(x)] = load ? ThroughTable(row[x], load) : row[x];
            for (int pass = 0; pass < plan.Passes; ++pass) {
                BoxRow(a.data(), b.data(), w, plan.Radius, divide);
                a.swap(b);
            }
            std::copy(a.begin(), a.end(), row);
        }
    });
}

// Every vertical pass, on stripes of kStripe columns that stay in the cache
// from one pass to the next; within a stripe the sums of all its columns go
// down the rows together. A pass works in place: the last r + 1 rows it
// overwrote wait in a ring until their turn to leave the sums. The last
// pass stores through the table store (or as it is, for none).
void ColumnPasses(TQBitmap& image, TBoxPlan plan, const std::vector<TDivide>& divide, const uint8_t (*store)[256])
{
    constexpr int kStripe = 32;
    const int w = image.Width, h = image.Height, r = plan.Radius, depth = r + 1;
    ForRowBlocks((w + kStripe - 1) / kStripe, image.PixelCount() * plan.Passes * 4, [&](int first, int last) {
        std::vector<TColor> ring(size_t(kStripe) * depth);
        const TColor zeros[kStripe] = {};
        I4 sums[kStripe];
        for (int stripe = first; stripe < last; ++stripe) {
            const int x0 = stripe * kStripe, n = std::min(kStripe, w - x0);
            for (int pass = 0; pass < plan.Passes; ++pass) {
                const uint8_t(*table)[256] = pass == plan.Passes - 1 ? store : nullptr;
                std::fill(sums, sums + kStripe, I4 {});
                for (int y = 0; y <= std::min(r, h - 1); ++y)
                    for (int x = 0; x < n; ++x)
                        sums[x] += Lanes(image.Row(y)[x0 + x]);
                // Rows past the ends add and remove zeros.
                for (int y = 0; y < h; ++y) {
                    const TDivide d = divide[size_t(BoxCount(y, r, h))];
                    TColor* row = image.Row(y) + x0;
                    TColor* saved = &ring[size_t(y % depth) * kStripe];
                    std::copy(row, row + n, saved);
                    const TColor* add = y + r + 1 < h ? image.Row(y + r + 1) + x0 : zeros;
                    const TColor* remove = y - r >= 0 ? &ring[size_t((y - r) % depth) * kStripe] : zeros;
                    for (int x = 0; x < n; ++x) {
                        row[x] = table ? ThroughTable(d(sums[x]), table) : d(sums[x]);
                        sums[x] += Lanes(add[x]) - Lanes(remove[x]);
                    }
                }
            }
        }
    });
}

} // namespace

void BoxBlur(TQBitmap& image, TBoxPlan plan)
{
    if (plan.Passes <= 0 || plan.Radius <= 0 || image.PixelCount() == 0)
        return;
    const std::vector<TDivide> divide = Divisions(plan);
    RowPasses(image, plan, divide, Tables().To);
    ColumnPasses(image, plan, divide, Tables().From);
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
    // The blur stays premultiplied.
    TQBitmap blurred = image;
    const std::vector<TDivide> divide = Divisions(plan);
    RowPasses(blurred, plan, divide, Tables().To);
    ColumnPasses(blurred, plan, divide, nullptr);
    // 3 x source - 2 x blurred is the source plus twice its difference from
    // the blur. The difference is taken between premultiplied colours, where
    // a flat area is exactly flat, and scaled back by 255 / alpha in fixed
    // point, so an opaque pixel gets exactly 3 x source - 2 x blurred.
    int64_t scale[256];
    for (int a = 0; a < 256; ++a)
        scale[a] = a == 0 ? 0 : (int64_t(2 * 255) << 16) / a;
    ForRowBlocks(image.Height, image.PixelCount(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            const TColor* b = blurred.Row(y);
            for (int x = 0; x < image.Width; ++x) {
                const TColor c = row[x], p = ThroughTable(c, Tables().To);
                const int64_t k = scale[c >> 24];
                TColor out = c & 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int64_t detail = int64_t((p >> shift) & 0xFF) - int64_t((b[x] >> shift) & 0xFF);
                    out |= TColor(ClampByte(int((c >> shift) & 0xFF) + int((detail * k + 32768) >> 16))) << shift;
                }
                row[x] = out;
            }
        }
    });
}

} // namespace pelk
