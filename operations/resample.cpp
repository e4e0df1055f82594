#include "operations/resample.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pelk {

namespace {

constexpr double kPi = 3.14159265358979323846;

double Sinc(double x) { return x == 0 ? 1 : std::sin(kPi * x) / (kPi * x); }

double Box(double x) { return std::abs(x) <= 0.5 ? 1 : 0; }

// Mitchell-Netravali with B = C = 1/3.
double Mitchell(double x)
{
    x = std::abs(x);
    if (x < 1)
        return (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6;
    if (x < 2)
        return (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6;
    return 0;
}

// Keys' cubic convolution with a = -0.5.
double Cubic(double x)
{
    x = std::abs(x);
    if (x <= 1)
        return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x <= 2)
        return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

double Hermite(double x)
{
    x = std::abs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

// The cubic B-spline.
double Spline(double x)
{
    x = std::abs(x);
    if (x < 1)
        return 2.0 / 3 - x * x + x * x * x / 2;
    if (x < 2)
        return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}

// Windowed sincs over three lobes on either side.
constexpr double kSincWidth = 3;

template <double (*Window)(double)>
double WindowedSinc(double x)
{
    return std::abs(x) < kSincWidth ? Sinc(x) * Window(x / kSincWidth) : 0;
}
double BlackmanWindow(double t) { return 0.42 + 0.5 * std::cos(kPi * t) + 0.08 * std::cos(2 * kPi * t); }
double HannWindow(double t) { return 0.5 + 0.5 * std::cos(kPi * t); }
double HammingWindow(double t) { return 0.54 + 0.46 * std::cos(kPi * t); }
double LanczosWindow(double t) { return Sinc(t); }

const struct {
    TResampleKernel Kernel;
    const char* Name;
    double Radius;
    double (*Filter)(double);
} kKernels[] = {
    {TResampleKernel::Box, "Nearest Neighbor", 0.5, Box},
    {TResampleKernel::Cubic, "Cubic", 2, Cubic},
    {TResampleKernel::Mitchell, "Mitchell", 2, Mitchell},
    {TResampleKernel::Hermite, "Hermite", 1, Hermite},
    {TResampleKernel::Spline, "Spline", 2, Spline},
    {TResampleKernel::Blackman, "Blackman", kSincWidth, WindowedSinc<BlackmanWindow>},
    {TResampleKernel::Hann, "Hann", kSincWidth, WindowedSinc<HannWindow>},
    {TResampleKernel::Hamming, "Hamming", kSincWidth, WindowedSinc<HammingWindow>},
    {TResampleKernel::Lanczos, "Lanczos", kSincWidth, WindowedSinc<LanczosWindow>},
};

// Four channels in the order of a pixel's bytes: blue, green, red, alpha.
typedef float F4 __attribute__((vector_size(16)));

// The source pixels and weights behind each pixel of one axis of the target.
struct TTaps {
    std::vector<int> First, Count, Offset;
    std::vector<float> Weights;
    int MaxCount = 0;
};

// Pixel centres map onto each other ((d + 0.5) / scale - 0.5). Taps past
// the edge fold onto the edge pixel, and the weights of every target pixel
// are normalised, so a flat picture stays exactly flat.
TTaps BuildTaps(int from, int to, double radius, double (*filter)(double))
{
    TTaps t;
    const double scale = double(to) / from, stretch = std::min(scale, 1.0), support = radius / stretch;
    std::vector<double> w;
    for (int d = 0; d < to; ++d) {
        const double centre = (d + 0.5) / scale - 0.5;
        const int lo = int(std::ceil(centre - support)), hi = int(std::floor(centre + support));
        const int first = std::clamp(lo, 0, from - 1), last = std::clamp(hi, 0, from - 1);
        w.assign(size_t(last - first + 1), 0.0);
        double sum = 0;
        for (int i = lo; i <= hi; ++i) {
            const double v = filter((i - centre) * stretch);
            w[size_t(std::clamp(i, first, last) - first)] += v;
            sum += v;
        }
        if (std::abs(sum) < 1e-9) { // no filter mass reached a pixel: take the nearest
            std::fill(w.begin(), w.end(), 0.0);
            w[size_t(std::clamp(int(std::lround(centre)), first, last) - first)] = 1;
            sum = 1;
        }
        t.First.push_back(first);
        t.Count.push_back(last - first + 1);
        t.Offset.push_back(int(t.Weights.size()));
        for (double v : w)
            t.Weights.push_back(float(v / sum));
        t.MaxCount = std::max(t.MaxCount, last - first + 1);
    }
    return t;
}

// Rounds to the nearest integer, halves to even, for 0 <= v < 2^22: adding
// 1.5 x 2^23 leaves the rounded integer in the low mantissa bits.
inline int Round(float v)
{
    const float magic = 12582912.0f;
    float t = v + magic;
    int32_t bits, base;
    std::memcpy(&bits, &t, 4);
    std::memcpy(&base, &magic, 4);
    return bits - base;
}

// Colours are filtered premultiplied by alpha, so that the colour hidden
// under a transparent pixel (often black) does not bleed into its visible
// neighbours; the result is divided back to straight alpha.
void PremultiplyRow(const TColor* src, int n, F4* out)
{
    for (int i = 0; i < n; ++i) {
        const TColor c = src[i];
        const float a = float(c >> 24), k = a * (1.0f / 255);
        out[i] = F4 {float(c & 0xFF) * k, float((c >> 8) & 0xFF) * k, float((c >> 16) & 0xFF) * k, a};
    }
}

void StoreRow(const F4* acc, int n, TColor* out)
{
    for (int i = 0; i < n; ++i) {
        const F4 v = acc[i];
        const float a = std::min(v[3], 255.0f);
        if (!(a >= 0.5f)) {
            out[i] = 0;
            continue;
        }
        const float k = 255.0f / v[3];
        auto channel = [&](float c) { return TColor(Round(std::clamp(c * k, 0.0f, 255.0f))); };
        out[i] = TColor(Round(a)) << 24 | channel(v[2]) << 16 | channel(v[1]) << 8 | channel(v[0]);
    }
}

void HorizontalRow(const F4* line, const TTaps& taps, int width, F4* out)
{
    for (int x = 0; x < width; ++x) {
        const F4* s = line + taps.First[size_t(x)];
        const float* w = taps.Weights.data() + taps.Offset[size_t(x)];
        F4 sum = {0, 0, 0, 0};
        for (int k = 0, n = taps.Count[size_t(x)]; k < n; ++k)
            sum += s[k] * w[k];
        out[x] = sum;
    }
}

// Target rows y0..y1-1. Source rows filtered horizontally are kept in a ring
// just deep enough for the vertical filter, which walks them in order.
void ResampleRows(const TQBitmap& source, TQBitmap& target, const TTaps& tx, const TTaps& ty, int y0, int y1)
{
    const int sw = source.Width, tw = target.Width, depth = ty.MaxCount;
    std::vector<F4> line(static_cast<size_t>(sw)), ring(size_t(depth) * tw), acc(static_cast<size_t>(tw));
    int next = ty.First[size_t(y0)]; // the next source row to filter horizontally
    for (int y = y0; y < y1; ++y) {
        const int first = ty.First[size_t(y)], count = ty.Count[size_t(y)];
        next = std::max(next, first);
        for (; next < first + count; ++next) {
            PremultiplyRow(source.Row(next), sw, line.data());
            HorizontalRow(line.data(), tx, tw, ring.data() + size_t(next % depth) * tw);
        }
        const float* w = ty.Weights.data() + ty.Offset[size_t(y)];
        std::fill(acc.begin(), acc.end(), F4 {0, 0, 0, 0});
        for (int k = 0; k < count; ++k) {
            const F4* row = ring.data() + size_t((first + k) % depth) * tw;
            const float wk = w[k];
            for (int x = 0; x < tw; ++x)
                acc[size_t(x)] += row[x] * wk;
        }
        StoreRow(acc.data(), tw, target.Row(y));
    }
}

} // namespace

TResampleKernel KernelByName(const std::string& name)
{
    for (const auto& k : kKernels)
        if (name == k.Name)
            return k.Kernel;
    return TResampleKernel::Lanczos;
}

std::vector<std::string> KernelNames()
{
    std::vector<std::string> names;
    for (const auto& k : kKernels)
        names.push_back(k.Name);
    return names;
}

void Resample(const TQBitmap& source, TQBitmap& target, int width, int height, TResampleKernel kernel)
{
    if (width <= 0 || height <= 0 || source.PixelCount() == 0) {
        target.SetSize(width, height);
        return;
    }
    if (width == source.Width && height == source.Height) {
        target = source;
        return;
    }
    TQBitmap out;
    out.SetSizeUncleared(width, height);
    const auto* k = &kKernels[0];
    for (const auto& row : kKernels)
        if (row.Kernel == kernel)
            k = &row;
    const TTaps tx = BuildTaps(source.Width, width, k->Radius, k->Filter);
    const TTaps ty = BuildTaps(source.Height, height, k->Radius, k->Filter);

    // Strips of target rows in order, taken by the threads in turn; a strip
    // re-filters only the few source rows it shares with the one above, as
    // it covers at least eight times the vertical filter's depth.
    const int rows = std::clamp(int(std::ceil(8.0 * ty.MaxCount * height / source.Height)), 16, height);
    const int strips = (height + rows - 1) / rows;
    const double work = double(source.PixelCount()) * tx.MaxCount + double(width) * height * ty.MaxCount;
    const int threads =
        std::clamp(int(std::min<double>(std::thread::hardware_concurrency(), work / (1 << 20))), 1, strips);
    // When the target replaces the source, the source rows above every
    // unfinished strip are given back.
    TQBitmap* replaced = &target == &source ? &target : nullptr;
    std::atomic<int> next {0};
    std::mutex finishing;
    std::vector<char> done(size_t(strips), 0);
    int lowest = 0; // the first unfinished strip
    auto worker = [&] {
        for (int s; (s = next++) < strips;) {
            ResampleRows(source, out, tx, ty, s * rows, std::min(height, (s + 1) * rows));
            if (!replaced)
                continue;
            std::lock_guard lock(finishing);
            done[size_t(s)] = 1;
            while (lowest < strips && done[size_t(lowest)])
                ++lowest;
            replaced->DiscardRows(lowest < strips ? ty.First[size_t(lowest) * rows] : source.Height);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error&) { // no more threads to be had: fewer do the strips
            break;
        }
    }
    worker();
    for (std::thread& th : pool)
        th.join();
    target = std::move(out);
}

void ResampleToCanvas(const TQBitmap& source, TQBitmap& work, int width, int height)
{
    Resample(source, work, width, height, TResampleKernel::Mitchell);
}

} // namespace pelk
