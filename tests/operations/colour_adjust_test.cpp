/*
 * Runs colour operations on single pixels and tiny pictures whose results can be worked out by
 * hand. Most cases go through ByRow, which looks the operation up by its code, so they check the
 * table's row as well as the arithmetic behind it. InvertColors, ParseColorText and
 * ReplacePixelColor are also called directly. Many inputs have an odd alpha such as 77 or 9, which
 * shows whether an operation carries it through.
 */
#include <gtest/gtest.h>

#include "operations/colour_adjust.h"
#include "operations/operation_table.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

TColor C(int r, int g, int b, int a = 255) { return RGBAToColor(r, g, b, a); }

// The operation's row run on one pixel, the way the dispatch runs it.
TColor ByRow(int code, int value, TColor pixel)
{
    // One pixel is enough for these operations, as each result depends on that pixel alone. The
    // code must have a row in the table, because the function found is called without a check.
    TQBitmap image = Flat(1, 1, pixel);
    FindOperation(code)(image, {value, "", 0});
    return image.GetPixel(0, 0);
}

// The contrast factor is 1 at amount 0, falls to 0 at -100 and rises by 1 for every 20 above zero,
// so 30 gives 2.5 and 100 gives 6. At 30, channel 77 becomes 192.5 - 191.25 = 1.25, stored as 1,
// while 76 falls below zero and is clamped to 0. Brightness clamps too: 250 + 26 ends at 255.
TEST(ColourAdjust, AmountsOnKnownPixels)
{
    const TColor blue = C(0, 0, 255, 77), mixed = C(100, 0, 250, 9);
    const struct {
        const char* name;
        int code, amount;
        TColor pixel, want;
    } cases[] = {
        // Sepia: grey (0 + 0 + 255) div 3 = 85; red + 2a, green + a.
        {"Sepia 20", 3, 20, blue, C(125, 105, 85, 77)},
        {"Sepia 30", 3, 30, blue, C(145, 115, 85, 77)},
        {"Sepia 40", 3, 40, blue, C(165, 125, 85, 77)},
        {"Sepia 40 on white", 3, 40, C(255, 255, 255), C(255, 255, 255)},
        // Brightness: amount x 2.55 rounded, halves to even.
        {"Brightness -100", 15, -100, mixed, C(0, 0, 0, 9)},
        {"Brightness 0", 15, 0, mixed, mixed},
        {"Brightness 10", 15, 10, mixed, C(126, 26, 255, 9)}, // 25.5 gives 26
        {"Brightness 30", 15, 30, mixed, C(176, 76, 255, 9)}, // 76.5 gives 76
        {"Brightness 100", 15, 100, mixed, C(255, 255, 255, 9)},
        // Contrast: ((i / 255 - 0.5) x factor + 0.5) x 255, rounded.
        {"Contrast -100", 4, -100, C(0, 100, 255, 3), C(128, 128, 128, 3)}, // 127.5 to the even 128
        {"Contrast -50", 4, -50, C(0, 100, 255), C(64, 114, 191)},          // factor 0.5: i / 2 + 63.75
        {"Contrast 0", 4, 0, C(0, 100, 255), C(0, 100, 255)},
        {"Contrast 30", 4, 30, C(76, 77, 100), C(0, 1, 59)},    // factor 2.5: 2.5 i - 191.25
        {"Contrast 100", 4, 100, C(0, 100, 200), C(0, 0, 255)}, // factor 6
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByRow(c.code, c.amount, c.pixel), c.want) << c.name;
}

