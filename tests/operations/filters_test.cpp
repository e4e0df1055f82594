#include <gtest/gtest.h>

#include <cstdlib>

#include "operations/filters.h"
#include "operations/operation_table.h"
#include "operations/random.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

TColor C(int r, int g, int b, int a = 255) { return RGBAToColor(r, g, b, a); }

// A 5 x 5 grey picture with a bright centre and a ridge; alpha differs from
// pixel to pixel and must come through every filter unchanged.
const int kGreys[25] = {10, 20, 30,  40, 50,  //
                        20, 40, 60,  80, 100, //
                        30, 60, 200, 60, 30,  //
                        40, 80, 60,  40, 20,  //
                        50, 100, 30, 20, 10};

int AlphaAt(int i) { return 255 - 7 * i; }

TQBitmap GreyPicture()
{
    std::vector<TColor> pixels;
    for (int i = 0; i < 25; ++i)
        pixels.push_back(Grey(kGreys[i], AlphaAt(i)));
    return Picture(5, 5, pixels);
}

TEST(Filters, KernelsOnAFiveByFivePicture)
{
    // Worked out with neighbours past the edge taken from the edge pixel.
    // clang-format off
    const struct {
        const char* name;
        int code, value;
        int want[25];
    } cases[] = {
        // 4.2 x centre - 0.8 x the four neighbours, truncated.
        {"Sharpen 20", 42, 20,
         {  0,   4,   6,   8,  18, //
            4,  40,   0, 128, 212, //
            6,   0, 255,   0,   0, //
            8, 128,   0,  40,   4, //
           18, 212,   0,   4,   0}},
        // The 1 2 1 blur, except where it moves a channel by more than 20.
        {"SmartBlur 20", 43, 20,
         { 15,  25,  37,  50,  59, //
           25,  46,  70,  71, 100, //
           37,  70, 200,  73,  48, //
           50,  71,  73,  46,  25, //
           59, 100,  48,  25,  15}},
        // The mean of the neighbours within 20 of the centre.
        {"IntelligentBlur 20", 44, 20,
         { 15,  20,  31,  40,  46, //
           20,  33,  60,  80, 100, //
           31,  60, 200,  60,  28, //
           40,  80,  60,  33,  20, //
           46, 100,  28,  20,  15}},
        // 3 x the picture - 2 x that mean.
        {"IntelligentSharpen 20", 108, 20,
         {  0,  20,  28,  40,  58, //
           20,  54,  60,  80, 100, //
           28,  60, 200,  60,  34, //
           40,  80,  60,  54,  20, //
           58, 100,  34,  20,   0}},
        {"FindEdges", 75, 0,
         { 20,  20,  30,  40,  40, //
           20,   0, 110,   0,   0, //
           30, 110,   0, 110,  90, //
           40,   0, 110,   0,  20, //
           40,   0,  90,  20,  20}},
        {"EnhanceEdges", 74, 0,
         {  0,  10,  10,  10,  10, //
            0,  20,  20,  20,  20, //
            0,  30, 140,   0,   0, //
            0,  40,   0,   0,   0, //
            0,  50,   0,   0,   0}},
        {"Emboss", 76, 0,
         { 90, 160, 200, 240, 230, //
          160, 255, 255, 140,  80, //
          200, 255, 200,   0,   0, //
          240, 140,   0,   0,   0, //
          230,  80,   0,   0,   0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image = GreyPicture();
        FindOperation(c.code)(image, {c.value, "", 0});
        std::vector<TColor> want;
        for (int i = 0; i < 25; ++i)
            want.push_back(Grey(c.want[i], AlphaAt(i)));
        EXPECT_EQ(Pixels(image), want);
    }
}

TEST(Filters, NeighbourhoodEdgeCases)
{
    const TQBitmap ramp = Ramp(9, 7, true);
    TQBitmap image = ramp;
    Sharpen(image, 0);
    ExpectSamePixels(image, ramp); // no frame, alpha kept

    image = Flat(4, 3, C(90, 50, 10, 200));
    FindEdges(image);
    EXPECT_EQ(Pixels(image), std::vector<TColor>(12, C(0, 0, 0, 200)));

    // Threshold 0: no neighbour differs from red's centre by less than 0,
    // while green and blue still smooth with 20.
    image = Picture(3, 1, {C(10, 10, 10), C(20, 20, 20), C(30, 30, 30)});
    IntelligentBlur(image, 0);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {C(10, 13, 13), C(20, 20, 20), C(30, 26, 26)}));

    // Any 3 x 3 kernel: a sum of 0 divides by 1, and sums are truncated
    // toward zero before they are limited.
    image = Picture(3, 1, {Grey(0), Grey(7), Grey(100)});
    EXPECT_EQ(Pixels(Convolve3x3(image, {{0, 0, 0, 0, 1, 1, 0, 0, 0}})), // (c + right) / 2
              (std::vector<TColor> {Grey(3), Grey(53), Grey(100)}));
}

