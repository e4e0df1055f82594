/*
 * Checks the test that a claimed picture size must pass before an image is sized for it. Small
 * pictures pass with no data at all; larger ones need bytes in proportion, a quarter of the raster
 * for plain pixels, or enough at the best packing ratio for packed ones. The last test runs the
 * wrappers that size a TQBitmap, where a size over the cap throws and a claim the data cannot hold
 * returns false.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/picture_size.h"

namespace pelk {
namespace {

TEST(PictureSize, RawRastersStandOnTheirBytes)
{
    const int64_t row = 3 * 8192, raster = row * 8192; // 8192 x 8192 at three bytes a pixel
    const struct {
        const char* name;
        // present is the number of data bytes at hand; the full raster is rowBytes times height.
        int64_t width, height, rowBytes, present;
        bool fits;
    } cases[] = {
        {"a header alone for 4096 x 4096", 4096, 4096, 3 * 4096, 0, true},
        {"a header alone for one row more", 4096, 4097, 3 * 4096, 0, false},
        {"the whole raster", 8192, 8192, row, raster, true},
        {"half a download", 8192, 8192, row, raster / 2, true},
        {"a quarter", 8192, 8192, row, raster / 4, true},
        {"less than a quarter", 8192, 8192, row, raster / 4 - 1, false},
        {"a gigapixel claimed by 19 bytes", 32768, 32768, 3 * 32768, 0, false},
        {"products beyond 64 bits", int64_t(1) << 40, int64_t(1) << 40, int64_t(1) << 42, INT64_MAX, false},
        {"an empty picture", 0, 1 << 30, 0, 0, true},
        {"a negative size", -1, 5, 3, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RasterFits(c.width, c.height, c.rowBytes, c.present), c.fits);
    }
}

TEST(PictureSize, PackedDataStandsOnItsBestRatio)
{
    // 16384 x 16384 needs 32514 bytes of the densest deflate stream.
    EXPECT_FALSE(PackedFits(16384, 16384, kCodecPixelsPerByte, 547));
    // 2^28 pixels over 32513 bytes is 8256.25 a byte, over 32514 just under 8256, so one byte
    // decides.
    EXPECT_FALSE(PackedFits(16384, 16384, kCodecPixelsPerByte, 32513));
    EXPECT_TRUE(PackedFits(16384, 16384, kCodecPixelsPerByte, 32514));
    EXPECT_TRUE(PackedFits(4096, 4096, 128, 0));
    EXPECT_FALSE(PackedFits(int64_t(1) << 33, int64_t(1) << 33, kCodecPixelsPerByte, 1 << 20));
}

TEST(PictureSize, ReadersSizeAfterTheCapAndTheCheck)
{
    TQBitmap image;
    // Beyond the cap the picture is too big whatever its data; within it, a
    // claim the bytes cannot hold leaves the image as it was.
    EXPECT_THROW(SetSizeForRaster(image, 70000, 70000, 3 * 70000, 0), EImageTooLarge);
    EXPECT_THROW(SetSizeForPacked(image, -1, 1, 1, 0), EImageTooLarge);
    EXPECT_FALSE(SetSizeForRaster(image, 8192, 8192, 3 * 8192, 100));
    EXPECT_FALSE(SetSizeForPacked(image, 8192, 8192, 128, 100));
    EXPECT_EQ(image.Width, 1);
    ASSERT_TRUE(SetSizeForRaster(image, 5, 4, 15, 0));
    EXPECT_EQ((std::array{image.Width, image.Height}), (std::array{5, 4}));
    EXPECT_EQ(image.GetPixel(4, 3), 0u);
    // One row over the free 4096 x 4096, with exactly the 131104 bytes it needs at 128 pixels a
    // byte.
    ASSERT_TRUE(SetSizeForPacked(image, 4096, 4097, 128, 4096 * 4097 / 128));
    EXPECT_EQ(image.Height, 4097);
}

} // namespace
} // namespace pelk
