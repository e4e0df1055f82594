#include <gtest/gtest.h>

#include <random>
#include <set>

#include "operations/quantize.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

constexpr TColor Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

TEST(Octree, Palettes)
{
    const struct {
        const char* name;
        TQBitmap picture;
        int max;
        std::vector<TColor> want;
    } cases[] = {
        // Leaves depth first, children by index 4 x red bit + 2 x green bit + blue bit.
        {"few colours in tree order", Picture(5, 1, {White, Red, Green, Blue, Black}), 16,
         {Black, Blue, Green, Red, White}},
        {"repeated colours count once", Picture(4, 1, {Red, Red, Blue, Red}), 4, {Blue, Red}},
        // The fourth colour makes four leaves: the newest level-7 node (white's
        // and 0xFEFFFF's parent) merges them into their mean, 254.5 down to 254.
        {"the newest node is reduced first", Picture(4, 1, {Black, 0xFF000001, White, 0xFFFFFFFE}), 3,
         {Black, 0xFF000001, 0xFFFFFFFE}},
        {"one colour", Flat(3, 3, 0x80123456), 2, {0xFF123456}},
        // Five octants for four colours: rather than one colour for all, the
        // closest pair (black and blue, lowest first among equals) merges.
        {"fewer colours than octants", Picture(5, 1, {White, Red, Green, Blue, Black}), 4,
         {0xFF00007F, Green, Red, White}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OctreePalette(c.picture, c.max), c.want);
    }
    // Many colours never give more leaves than asked.
    for (int max : {2, 4, 16, 64, 128, 236})
        EXPECT_LE(OctreePalette(test::Ramp(64, 64), max).size(), size_t(max));
}

TEST(Quantize, FewColoursComeBackOpaque)
{
    const TQBitmap picture = Picture(4, 2, {0x10FF0000, 0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF0000FF, 0xFFFFFFFF,
                                            0xFFFFFFFF, 0x7F00FF00});
    for (int bits : {2, 4, 8})
        for (bool dither : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, dither " << dither);
            TQBitmap image = picture;
            QuantizeColors(image, bits, dither);
            std::vector<TColor> want = Pixels(picture);
            for (TColor& c : want)
                c |= 0xFF000000u;
            EXPECT_EQ(Pixels(image), want);
        }
}

TEST(Quantize, ManyColoursFitThePalette)
{
    const TQBitmap ramp = Ramp(64, 48);
    for (int bits : {2, 4, 6, 7, 8})
        for (bool dither : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, dither " << dither);
            const TIndexedPicture q = QuantizePicture(ramp, bits, dither);
            ASSERT_LE(q.Palette.Colours.size(), size_t(1) << bits);
            std::set<TColor> used;
            for (uint8_t i : q.Indices) {
                ASSERT_LT(i, q.Palette.Colours.size());
                ASSERT_TRUE(q.Palette.Taken[i]);
                used.insert(q.Palette.Colours[i]);
            }
            EXPECT_GT(used.size(), (size_t(1) << bits) / 4);
        }
}

TEST(Quantize, TheFullPaletteHasTheStaticColours)
{
    const TIndexedPicture q = QuantizePicture(Picture(3, 1, {0xFF102030, 0xFF405060, 0xFF102030}), 8, false);
    ASSERT_EQ(q.Palette.Colours.size(), 256u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(q.Palette.Colours[size_t(i)], kStaticColours[i]);
        EXPECT_EQ(q.Palette.Colours[size_t(246 + i)], kStaticColours[10 + i]);
    }
    EXPECT_EQ(kStaticColours[9], 0xFFA6CAF0u);  // sky blue
    EXPECT_EQ(kStaticColours[10], 0xFFFFFBF0u); // cream
    EXPECT_EQ(q.Palette.Colours[10], 0xFF102030u);
    EXPECT_EQ(q.Palette.Colours[11], 0xFF405060u);
    EXPECT_EQ(std::count(q.Palette.Taken.begin(), q.Palette.Taken.end(), true), 22);
    EXPECT_EQ(q.Indices, (std::vector<uint8_t> {10, 11, 10}));
    // A static colour of the picture maps onto the lower place.
    const TIndexedPicture grey = QuantizePicture(Flat(2, 2, 0xFF808080), 8, false);
    EXPECT_EQ(grey.Indices, std::vector<uint8_t>(4, 10));
}

