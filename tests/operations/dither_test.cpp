/*
 * Checks the operations that reduce a picture to black and white, to a few grey levels or to short
 * colour formats, with and without error diffusion. Small pictures have results worked out by
 * hand; larger ones are compared with a second way of computing them or with a rule each pixel
 * must obey. The diffusing black and white operations first turn the picture grey and then carry
 * their error in the red channel alone, so many checks treat red apart from green and blue. Each
 * operation changes its picture in place and is therefore run on a copy or a fresh picture.
 */
#include <gtest/gtest.h>


#include "operations/diffusion.h"
#include "operations/dither.h"
#include "operations/random.h"
#include "operations/highcolor.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

// Opaque white and black. Results with another alpha are written out through Grey or RGBAToColor
// instead.
constexpr TColor W = 0xFFFFFFFF, K = 0xFF000000;

// (10 + 20 + 32) / 3 is 20.67 and gives 20; 764 / 3 is 254.67 and gives 254. Rounding would give
// 21 and 255.
TEST(Dither, GrayAverageTruncatesAndKeepsAlpha)
{
    TQBitmap image = Picture(2, 1, {RGBAToColor(10, 20, 32, 7), RGBAToColor(255, 255, 254, 200)});
    GrayAverage(image);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {Grey(20, 7), Grey(254, 200)}));
}

// Results worked out by hand, shares and all.
TEST(Dither, SmallPicturesByHand)
{
    // A share is truncated as soon as it is added: 143.75 is stored as 143, and the error passed
    // on is 143 - 255 = -112. Pixels an operation does not visit stay grey and are not
    // thresholded, so a picture too small for the kernel may come back merely grey. Jarvis and
    // Stucki differ: they turn every pixel black or white, with 127 black and 128 white, even
    // where nothing can be diffused.
    const struct {
        const char* name;
        void (*operation)(TQBitmap&);
        TQBitmap picture;
        std::vector<TColor> want;
    } cases[] = {
        {"1 x 1 Floyd-Steinberg stays grey", BinaryFloydSteinberg, Flat(1, 1, RGBAToColor(90, 100, 110, 5)),
         {Grey(100, 5)}},
        {"3 x 3 threshold: white centre, grey frame", BinaryThreshold, Flat(3, 3, Grey(200)),
         {Grey(200), Grey(200), Grey(200), Grey(200), W, Grey(200), Grey(200), Grey(200), Grey(200)}},
        // (1,1): 100 -> 0, e 100: (2,1) 143.75, (0,2) 118.75, (1,2) 131.25, (2,2) 106.25.
        // (2,1): 143 -> 255, e -112: (3,1) 51, (1,2) 110, (2,2) 71, (3,2) 93.
        // Unvisited pixels keep grey in green and blue.
        {"4 x 3 Floyd-Steinberg", BinaryFloydSteinberg, Flat(4, 3, Grey(100)),
         {Grey(100), Grey(100), Grey(100), Grey(100),                                               //
          Grey(100), K, W, RGBAToColor(51, 100, 100, 255),                                          //
          RGBAToColor(118, 100, 100, 255), RGBAToColor(110, 100, 100, 255), RGBAToColor(71, 100, 100, 255),
          RGBAToColor(93, 100, 100, 255)}},
        {"Jarvis converts a 2-wide picture without diffusion", BinaryJarvis,
         Picture(2, 3, {Grey(127), Grey(128), Grey(0), Grey(255), Grey(130), Grey(100)}), {K, W, K, W, W, K}},
        {"Stucki likewise", BinaryStucki, Flat(2, 2, Grey(127)), {K, K, K, K}},
        {"Burkes visits no column of a 4-wide picture", BinaryBurkes, Flat(4, 3, RGBAToColor(1, 2, 3, 4)),
         std::vector<TColor>(12, Grey(2, 4))},
        {"Bayer on grey 85", BinaryBayer, Flat(4, 1, Grey(85)), {W, K, W, K}},
        {"Bayer: 170 is always white", BinaryBayer, Flat(4, 4, Grey(170)), std::vector<TColor>(16, W)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image = c.picture;
        c.operation(image);
        EXPECT_EQ(Pixels(image), c.want);
    }
}

// Floyd-Steinberg works on a grey plane with its taps written out; it must
// give the bytes of the kernel table's diffusion, which every other kernel
// takes: grey, then every pixel inside the frame quantised with its error
// spread into the red channel of its neighbours.
TEST(Dither, FloydSteinbergOnAPlaneMatchesTheKernelTable)
{
    // The fixed seed makes the same pictures on every run, so a failing size can be repeated.
    uint32_t seed = 99;
    // The comma first advances the seed and then returns its upper 24 bits, as the low bits of
    // such a generator vary least. A noise pixel built straight from this value has alpha 0; the
    // flat pictures draw their alpha from it instead.
    auto random = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    // 1 x 1, 2 x 5 and 4 x 2 have no pixel inside the frame, and 3 x 3 has exactly one. The long,
    // narrow sizes would show width and height being mixed up.
    const int sizes[][2] = {{1, 1}, {2, 5}, {3, 3}, {4, 2}, {3, 17}, {17, 3}, {31, 29}, {64, 40}};
    for (const auto& size : sizes)
        for (int flat = 0; flat < 2; ++flat) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (flat ? " flat" : " noise"));
            TQBitmap picture;
            picture.SetSize(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    picture.SetPixel(x, y, flat ? RGBAToColor(120, 128, 140, int(random() & 0xFF)) : TColor(random()));
            // The flat colour averages 388 / 3 = 129, just above the threshold of 128, so there
            // the pattern depends almost wholly on the diffused error.
            TQBitmap table = picture;
            GrayAverage(table);
            // The order matters: rows from the top, each from left to right. A pixel may be
            // quantised only after its upper and left neighbours have added their shares to it.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    // Read from red, as that is where the shares arrive; green and blue still hold
                    // the plain grey.
                    const int old = RedOf(table.GetPixel(x, y)), now = old >= 128 ? 255 : 0;
                    // Multiplying by 0x010101 copies the new value into all three channels, and
                    // the mask keeps the alpha.
                    table.SetPixel(x, y, (table.GetPixel(x, y) & 0xFF000000u) | TColor(now) * 0x010101u);
                    DiffuseRed(table, kFloydSteinberg, x, y, old - now);
                }
            BinaryFloydSteinberg(picture);
            EXPECT_EQ(Pixels(picture), Pixels(table));
        }
}