// These operations take no amount, so ByRow gets 0. EnhanceColors works on hue, saturation and
// value in percent: red's value of 95 turns back into 0.95 x 255 = 242.25, stored as 242.
TEST(ColourAdjust, FixedOperationsOnKnownPixels)
{
    const struct {
        const char* name;
        int code;
        TColor pixel, want;
    } cases[] = {
        {"InvertColors", 7, C(1, 2, 3, 40), C(254, 253, 252, 40)},
        // 128: value 128 x 100 div 255 = 50 stays 50, and 0.5 x 255 = 127.5
        // rounds to the even 128.
        {"EnhanceColors grey", 21, C(128, 128, 128, 60), C(128, 128, 128, 60)},
        // Red: saturation 100 stays, value 100 becomes 95.45 -> 95.
        {"EnhanceColors red", 21, C(255, 0, 0), C(242, 0, 0)},
        // Hue 20, saturation 75 -> 100, value 78 -> 75: (191.25, 63.75, 0).
        {"EnhanceColors orange", 21, C(200, 100, 50), C(191, 64, 0)},
        // Value 0 stretches to 5: black lifts to 12.75 -> 13.
        {"EnhanceColors black", 21, C(0, 0, 0, 5), C(13, 13, 13, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByRow(c.code, 0, c.pixel), c.want) << c.name;

    const TQBitmap ramp = Ramp(16, 9, true);
    TQBitmap image = ramp;
    // Inverting twice must restore every pixel, since 255 - (255 - v) is v. This run covers a
    // whole picture, where the cases above use one pixel.
    InvertColors(image);
    InvertColors(image);
    ExpectSamePixels(image, ramp);
}

// The letters name the source of the new red, green and blue in that order: BRG takes red from
// blue, green from red and blue from green, so (1, 2, 3) becomes (3, 1, 2). An extraction copies
// one channel into all three and makes the pixel opaque, even when alpha itself is extracted.
TEST(ColourAdjust, ChannelSwapsAndExtraction)
{
    // Every channel of the pixel differs: red 1, green 2, blue 3, alpha 4.
    const TColor pixel = C(1, 2, 3, 4);
    const struct {
        const char* name;
        int code;
        TColor pixel, want;
    } cases[] = {
        {"RBG", 16, pixel, C(1, 3, 2, 4)},
        {"BGR", 17, pixel, C(3, 2, 1, 4)},
        {"BRG", 18, pixel, C(3, 1, 2, 4)},
        {"GRB", 19, pixel, C(2, 1, 3, 4)},
        {"GBR", 20, pixel, C(2, 3, 1, 4)},
        {"Red", 63, pixel, C(1, 1, 1)},
        {"Green", 64, pixel, C(2, 2, 2)},
        {"Blue", 65, pixel, C(3, 3, 3)},
        {"Alpha", 66, pixel, C(4, 4, 4)},
        {"Alpha of a transparent pixel", 66, C(9, 9, 9, 0), C(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByRow(c.code, 0, c.pixel), c.want) << c.name;
}

// Parsed colours have alpha 0. Numbers are clamped to 0..255, so 300 gives 255 and -5 gives 0; a
// part that is missing or not a number counts as 0 and the other parts still hold. Hex digits may
// be in either case, with blanks around them, but one bad digit makes the whole result 0.
TEST(ColourAdjust, ColourTexts)
{
    const struct {
        const char* text;
        TColor colour;
    } cases[] = {
        {"(10, 20, 300)", C(10, 20, 255, 0)},
        {"#FF8000", C(255, 128, 0, 0)},
        {"  #ff8000  ", C(255, 128, 0, 0)},
        {"#zz8000", 0},
        {"255, 255, 255", C(255, 255, 255, 0)},
        {"1,2", C(1, 2, 0, 0)},
        {"", 0},
        {"-5, 7, 1234567890123", C(0, 7, 255, 0)}, // blue: nine digits, above 255
        {"a, 7, 8", C(0, 7, 8, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.colour) << c.text;
}

TEST(ColourAdjust, ReplacePixel)
{
    // The replacement comes from ParseColorText and so has alpha 0, which is why replaced pixels
    // are expected to turn transparent.
    const TColor find = C(100, 100, 100), by = ParseColorText("255, 255, 255");
    const TQBitmap picture = Picture(5, 1, {C(100, 100, 100), C(100, 100, 100, 0), C(110, 90, 100), C(111, 100, 100),
                                            C(0, 0, 0)});
    const struct {
        int threshold;
        std::vector<TColor> want;
    } cases[] = {
        // Alpha is not compared; a replaced pixel takes alpha 0.
        {0, {by, by, C(110, 90, 100), C(111, 100, 100), C(0, 0, 0)}},
        {10, {by, by, by, C(111, 100, 100), C(0, 0, 0)}},
        {255, {by, by, by, by, by}},
    };
    // The threshold applies to each channel on its own and includes its limit. At 10, (110, 90,
    // 100) is replaced although two channels differ by 10 each, while (111, 100, 100) stays
    // because of a single difference of 11. At 255 everything matches.
    for (const auto& c : cases) {
        // The replacement works in place, so each threshold starts from a new copy.
        TQBitmap image = picture;
        ReplacePixelColor(image, find, by, c.threshold);
        EXPECT_EQ(Pixels(image), c.want) << c.threshold;
    }
}

} // namespace
} // namespace pelk