// The cell search gives exactly the brute-force nearest, lowest index first.
TEST(Quantize, NearestMatchIsExact)
{
    std::mt19937 random(5);
    TPalette palette;
    for (int i = 0; i < 200; ++i) {
        palette.Colours.push_back(0xFF000000u | (random() & 0xF0F0F0)); // repeats on purpose
        palette.Taken.push_back(i % 7 != 3);
    }
    TQBitmap picture;
    picture.SetSize(300, 200);
    for (int64_t i = 0; i < picture.PixelCount(); ++i)
        picture.Data()[i] = random();
    const TIndexedPicture q = MapToPalette(picture, palette, TMatch::Nearest, false);
    for (int64_t i = 0; i < picture.PixelCount(); ++i) {
        const TColor c = picture.Data()[i];
        int best = 1 << 30, index = -1;
        for (size_t k = 0; k < palette.Colours.size(); ++k) {
            const TColor p = palette.Colours[k];
            const int dr = RedOf(c) - RedOf(p), dg = GreenOf(c) - GreenOf(p), db = BlueOf(c) - BlueOf(p);
            if (palette.Taken[k] && dr * dr + dg * dg + db * db < best)
                best = dr * dr + dg * dg + db * db, index = int(k);
        }
        ASSERT_EQ(q.Indices[size_t(i)], index) << i;
    }
}

TEST(Quantize, OctreeMatchRemembersEachCell)
{
    const TPalette palette {{Black, 0xFF060000, 0xFF000006}, {true, true, true}};
    // (5,0,0) is nearest to entry 1; (1,0,0) lies in the same 8 x 8 x 8 cell
    // and takes entry 1 too. (0,0,9) is in another cell: entry 2 by the sum
    // of differences (3 against 9); (3,16,3) is 22 from all three and takes the lowest index.
    const TQBitmap picture = Picture(5, 1, {0xFF050000, 0xFF010000, 0xFF000009, 0xFF000808, 0xFF031003});
    EXPECT_EQ(MapToPalette(picture, palette, TMatch::Octree, false).Indices, (std::vector<uint8_t> {1, 1, 2, 2, 0}));
    EXPECT_EQ(MapToPalette(Picture(1, 1, {0xFF010000}), palette, TMatch::Octree, false).Indices,
              (std::vector<uint8_t> {0}));
}

TEST(Quantize, SerpentineFloydSteinberg)
{
    // Grey 100 onto black and white. Row 0 left to right: 100 -> black (e 100);
    // 100 + (700 + 8) div 16 = 144 -> white (e -111); 100 + (-777 + 8) div 16
    // = 52 -> black. Row 1 right to left: pending 149 gives 109 -> black;
    // pending 464 gives 129 -> white; pending -715 gives 56 -> black.
    const TPalette bw {{Black, White}, {true, true}};
    EXPECT_EQ(MapToPalette(Flat(3, 2, Grey(100)), bw, TMatch::Nearest, true).Indices,
              (std::vector<uint8_t> {0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(MapToPalette(Flat(3, 2, Grey(100)), bw, TMatch::Nearest, false).Indices, std::vector<uint8_t>(6, 0));
    // Diffusion keeps the mean: a grey of 64 comes out a quarter white.
    const TIndexedPicture q = MapToPalette(Flat(64, 64, Grey(64)), bw, TMatch::Nearest, true);
    EXPECT_NEAR(std::count(q.Indices.begin(), q.Indices.end(), 1), 64 * 64 / 4, 40);
}

TEST(Quantize, EmptyPalettesAndPictures)
{
    const TIndexedPicture none = MapToPalette(Flat(2, 1, Red), TPalette {}, TMatch::Nearest, true);
    EXPECT_EQ(none.Indices, (std::vector<uint8_t> {0, 0}));
    EXPECT_EQ(none.Palette.Colours, (std::vector<TColor> {Black}));
    TQBitmap empty;
    empty.SetSize(0, 0);
    QuantizeColors(empty, 8, true);
    EXPECT_EQ(empty.PixelCount(), 0);
}

} // namespace
} // namespace pelk