// On this 10 x 7 picture the margins of Burkes leave columns 2 to 7 and rows 1 to 5 to be visited.
// The colour (100, 90, 110) averages to 100, and its alpha of 33 must survive everywhere.
TEST(Dither, TwoLevelOperationsVisitTheirRange)
{
    // A picture of grey 100: visited pixels end black or white; the others
    // keep grey 100 in green and blue.
    const struct {
        const char* name;
        void (*operation)(TQBitmap&);
        int top, bottom, left, right; // rows and columns left out at each edge
    } cases[] = {
        {"Threshold", BinaryThreshold, 1, 1, 1, 1},       {"FloydSteinberg", BinaryFloydSteinberg, 1, 1, 1, 1},
        {"Burkes", BinaryBurkes, 1, 1, 2, 2},             {"Fan", BinaryFan, 1, 1, 2, 2},
        {"Atkinson", BinaryAtkinson, 1, 1, 2, 2},         {"Sierra2", BinarySierra2, 1, 1, 2, 2},
        {"Sierra2_4A", BinarySierra2_4A, 1, 1, 2, 2},     {"Sierra3", BinarySierra3, 1, 1, 2, 2},
        {"ShiauFan4", BinaryShiauFan4, 1, 1, 2, 2},       {"ShiauFan5", BinaryShiauFan5, 1, 1, 2, 2},
        {"Jarvis", BinaryJarvis, 0, 0, 0, 0},             {"Stucki", BinaryStucki, 0, 0, 0, 0},
        {"Bayer", BinaryBayer, 0, 0, 0, 0},               {"Halftone", BinaryHalftone, 0, 0, 0, 0},
        {"Random", BinaryRandom, 0, 0, 0, 0},
    };
    const int w = 10, h = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image = Flat(w, h, RGBAToColor(100, 90, 110, 33));
        c.operation(image);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColor p = image.GetPixel(x, y);
                const bool visited = y >= c.top && y < h - c.bottom && x >= c.left && x < w - c.right;
                EXPECT_EQ(AlphaOf(p), 33);
                if (visited) {
                    EXPECT_TRUE((p & 0xFFFFFF) == 0 || (p & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
                } else {
                    // 0x6464 is grey 100 in green and blue. Red is left out because an unvisited
                    // pixel may have received shares there.
                    EXPECT_EQ(p & 0xFFFF, 0x6464u) << x << "," << y;
                }
                if (y == 0 && !visited) {
                    // Error moves right and down only, and the first visited row is row 1, so in
                    // an unvisited top row even red must still be 100.
                    EXPECT_EQ(p, Grey(100, 33)) << "the top row never receives shares";
                }
            }
    }
}

