#include <gtest/gtest.h>

#include "operations/resample.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::Flat;
using test::Picture;
using test::Pixels;

constexpr TResampleKernel kAll[] = {TResampleKernel::Box,      TResampleKernel::Mitchell, TResampleKernel::Cubic,
                                    TResampleKernel::Hermite,  TResampleKernel::Spline,   TResampleKernel::Blackman,
                                    TResampleKernel::Hann,     TResampleKernel::Hamming,  TResampleKernel::Lanczos};

TQBitmap Resampled(const TQBitmap& source, int w, int h, TResampleKernel k)
{
    TQBitmap out;
    Resample(source, out, w, h, k);
    return out;
}

TEST(Resample, FlatStaysFlat)
{
    const TColor colour = RGBAToColor(201, 7, 99, 130);
    const struct {
        int w, h, width, height;
    } sizes[] = {{1, 1, 320, 200}, {7, 5, 3, 2}, {40, 30, 97, 13}, {300, 200, 1, 1}, {2, 600, 1200, 3}};
    for (TResampleKernel k : kAll)
        for (const auto& s : sizes) {
            SCOPED_TRACE(testing::Message() << int(k) << ": " << s.w << "x" << s.h << " to " << s.width << "x" << s.height);
            const TQBitmap out = Resampled(Flat(s.w, s.h, colour), s.width, s.height, k);
            ASSERT_EQ(out.Width, s.width);
            ASSERT_EQ(out.Height, s.height);
            EXPECT_EQ(Pixels(out), std::vector<TColor>(size_t(s.width) * s.height, colour));
        }
}

TEST(Resample, SizesAndCopies)
{
    const TQBitmap ramp = test::Ramp(9, 4, true);
    EXPECT_EQ(Pixels(Resampled(ramp, 9, 4, TResampleKernel::Mitchell)), Pixels(ramp));
    EXPECT_EQ(Resampled(ramp, 0, 5, TResampleKernel::Lanczos).PixelCount(), 0);
    TQBitmap empty;
    empty.SetSize(0, 0);
    EXPECT_EQ(Resampled(empty, 4, 4, TResampleKernel::Lanczos).PixelCount(), 16);
}

TEST(Resample, BoxDuplicatesAndAverages)
{
    const TColor a = 0xFF102030, b = 0xFF405060, c = 0xFF000000, d = 0xFFFFFFFF;
    EXPECT_EQ(Pixels(Resampled(Picture(2, 2, {a, b, c, d}), 4, 2, TResampleKernel::Box)),
              (std::vector<TColor> {a, a, b, b, c, c, d, d}));
    // 2 x 2 blocks become their mean: red (0x10 + 0x40 + 0 + 0xFF) / 4 = 83.75.
    EXPECT_EQ(Pixels(Resampled(Picture(2, 2, {a, b, c, d}), 1, 1, TResampleKernel::Box)),
              (std::vector<TColor> {0xFF545C64}));
}

// Colours are weighted by alpha: a transparent neighbour's colour never
// shows, and a pixel between opaque and transparent keeps the opaque colour.
TEST(Resample, TransparentColoursDoNotBleed)
{
    const TColor red = 0xFFFF0000, hiddenGreen = 0x0000FF00;
    for (TResampleKernel k : kAll) {
        SCOPED_TRACE(int(k));
        const TQBitmap out = Resampled(Picture(2, 1, {red, hiddenGreen}), 8, 1, k);
        EXPECT_GT(AlphaOf(out.GetPixel(0, 0)), 200);
        for (TColor c : Pixels(out)) {
            if (AlphaOf(c) > 0)
                EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u) << std::hex << c;
            else
                EXPECT_EQ(c, 0u);
        }
    }
}

TEST(Resample, KernelNames)
{
    EXPECT_EQ(KernelByName("Nearest Neighbor"), TResampleKernel::Box);
    EXPECT_EQ(KernelByName("Mitchell"), TResampleKernel::Mitchell);
    EXPECT_EQ(KernelByName("Hamming"), TResampleKernel::Hamming);
    EXPECT_EQ(KernelByName("Lanczos"), TResampleKernel::Lanczos);
    EXPECT_EQ(KernelByName("bicubic"), TResampleKernel::Lanczos);
}

} // namespace
} // namespace pelk
