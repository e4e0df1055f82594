/*
 * Pins how the pixel image resizes, clamps, packs colours and copies. Tests that need an image
 * build their own TQBitmap, so no state passes between them and their order is free. Contents are
 * checked through GetPixel, which leaves the storage layout open to change. Where a flag was set,
 * it is cleared again before the accessor that clamps or checks by itself is tried, so that each
 * mechanism is proved alone.
 */
#include <gtest/gtest.h>

#include "core/bitmap.h"

namespace pelk {
namespace {

TEST(TQBitmap, FreshImageIsOnePixelOfZero)
{
    TQBitmap b;
    EXPECT_EQ(b.Width, 1);
    EXPECT_EQ(b.Height, 1);
    EXPECT_EQ(b.Flags, 0);
    EXPECT_EQ(b.GetPixel(0, 0), 0u);
}

TEST(TQBitmap, SetSizeKeepsTheOverlapAndZeroesTheRest)
{
    TQBitmap b;
    b.SetSize(4, 3);
    EXPECT_EQ(b.GetPixel(3, 2), 0u);
    b.SetPixel(1, 1, 0x11223344);
    b.SetSize(2, 5);
    EXPECT_EQ(b.GetPixel(1, 1), 0x11223344u);
    EXPECT_EQ(b.GetPixel(1, 4), 0u);
    b.SetSize(0, 1000000000);
    EXPECT_EQ(b.Height, 0); // an empty image has no rows to walk
}

TEST(TQBitmap, SetSizeRefusesNegativeAndHugeSizes)
{
    TQBitmap b;
    EXPECT_THROW(b.SetSize(-1, 5), EImageTooLarge);
    EXPECT_THROW(b.SetSize(1 << 15, 1 << 14), EImageTooLarge); // 2^29 pixels
    // 2^32 cut to 32 bits would be 0, an accepted width, so the refusal shows that the size is
    // judged at 64 bits.
    EXPECT_THROW(b.SetSize(int64_t(1) << 32, 1), EImageTooLarge);
    EXPECT_EQ(b.Width, 1); // unchanged after a refusal
}

TEST(TQBitmap, FlagsClampReadsAndIgnoreWrites)
{
    TQBitmap b;
    b.SetSize(4, 3);
    b.SetPixel(0, 2, 0xAA);
    b.SetFlags(ClampReads);
    // x -5 goes to column 0 and y 99 to the last row, 2, where 0xAA was set.
    EXPECT_EQ(b.GetPixel(-5, 99), 0xAAu);
    b.SetFlags(0);
    EXPECT_EQ(b.GetPixelClamped(-5, 99), 0xAAu);
    b.SetFlags(CheckWrites);
    b.SetPixel(4, 0, 0xBB);
    b.SetFlags(0);
    b.SetPixelChecked(-1, 0, 0xBB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_NE(b.GetPixel(x, y), 0xBBu);
}

TEST(TQBitmap, RgbaPacksAlphaHighBlueLow)
{
    TQBitmap b;
    b.SetRGBA(0, 0, 0x12, 0x34, 0x56, 0xFF);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFF123456u);
    uint8_t r, g, bl, a;
    b.GetRGBA(0, 0, r, g, bl, a);
    EXPECT_EQ((std::array<int, 4>{r, g, bl, a}), (std::array<int, 4>{0x12, 0x34, 0x56, 0xFF}));
    EXPECT_EQ(RGBAToColor(0x112, 0x134, 0x156, 0x1FF), 0xFF123456u); // low 8 bits only
}

TEST(TQBitmap, ClampHelpers)
{
    EXPECT_EQ(ClampByteF(255.9), 255);
    EXPECT_EQ(ClampByteF(-0.5), 0);
    EXPECT_EQ(ClampByteF(99.99), 99);
    EXPECT_EQ(ClampByteF(12.7), 12);
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(-3), 0);
}

TEST(TQBitmap, CopiesAreDeepAndCopyRectUsesSetPixel)
{
    TQBitmap a;
    a.SetSize(3, 2);
    a.SetPixel(2, 1, 0x00000001); // alpha 0 survives copies
    TQBitmap b = a;
    a.SetPixel(2, 1, 5);
    EXPECT_EQ(b.GetPixel(2, 1), 1u);
    TQBitmap c;
    c.SetSize(2, 2);
    c.SetFlags(CheckWrites);
    // Source column 1 goes to column 0, so (1, 1) of c receives (2, 1) of b, the pixel holding 1.
    CopyRect(b, c, 1, 0, 0, 0, 2, 2);
    EXPECT_EQ(c.GetPixel(1, 1), 1u);
    CopyRect(b, c, 1, 0, 1, 0, 2, 2); // the second column lands outside and is dropped
    EXPECT_EQ(c.GetPixel(1, 1), 0u);
}

} // namespace
} // namespace pelk
