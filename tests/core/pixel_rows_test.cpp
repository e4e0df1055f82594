/*
 * Runs the row converters between packed bytes and colours over row lengths 0 to 41, so that both
 * their stepped loops and the leftover pixels are reached. Each result is compared with
 * RGBAToColor pixel by pixel, and the colours are then packed again to recover the starting bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/pixel_rows.h"

namespace pelk {
namespace {

// Every length around the steps of the shuffling loops, with guard bytes
// after the output that no conversion may touch.
TEST(PixelRows, EveryLengthConvertsExactlyItsPixels)
{
    for (int n = 0; n <= 41; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> bytes(size_t(n) * 3);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 37 + 11);
        // Each output has four spare pixels, and the byte buffer below has 16 spare bytes; a
        // vector store that runs over the tail would change them.
        std::vector<TColor> rgb(size_t(n) + 4, 0x12345678u), bgr(rgb), grey(rgb);
        RgbToArgb(bytes.data(), rgb.data(), n);
        BgrToArgb(bytes.data(), bgr.data(), n);
        GreyToArgb(bytes.data(), grey.data(), n);
        std::vector<uint8_t> back(size_t(n) * 3 + 16, 0xAA);
        ArgbToRgb(rgb.data(), back.data(), n);
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = bytes.data() + 3 * i;
            EXPECT_EQ(rgb[size_t(i)], RGBAToColor(p[0], p[1], p[2], 255));
            EXPECT_EQ(bgr[size_t(i)], RGBAToColor(p[2], p[1], p[0], 255));
            EXPECT_EQ(grey[size_t(i)], RGBAToColor(bytes[size_t(i)], bytes[size_t(i)], bytes[size_t(i)], 255));
        }
        for (size_t i = size_t(n); i < rgb.size(); ++i)
            EXPECT_TRUE(rgb[i] == 0x12345678u && bgr[i] == 0x12345678u && grey[i] == 0x12345678u);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), back.begin()));
        for (size_t i = bytes.size(); i < back.size(); ++i)
            EXPECT_EQ(back[i], 0xAA);
    }
}

} // namespace
} // namespace pelk