TEST(Dither, HalftoneAndRandomThresholds)
{
    // Halftone's threshold lies in 105..155; the random one in 105..154.
    for (void (*operation)(TQBitmap&) : {BinaryHalftone, BinaryRandom}) {
        // One below the lowest threshold must give black everywhere. 155 must give white, and as
        // halftone's threshold can reach 155, a pixel equal to its threshold counts as white.
        TQBitmap dark = Flat(40, 40, Grey(104)), light = Flat(40, 40, Grey(155));
        operation(dark);
        operation(light);
        EXPECT_EQ(Pixels(dark), std::vector<TColor>(1600, K));
        EXPECT_EQ(Pixels(light), std::vector<TColor>(1600, W));
    }
    // The random thresholds come from the program's generator: a seed repeats them.
    auto randomised = [](uint64_t seed) {
        // Grey 130 lies inside the range of random thresholds, so each of the 4096 pixels can go
        // either way and the result shows the sequence drawn. Seeding comes right before the
        // operation, so that nothing else takes numbers in between.
        TQBitmap grey = Flat(64, 64, Grey(130));
        SeedRandom(seed);
        BinaryRandom(grey);
        return Pixels(grey);
    };
    EXPECT_EQ(randomised(7), randomised(7));
    EXPECT_NE(randomised(7), randomised(8));
    // At (0, 0) grey and threshold are both 130, which gives white; at (1, 1) the threshold is
    // higher and the pixel turns black.
    TQBitmap mid = Flat(2, 2, Grey(130));
    BinaryHalftone(mid); // (0, y) and (x, 0) have threshold 130
    EXPECT_EQ(mid.GetPixel(0, 0), W);
    EXPECT_EQ(mid.GetPixel(1, 1), K); // 25 x sin(1.919..) x sin(2.093..) + 130 = 150.7
}