TEST(Filters, Undither)
{
    const TColor K = C(0, 0, 0), W = C(255, 255, 255), M = C(127, 127, 127);
    const struct {
        const char* name;
        int w, h;
        std::vector<TColor> picture, want;
    } cases[] = {
        {"2 x 2 checkerboard", 2, 2, {K, W, W, K}, {M, M, M, M}},
        {"3 x 3 checkerboard", 3, 3, {K, W, K, W, K, W, K, W, K}, std::vector<TColor>(9, M)},
        {"not a checkerboard", 2, 2, {K, W, K, W}, {K, W, K, W}},
        {"one colour", 2, 2, {K, K, K, K}, {K, K, K, K}},
        // Only the bottom-right window matches; the rest stays.
        {"one window of four", 3, 3, {W, W, W, W, K, W, W, W, K}, {W, W, W, W, M, M, W, M, M}},
        // Alpha is averaged like the colours: a transparent checkerboard
        // stays transparent.
        {"transparent", 2, 2, {0x00000000, 0x00FFFFFF, 0x00FFFFFF, 0x00000000}, std::vector<TColor>(4, 0x007F7F7F)},
        {"half transparent", 2, 1, {K, W}, {K, W}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image = Picture(c.w, c.h, c.picture);
        Undither(image);
        EXPECT_EQ(Pixels(image), c.want);
    }
}

TEST(Filters, EnhanceText)
{
    // 20 x 20: the second block covers columns 16..31, and columns 20..31
    // repeat column 19. Columns 16..18 are 100 and column 19 is 60: the
    // block's mean is (3 x 100 + 13 x 60) / 16 = 67.5, so 60 is above
    // 57.5 and turns white.
    TQBitmap image;
    image.SetSize(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.SetPixel(x, y, x < 16 ? Grey(x < 8 ? 0 : 255, 99) : Grey(x < 19 ? 100 : 60, 99));
    EnhanceText(image);
    for (int y : {0, 15, 16, 19})
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.GetPixel(x, y), Grey(x < 8 ? 0 : 255, 99)) << x << ", " << y;
}

TEST(Filters, BlurPlans)
{
    const struct {
        int radius, passes, box;
    } blur[] = {{0, 0, 0},   {1, 1, 1},   {3, 3, 1},    {4, 4, 1},   {5, 3, 2},
                {10, 3, 3}, {20, 3, 6}, {100, 3, 30}, {999, 3, 77}};
    for (const auto& b : blur) {
        const TBoxPlan plan = BlurPlan(b.radius);
        EXPECT_EQ(plan.Passes, b.passes) << b.radius;
        EXPECT_EQ(plan.Radius, b.box) << b.radius;
    }
    const struct {
        int radius, passes, box;
    } unsharp[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {20, 3, 6}, {100, 3, 31}};
    for (const auto& u : unsharp) {
        const TBoxPlan plan = UnsharpPlan(u.radius);
        EXPECT_EQ(plan.Passes, u.passes) << u.radius;
        EXPECT_EQ(plan.Radius, u.box) << u.radius;
    }
}

TEST(Filters, Blur)
{
    // Three passes of radius 1 on an impulse: 85 85 85, then 28 57 85 57 28,
    // then 14 28 57 66 57 28 14 (boxes shorter at the edges, means rounded).
    const std::vector<TColor> impulse = {Grey(0), Grey(0), Grey(0), Grey(255), Grey(0), Grey(0), Grey(0)};
    TQBitmap image = Picture(7, 1, impulse);
    Blur(image, 3);
    EXPECT_EQ(Reds(image), (std::vector<int> {14, 28, 57, 66, 57, 28, 14}));
    image = Picture(1, 7, impulse); // the same down a column
    Blur(image, 3);
    EXPECT_EQ(Reds(image), (std::vector<int> {14, 28, 57, 66, 57, 28, 14}));
    // In two directions: the middle row becomes 14 .. 66 .. 14 first, then
    // each column spreads its value the same way: 66 gives 22, then 7 15 22
    // 15 7, then 4 7 15 17 15 7 4.
    image = Flat(7, 7, Grey(0));
    image.SetPixel(3, 3, Grey(255));
    Blur(image, 3);
    std::vector<int> middle;
    for (int y = 0; y < 7; ++y)
        middle.push_back(RedOf(image.GetPixel(3, y)));
    EXPECT_EQ(middle, (std::vector<int> {4, 7, 15, 17, 15, 7, 4}));

    const TQBitmap ramp = Ramp(12, 9, true);
    image = ramp;
    Blur(image, 0);
    ExpectSamePixels(image, ramp);

    const TColor flat = C(201, 7, 99);
    image = Flat(31, 17, flat);
    Blur(image, 50);
    EXPECT_EQ(Pixels(image), std::vector<TColor>(31 * 17, flat));

    // A white dot on transparent black spreads as white of falling alpha,
    // never as grey: the colours are weighted by alpha.
    image = Flat(15, 15, 0);
    image.SetPixel(7, 7, C(255, 255, 255));
    Blur(image, 10);
    int seen = 0;
    for (TColor c : Pixels(image))
        if (AlphaOf(c) > 0) {
            ++seen;
            EXPECT_EQ(c & 0xFFFFFF, 0xFFFFFFu);
        }
    EXPECT_GT(seen, 25);
    EXPECT_LT(AlphaOf(image.GetPixel(7, 7)), 255);
}

TEST(Filters, UnsharpMask)
{
    const TQBitmap ramp = Ramp(12, 9, true);
    TQBitmap image = ramp;
    UnsharpMask(image, 0);
    ExpectSamePixels(image, ramp);

    // A step from 100 to 200 overshoots on both sides and stays flat far
    // from it; alpha stays.
    std::vector<TColor> step;
    for (int x = 0; x < 40; ++x)
        step.push_back(Grey(x < 20 ? 100 : 200, 180));
    image = Picture(40, 1, step);
    UnsharpMask(image, 5);
    EXPECT_LT(RedOf(image.GetPixel(19, 0)), 100);
    EXPECT_GT(RedOf(image.GetPixel(20, 0)), 200);
    EXPECT_EQ(image.GetPixel(0, 0), Grey(100, 180));
    EXPECT_EQ(image.GetPixel(39, 0), Grey(200, 180));
}

// How many of the picture's pixels each change made, by kind.
struct TCounts {
    int lighter = 0, darker = 0, white = 0, black = 0, other = 0;
};

TCounts Count(const TQBitmap& image, TColor base)
{
    TCounts n;
    for (TColor c : Pixels(image)) {
        EXPECT_EQ(AlphaOf(c), AlphaOf(base));
        const int d = RedOf(c) - RedOf(base);
        if (c == base)
            continue;
        if ((c & 0xFFFFFF) == 0xFFFFFF)
            ++n.white;
        else if ((c & 0xFFFFFF) == 0)
            ++n.black;
        else if (d == 15)
            ++n.lighter;
        else if (d == -15)
            ++n.darker;
        else
            ++n.other;
    }
    return n;
}

TEST(Filters, NoiseRepeatsWithASeed)
{
    const TQBitmap grey = Flat(300, 200, Grey(128, 77));
    for (int code : {72, 73, 78}) {
        SCOPED_TRACE(code);
        auto noisy = [&](uint64_t seed) {
            SeedRandom(seed);
            TQBitmap image = grey;
            FindOperation(code)(image, {60, "", 0});
            return Pixels(image);
        };
        EXPECT_EQ(noisy(7), noisy(7));
        EXPECT_NE(noisy(7), noisy(8));
    }
}

TEST(Filters, NoiseChangesItsShare)
{
    const TColor base = Grey(128, 77);
    const double pixels = 300 * 200;
    SeedRandom(1);
    TQBitmap image = Flat(300, 200, base);
    AddNoise(image, 100); // 50 of 256 lighter, 50 darker
    TCounts n = Count(image, base);
    EXPECT_NEAR(n.lighter / pixels, 50 / 256.0, 0.01);
    EXPECT_NEAR(n.darker / pixels, 50 / 256.0, 0.01);
    EXPECT_EQ(n.other + n.white + n.black, 0);

    image = Flat(300, 200, base);
    AddSaltPepper(image, 30); // 15 of 256 white, 15 black
    n = Count(image, base);
    EXPECT_NEAR(n.white / pixels, 15 / 256.0, 0.005);
    EXPECT_NEAR(n.black / pixels, 15 / 256.0, 0.005);
    EXPECT_EQ(n.other + n.lighter + n.darker, 0);

    // Film grain 30: every channel moves by -15..14, each value about as
    // often; 0 changes nothing.
    image = Flat(300, 200, base);
    AddFilmGrain(image, 30);
    std::vector<int> moves(30);
    for (TColor c : Pixels(image))
        for (int v : {RedOf(c), GreenOf(c), BlueOf(c)}) {
            ASSERT_GE(v - 128, -15);
            ASSERT_LE(v - 128, 14);
            ++moves[size_t(v - 128 + 15)];
        }
    for (int m : moves)
        EXPECT_NEAR(m / (3 * pixels), 1 / 30.0, 0.005);
    image = Flat(30, 20, base);
    AddFilmGrain(image, 0);
    AddNoise(image, 0);
    AddSaltPepper(image, 0);
    EXPECT_EQ(Pixels(image), std::vector<TColor>(600, base));
}

TEST(Filters, ProgramGenerator)
{
    // A seed fixes the keys, and a key and row fix the row's draws.
    SeedRandom(42);
    const uint64_t first = RandomKey(), second = RandomKey();
    SeedRandom(42);
    EXPECT_EQ(RandomKey(), first);
    EXPECT_EQ(RandomKey(), second);
    EXPECT_NE(first, second);

    TRandomRow a(first, 3), b(first, 3), other(first, 4);
    int same = 0;
    for (int i = 0; i < 1000; ++i) {
        const int v = a.Below(10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        ASSERT_EQ(b.Below(10), v);
        same += other.Below(10) == v;
    }
    EXPECT_LT(same, 200) << "rows draw apart";
    EXPECT_EQ(a.Below(0), 0);
    EXPECT_EQ(a.Below(-3), 0);
}

} // namespace
} // namespace pelk
