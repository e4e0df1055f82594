/*
 * Checks the helpers for bit fields, text parsing, colour conversion and the conversion of whole
 * pixel rows. The first tests compare single calls with literal results. The row test instead
 * compares the bulk converters with RGBAToColor applied pixel by pixel, then converts back and
 * expects the starting bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/decode.h"

namespace pelk {
namespace {

TEST(Bits, FieldsAndWidths)
{
    EXPECT_EQ(Bits(0xB4, 2, 3), 5u);
    EXPECT_EQ(Bits(0xFFFFFFFF, 0, 0), 0u);
    // The whole word shifted right by 4 is expected; cut to 16 bits it would be 0x4567.
    EXPECT_EQ(Bits(0x12345678, 4, 16), 0x1234567u);
    EXPECT_EQ(Bits(0x80, 39, 1), 1u); // only the low five bits of the shift count
    EXPECT_EQ(SwapLong(0x11223344), 0x44332211u);
}

TEST(Bits, WidenedToEightBits)
{
    // Top bits repeated below: both ends of the range are kept exactly.
    const struct {
        uint32_t value;
        int bits;
        uint32_t wide;
    } rows[] = {{0, 5, 0},    {31, 5, 255}, {16, 5, 132}, {1, 5, 8},
                {63, 6, 255}, {32, 6, 130}, {15, 4, 255}, {200, 8, 200}};
    // 16 in five bits is 10000; its top three bits go below it, giving 10000100 or 132. Eight bits
    // need no filling, so 200 stays.
    for (const auto& r : rows)
        EXPECT_EQ(WidenBits(r.value, r.bits), r.wide) << r.value << " of " << r.bits << " bits";
}

TEST(Strings, NumbersAndSearch)
{
    struct {
        const char* in;
        int32_t value;
    } ints[] = {{"42", 42}, {"  -7", -7}, {"+3", 3}, {"12a", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& c : ints)
        EXPECT_EQ(StrToIntDef0(c.in), c.value) << c.in;
    EXPECT_EQ(HexToInt("ff"), 255u);
    EXPECT_EQ(HexToInt("0x1"), 0u);
    int64_t p = 0;
    // Positions count from 1: K is 1, so LUE starts at 7.
    EXPECT_TRUE(FindText("LUE", "KEY=VALUE", p));
    EXPECT_EQ(p, 7);
    EXPECT_EQ(FindTextFrom("E", "KEY=VALUE", 3), 9);
    EXPECT_EQ(CopyTail("KEY=VALUE", 4), "=VALU");
    EXPECT_EQ(TrimChars("\"a\"b\"", "\""), "a\"b");
    EXPECT_EQ(Translate("abc", "ab", "bx"), "xxc"); // a later pair sees the earlier result
    EXPECT_EQ(PadLeft("7", 3, "0"), "007");
}

TEST(ColourSpaces, KnownValues)
{
    EXPECT_EQ(YCbCrToColor(128, 128, 128), 0xFF808080u);
    // Red is 255 + 1.402 * 127, far over 255, and is clamped; green is 255 - 0.714 * 127, about
    // 164.
    EXPECT_EQ(YCbCrToColor(255, 128, 255), RGBAToColor(255, 164, 255, 255));
    int r, g, b;
    CMYKToRGB(255, 255, 255, 255, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{255, 255, 255}));
    // Ink values are inverted, 255 being none, so K at 0 gives black although the other three
    // differ.
    CMYKToRGB(12, 200, 99, 0, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 0}));
    LabToRGB(255, 128, 128, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{255, 255, 255}));
    LabToRGB(0, 128, 128, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0, 0, 0}));
    // Halves go to the even neighbour, so 2.5 rounds down and 3.5 rounds up.
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(3.5), 4);
}

TEST(Decode, PixelRowsBothWays)
{
    // Every length up to a few vector steps, so that the tails are covered.
    for (int n = 0; n <= 41; ++n) {
        std::vector<uint8_t> bytes(static_cast<size_t>(n) * 3);
        // 37 is odd, so values repeat only after 256 bytes; the longest row has 123, and a shifted
        // or swapped channel shows.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + 11);
        std::vector<TColor> rgb(static_cast<size_t>(n)), bgr(static_cast<size_t>(n));
        std::vector<TColor> grey(static_cast<size_t>(n) + 1, 0x12345678u);
        RgbToColors(bytes.data(), rgb.data(), n);
        BgrToColors(bytes.data(), bgr.data(), n);
        GreyToColors(bytes.data(), grey.data(), n);
        std::vector<uint8_t> back(size_t(n) * 3 + 1, 0xEE);
        ColorsToRgb(rgb.data(), back.data(), n);
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = bytes.data() + 3 * i;
            EXPECT_EQ(rgb[size_t(i)], RGBAToColor(p[0], p[1], p[2], 255)) << n << " " << i;
            EXPECT_EQ(bgr[size_t(i)], RGBAToColor(p[2], p[1], p[0], 255)) << n << " " << i;
            EXPECT_EQ(grey[size_t(i)], RGBAToColor(bytes[size_t(i)], bytes[size_t(i)], bytes[size_t(i)], 255));
        }
        EXPECT_EQ(grey.back(), 0x12345678u) << n;
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end() - 1), bytes) << n;
        EXPECT_EQ(back.back(), 0xEE) << n; // nothing written past the row
    }
}

} // namespace
} // namespace pelk