// The step is 256 / levels and values are cut down to a multiple of it: with 4 levels, 255 becomes
// 192 and 63 becomes 0. With 256 levels the step is 1, which leaves only the grey average, such as
// 256 / 3 = 85. In the Floyd case just (1,1) differs from the plain cut: 60 alone gives 0, but 77
// after its shares gives 64.
TEST(Dither, GreyLevels)
{
    const TQBitmap picture = Picture(3, 2, {Grey(100), Grey(120), Grey(140), Grey(50), Grey(60), Grey(70)});
    const struct {
        const char* name;
        void (*operation)(TQBitmap&, int);
        int levels;
        TQBitmap picture;
        std::vector<int> want;
    } cases[] = {
        {"4 levels", GrayLevels, 4, Picture(4, 1, {Grey(255), Grey(63), Grey(64), Grey(191)}), {192, 0, 64, 128}},
        {"16 levels", GrayLevels, 16, Picture(3, 1, {Grey(255), Grey(15), Grey(16)}), {240, 0, 16}},
        {"128 levels", GrayLevels, 128, Picture(2, 1, {Grey(255), Grey(2)}), {254, 2}},
        {"256 levels: grey only", GrayLevels, 256, Picture(2, 1, {RGBAToColor(255, 0, 1, 255), Grey(77)}), {85, 77}},
        {"plain", GrayLevels, 4, picture, {64, 64, 128, 0, 0, 64}},
        // (1,0): 120 -> 64, e 56: (2,0) 164.5, (0,1) 60.5, (1,1) 77.5, (2,1) 73.5.
        // Column 0 and 2 and the last row are outside Floyd-Steinberg's range.
        {"Floyd", GrayLevelsFloyd, 4, picture, {64, 64, 128, 0, 64, 64}},
        {"Jarvis diffuses nothing in 3 x 2", GrayLevelsJarvis, 4, picture, {64, 64, 128, 0, 0, 64}},
        {"Stucki diffuses nothing in 3 x 2", GrayLevelsStucki, 4, picture, {64, 64, 128, 0, 0, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image = c.picture;
        c.operation(image, c.levels);
        EXPECT_EQ(Reds(image), c.want);
        // Comparing reds is not enough, as shares left in red would make it differ from green and
        // blue. Each pixel must be a true grey and opaque.
        for (TColor p : Pixels(image))
            EXPECT_EQ(p, Grey(RedOf(p)));
    }
    // No exact result is expected for the larger picture. With 16 levels the step is 16, so
    // whatever was diffused, every value must be a multiple of it.
    TQBitmap big = test::Ramp(30, 20);
    GrayLevelsStucki(big, 16);
    for (int r : Reds(big))
        EXPECT_EQ(r % 16, 0);
}

// The digits of the format number are the bits kept for red, green and blue. In 565, 0x9B keeps
// five bits and gives 0x98, and 0x5D keeps six and gives 0x5C. The dropped bits become 0 and are
// not filled from the upper ones, so white turns into 248 and 252, not 255.
TEST(HighColour, CutsEachChannel)
{
    const struct {
        int format;
        TColor white, sample; // white and (0x9B, 0x5D, 0x37) cut
    } cases[] = {
        {565, RGBAToColor(248, 252, 248, 255), RGBAToColor(0x98, 0x5C, 0x30, 255)},
        {232, RGBAToColor(192, 224, 192, 255), RGBAToColor(0x80, 0x40, 0x00, 255)},
        {233, RGBAToColor(192, 224, 224, 255), RGBAToColor(0x80, 0x40, 0x20, 255)},
        {444, RGBAToColor(240, 240, 240, 255), RGBAToColor(0x90, 0x50, 0x30, 255)},
        {555, RGBAToColor(248, 248, 248, 255), RGBAToColor(0x98, 0x58, 0x30, 255)},
        {888, RGBAToColor(248, 252, 248, 255), RGBAToColor(0x98, 0x5C, 0x30, 255)}, // any other: 565
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Odd and even sides, down to a single pixel. A flat picture must stay flat, because
        // without diffusion the position of a pixel plays no part.
        for (int side : {1, 2, 3, 5}) {
            TQBitmap white = Flat(side, side, W), sample = Flat(side, side, RGBAToColor(0x9B, 0x5D, 0x37, 255));
            HighColor(white, c.format);
            HighColor(sample, c.format);
            EXPECT_EQ(Pixels(white), std::vector<TColor>(size_t(side * side), c.white));
            EXPECT_EQ(Pixels(sample), std::vector<TColor>(size_t(side * side), c.sample));
        }
    }
}

TEST(HighColour, FloydSpreadsEachChannel)
{
    // Centre white, errors (7, 3, 7) in 565: (2,1) gets 7 x 7 / 16 = 3.06 of
    // red and blue, 1.31 of green; (1,2) gets 2.19 and 0.94.
    const TColor base = RGBAToColor(6, 2, 6, 9);
    // The base colour lies below one step in each channel (8, 4 and 8), so on its own it is cut to
    // 0. Red at (2,1) reaches 6 + 3.06, stored as 9 and cut to 8; at (1,2) it reaches 8. Green
    // gets to 3 at most and stays 0. The other neighbours receive too little to reach a step.
    TQBitmap image = Flat(3, 3, base);
    image.SetPixel(1, 1, RGBAToColor(255, 255, 255, 9));
    HighColorFloyd(image, 565);
    const TColor o = RGBAToColor(0, 0, 0, 9), e = RGBAToColor(8, 0, 8, 9);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {o, o, o, o, RGBAToColor(248, 252, 248, 9), e, o, e, o}));
    // Without diffusion the frame is only cut.
    TQBitmap plain = Flat(3, 3, base);
    // The same picture through the plain cut: just the centre keeps a colour, so the two extra
    // pixels above come from diffusion alone.
    plain.SetPixel(1, 1, RGBAToColor(255, 255, 255, 9));
    HighColor(plain, 565);
    EXPECT_EQ(Pixels(plain), (std::vector<TColor> {o, o, o, o, RGBAToColor(248, 252, 248, 9), o, o, o, o}));
}

} // namespace
} // namespace pelk
