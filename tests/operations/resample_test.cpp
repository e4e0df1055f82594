/*
 * Checks the resampler against results that can be worked out by hand: flat pictures, plain
 * copies, box means and the Mitchell weights. Most tests go through Resampled, which writes into a
 * separate bitmap and leaves the source alone; one test passes the same bitmap as source and
 * target and expects the same pixels. Some pictures are large, since work split into strips of
 * rows must not show in the result.
 */
#include <gtest/gtest.h>

#include "operations/resample.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

// The flat and transparency tests loop over this list, so a kernel missing here is not covered by
// them.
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
    // One colour survives only if the weights for each target pixel act as a sum of one, also at
    // the edges, where a kernel reaches past the picture. With alpha 130 the weighting by alpha
    // has to cancel out exactly as well.
    const TColor colour = RGBAToColor(201, 7, 99, 130);
    const struct {
        // The last size stretches the width 600 times while it shrinks the height 200 times, so
        // both directions are at work in one call.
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
    // Mitchell blurs even at unchanged size, as its centre weight is below one; an exact copy
    // means that no filter ran.
    EXPECT_EQ(Pixels(Resampled(ramp, 9, 4, TResampleKernel::Mitchell)), Pixels(ramp));
    EXPECT_EQ(Resampled(ramp, 0, 5, TResampleKernel::Lanczos).PixelCount(), 0);
    TQBitmap empty;
    empty.SetSize(0, 0);
    // An empty source still gives a target of the requested size; only the pixel count is checked.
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
            // Green enters with weight 0, so dividing by the summed alpha gives pure red again
            // wherever something is visible. Where the alpha is 0 the whole pixel must be 0, with
            // no colour left behind.
            if (AlphaOf(c) > 0)
                EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u) << std::hex << c;
            else
                EXPECT_EQ(c, 0u);
        }
    }
}

// Mitchell-Netravali weighs neighbours 0.25, 0.75, 1.25 and 1.75 away by
// 0.782, 0.256, -0.023 and -0.015 when doubling: a bright pixel of 200 on
// 100 spreads into 178, 126, 98 and 99.
TEST(Resample, MitchellDoublesByItsWeights)
{
    std::vector<TColor> row(8, test::Grey(100));
    // Source pixel 4 covers targets 8 and 9, whose centres lie 0.25 to either side of its own. The
    // spread reaches three more targets each way and so fills 5 to 12.
    row[4] = test::Grey(200);
    std::vector<int> want(16, 100);
    const int spread[] = {99, 98, 126, 178, 178, 126, 98, 99};
    std::copy(std::begin(spread), std::end(spread), want.begin() + 5);
    EXPECT_EQ(test::Reds(Resampled(Picture(8, 1, row), 16, 1, TResampleKernel::Mitchell)), want);

    // The same down the columns of a picture large enough for threads, the
    // bright row lying where two strips of target rows meet.
    TQBitmap tall = Flat(512, 2000, test::Grey(100));
    for (int x = 0; x < 512; ++x)
        tall.SetPixel(x, 1000, test::Grey(200));
    const TQBitmap out = Resampled(tall, 512, 4000, TResampleKernel::Mitchell);
    for (int y = 0; y < 4000; ++y) {
        // Bright row 1000 covers target rows 2000 and 2001, so the same eight values fill rows
        // 1997 to 2004: y = 2000 reads spread[3], which is 178.
        const int expected = y >= 1997 && y <= 2004 ? spread[y - 1997] : 100;
        for (int x = 0; x < 512; ++x)
            ASSERT_EQ(out.GetPixel(x, y), test::Grey(expected)) << x << "," << y;
    }
}

TEST(Resample, LargeFlatPicturesStayFlat)
{
    const TColor colour = RGBAToColor(3, 250, 128, 255);
    for (TResampleKernel k : {TResampleKernel::Lanczos, TResampleKernel::Box}) {
        // 1999 and 1301 are no whole multiples of 1000 and 700, so the weights change from pixel
        // to pixel, and the colour must still come out exact.
        const TQBitmap out = Resampled(Flat(1000, 700, colour), 1999, 1301, k);
        EXPECT_EQ(Pixels(out), std::vector<TColor>(size_t(1999) * 1301, colour));
    }
}

// In place, the source's rows are given back while the strips pass them:
// large enough pictures that whole huge pages go, each way of stretching.
TEST(Resample, AStretchThatReplacesItsSourceGivesTheSamePicture)
{
    const TQBitmap source = test::Ramp(1200, 1100, true);
    // The cases enlarge both sides, shrink both sides, and change the height alone.
    const struct {
        int w, h;
        TResampleKernel kernel;
    } cases[] = {{2300, 2100, TResampleKernel::Mitchell}, {300, 275, TResampleKernel::Lanczos},
                 {1200, 3000, TResampleKernel::Box}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The copy is overwritten by the call below, so the source stays intact for the reference
        // result.
        TQBitmap image = source;
        Resample(image, image, c.w, c.h, c.kernel);
        EXPECT_EQ(Pixels(image), Pixels(Resampled(source, c.w, c.h, c.kernel)));
    }
}

TEST(Resample, KernelNames)
{
    EXPECT_EQ(KernelByName("Nearest Neighbor"), TResampleKernel::Box);
    EXPECT_EQ(KernelByName("Mitchell"), TResampleKernel::Mitchell);
    EXPECT_EQ(KernelByName("Hamming"), TResampleKernel::Hamming);
    EXPECT_EQ(KernelByName("Lanczos"), TResampleKernel::Lanczos);
    // An unknown name falls back to Lanczos, even though a Cubic kernel exists.
    EXPECT_EQ(KernelByName("bicubic"), TResampleKernel::Lanczos);
}

} // namespace
} // namespace pelk
