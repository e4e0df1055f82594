#include <gtest/gtest.h>

#include "operations/diffusion.h"
#include "tests/operations/pictures.h"

namespace pelk {
namespace {

using namespace test;

// Each kernel's weights written out around the pixel X at column 3 of a 7 x 3
// window (rows y, y + 1, y + 2), and its range as the least x, the least
// distance of x from the right edge and of y from the bottom edge.
struct KernelCase {
    const char* name;
    const TKernel& kernel;
    int divisor;
    int grid[3][7]; // -1 marks X
    int left, right, below;
};

const KernelCase kKernels[] = {
    {"Floyd-Steinberg", kFloydSteinberg, 16, {{0, 0, 0, -1, 7, 0, 0}, {0, 0, 3, 5, 1, 0, 0}, {0}}, 1, 1, 1},
    {"Jarvis", kJarvis, 48, {{0, 0, 0, -1, 7, 5, 0}, {0, 3, 5, 7, 5, 3, 0}, {0, 1, 3, 5, 3, 1, 0}}, 2, 2, 2},
    {"Fan", kFan, 16, {{0, 0, 0, -1, 7, 0, 0}, {0, 1, 3, 5, 0, 0, 0}, {0}}, 2, 2, 1},
    {"Burkes", kBurkes, 32, {{0, 0, 0, -1, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0}}, 2, 2, 1},
    {"Stucki", kStucki, 42, {{0, 0, 0, -1, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0, 1, 2, 4, 2, 1, 0}}, 2, 2, 2},
    {"Atkinson", kAtkinson, 8, {{0, 0, 0, -1, 1, 1, 0}, {0, 0, 1, 1, 1, 0, 0}, {0, 0, 0, 1, 0, 0, 0}}, 1, 2, 2},
    {"Sierra2", kSierra2, 16, {{0, 0, 0, -1, 4, 3, 0}, {0, 1, 2, 3, 2, 1, 0}, {0}}, 2, 2, 1},
    {"Sierra2_4A", kSierra2_4A, 4, {{0, 0, 0, -1, 2, 0, 0}, {0, 0, 1, 1, 0, 0, 0}, {0}}, 1, 1, 1},
    {"Sierra3", kSierra3, 32, {{0, 0, 0, -1, 5, 3, 0}, {0, 2, 4, 5, 4, 2, 0}, {0, 0, 2, 3, 2, 0, 0}}, 2, 2, 2},
    {"ShiauFan4", kShiauFan4, 8, {{0, 0, 0, -1, 4, 0, 0}, {0, 1, 1, 2, 0, 0, 0}, {0}}, 2, 1, 1},
    {"ShiauFan5", kShiauFan5, 16, {{0, 0, 0, -1, 8, 0, 0}, {1, 1, 2, 4, 0, 0, 0}, {0}}, 3, 1, 1},
};

TEST(Diffusion, Shares)
{
    for (const KernelCase& c : kKernels) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kernel.Divisor, c.divisor);
        // An error of divisor x 2 adds twice each weight; -divisor takes it away.
        for (int error : {c.divisor * 2, -c.divisor}) {
            TQBitmap image = Flat(7, 3, Grey(100));
            SpreadError(image, c.kernel, 3, 0, error, 16);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 7; ++x) {
                    const int w = std::max(c.grid[y][x], 0), want = 100 + w * error / c.divisor;
                    EXPECT_EQ(image.GetPixel(x, y), RGBAToColor(want, 100, 100, 255)) << x << "," << y;
                }
        }
    }
}

TEST(Diffusion, Ranges)
{
    for (const KernelCase& c : kKernels) {
        SCOPED_TRACE(c.name);
        const int w = 9, h = 6;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                TQBitmap image = Flat(w, h, Grey(100));
                DiffuseRed(image, c.kernel, x, y, c.divisor);
                const bool inside = x >= c.left && x <= w - 1 - c.right && y <= h - 1 - c.below;
                EXPECT_EQ(Reds(image) != Reds(Flat(w, h, Grey(100))), inside) << x << "," << y;
            }
    }
}

// A share is error x weight / divisor as a real number added to the channel,
// the sum clamped to 0..255 and truncated, one share at a time.
TEST(Diffusion, SharesAreClampedAndTruncated)
{
    const struct {
        int red, error, shift;
        int right; // the channel of (x + 1, y) after 7/16 of the error
    } cases[] = {
        {100, 1, 16, 100},   // 100.4375
        {100, -1, 16, 99},   // 99.5625
        {100, -16, 16, 93},  // exactly 93
        {250, 100, 16, 255}, // clamped
        {5, -100, 16, 0},    // clamped
        {100, 37, 8, 116},   // green: 116.1875
        {100, -37, 0, 83},   // blue: 83.8125
    };
    for (const auto& c : cases) {
        TQBitmap image = Flat(3, 2, RGBAToColor(c.red, c.red, c.red, 9));
        SpreadError(image, kFloydSteinberg, 1, 0, c.error, c.shift);
        const TColor right = image.GetPixel(2, 0);
        EXPECT_EQ(int((right >> c.shift) & 0xFF), c.right) << c.red << " " << c.error;
        EXPECT_EQ(right & ~(0xFFu << c.shift), RGBAToColor(c.red, c.red, c.red, 9) & ~(0xFFu << c.shift));
    }
}

} // namespace
} // namespace pelk
