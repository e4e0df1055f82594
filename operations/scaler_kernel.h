// The walk every neighbourhood scaler shares: each source pixel's clamped
// neighbours go to a kernel, whose block of Factor x Factor colours becomes
// the pixel's block of the new picture. A pixel writes only its own block, so
// blocks of rows run on separate threads without changing the result.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "core/bitmap.h"
#include "operations/row_blocks.h"
#include "operations/scaler_blends.h"

namespace pelk {

// An output block, row by row: E0, E1, ... of the scaler rules.
template <int Factor>
using TBlock = std::array<TColor, Factor * Factor>;

template <int Factor>
TBlock<Factor> Uniform(TColor c)
{
    TBlock<Factor> b;
    b.fill(c);
    return b;
}

// The 3 x 3 neighbourhood of E at (x, y): A B C above, D E F, G H I below.
template <typename Px>
struct TNeighbours {
    using Pixel = Px;
    static constexpr int Reach = 1; // rows and columns read past E
    Px A, B, C, D, E, F, G, H, I;
    void Load(const Px* const* rows, const int* cols)
    {
        A = rows[0][cols[0]], B = rows[0][cols[1]], C = rows[0][cols[2]];
        D = rows[1][cols[0]], E = rows[1][cols[1]], F = rows[1][cols[2]];
        G = rows[2][cols[0]], H = rows[2][cols[1]], I = rows[2][cols[2]];
    }
    // One pixel to the right: the new right column comes from col.
    void Slide(const Px* const* rows, int col)
    {
        A = B, B = C, C = rows[0][col];
        D = E, E = F, F = rows[1][col];
        G = H, H = I, I = rows[2][col];
    }
};

// The 4 x 4 window of the 2xSaI kinds, row by row: P[4j + i] is the pixel
// Pij at (x-1+i, y-1+j), so P11 is E.
template <typename Px>
struct TWindow4 {
    using Pixel = Px;
    static constexpr int Reach = 2;
    Px P[16];
    void Load(const Px* const* rows, const int* cols)
    {
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                P[4 * j + i] = rows[j][cols[i]];
    }
    void Slide(const Px* const* rows, int col)
    {
        for (int j = 0; j < 4; ++j) {
            P[4 * j] = P[4 * j + 1], P[4 * j + 1] = P[4 * j + 2], P[4 * j + 2] = P[4 * j + 3];
            P[4 * j + 3] = rows[j][col];
        }
    }
};

// The source as the kernels read it: plain colours, or colours with their
// similarity keys, computed once.
template <typename Px>
class TSource;

template <>
class TSource<TColor> {
public:
    explicit TSource(const TQBitmap& image) : image_(image) {}
    const TColor* Row(int y) const { return image_.Row(y); }

private:
    const TQBitmap& image_;
};

template <>
class TSource<TPx> {
public:
    // Left uninitialised until the threads fill their rows, which spares a
    // pass over a large picture.
    explicit TSource(const TQBitmap& image) : width_(image.Width), pixels_(new TPx[size_t(image.PixelCount())])
    {
        ForRowBlocks(image.Height, image.PixelCount(), [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::transform(image.Row(y), image.Row(y) + width_, pixels_.get() + int64_t(y) * width_,
                               [](TColor c) { return TPx(c); });
        });
    }
    const TPx* Row(int y) const { return pixels_.get() + int64_t(y) * width_; }

private:
    int width_;
    std::unique_ptr<TPx[]> pixels_;
};

// image := image scaled by Factor, each block the kernel's answer to the
// window of its source pixel. The kernel is a template argument so that it
// is inlined into the walk.
template <int Factor, typename Window, auto Kernel>
void ScaleBy(TQBitmap& image)
{
    using Px = typename Window::Pixel;
    const int w = image.Width, h = image.Height;
    TQBitmap out;
    out.SetSizeUncleared(int64_t(w) * Factor, int64_t(h) * Factor);
    if (out.PixelCount() == 0) {
        image = std::move(out);
        return;
    }
    const TSource<Px> source(image);
    // A tolerant kernel costs some sixteen times a plain one per pixel.
    const int64_t work = out.PixelCount() * (std::is_same_v<Px, TPx> ? 16 : 1);
    ForRowBlocks(h, work, [&](int y0, int y1) {
        constexpr int span = Window::Reach + 2;
        const Px* rows[span];
        int cols[span];
        for (int k = 0; k < span; ++k)
            cols[k] = std::clamp(k - 1, 0, w - 1);
        Window window;
        for (int y = y0; y < y1; ++y) {
            for (int k = 0; k < span; ++k)
                rows[k] = source.Row(std::clamp(y - 1 + k, 0, h - 1));
            TColor* target[Factor];
            for (int r = 0; r < Factor; ++r)
                target[r] = out.Row(Factor * y + r);
            window.Load(rows, cols);
            for (int x = 0; x < w; ++x) {
                if (x > 0)
                    window.Slide(rows, std::min(x + Window::Reach, w - 1));
                const TBlock<Factor> block = Kernel(window);
                for (int r = 0; r < Factor; ++r)
                    for (int c = 0; c < Factor; ++c)
                        target[r][Factor * x + c] = block[size_t(r * Factor + c)];
            }
        }
    });
    image = std::move(out);
}

} // namespace pelk
