// Apple II, Macintosh, BBC Micro, Amstrad CPC, SAM Coupe, SXG and
// character-set pictures: a case per layout and edge, the two writers'
// files read back, real files, and MacPaint files from netpbm.
#include <gtest/gtest.h>

#include "formats/read_dispatcher.h"
#include "formats/retro/other8.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

// A row is 40 bytes of seven pixels, bit 0 leftmost. Row y starts at (y % 8) * 1024 + (y / 8 % 8)
// * 128 + (y / 64) * 40, so rows 1, 8 and 64 start at 1024, 128 and 40. Row 191 starts at 7168 +
// 896 + 80 = 8144 and ends with byte 8183, which is why 8184 bytes still hold the whole picture.
TEST(Other8, AppleHighResolution)
{
    // The DOS header is two little-endian words, the address 0x2000 and the length. 00 20 is 8192
    // and F8 1F is 8184, and either plus the 4 header bytes is the size of its file; 00 10 is
    // 4096, which does not fit 8196.
    test::CheckCases({
        {"one white pixel", "HGR", Sized(8192, {{0, B("\x01")}}), kReadOk, 280, 192,
         {{0, 0, kWhite}, {1, 0, kBlack}, {7, 0, kBlack}}},
        {"bit 7 is no pixel", "HGR", Sized(8192, {{0, B("\x80")}}), kReadOk, 280, 192,
         {{0, 0, kBlack}, {6, 0, kBlack}, {7, 0, kBlack}}},
        {"seven pixels a byte", "HGR", Sized(8192, {{1, B("\x40")}}), kReadOk, 280, 192, {{13, 0, kWhite}, {14, 0, kBlack}}},
        {"rows in thirds of the screen", "HGR",
         Sized(8192, {{1024, B("\x01")}, {128, B("\x02")}, {40, B("\x04")}, {8144 + 39, B("\x40")}}), kReadOk, 280, 192,
         {{0, 1, kWhite}, {1, 8, kWhite}, {2, 64, kWhite}, {279, 191, kWhite}}},
        {"saved without the last hole", "HGR", Sized(8184, {{8144 + 39, B("\x40")}}), kReadOk, 280, 192,
         {{279, 191, kWhite}}},
        {"DOS 3.3 address and length in front", "HGR", Sized(8196, {{0, B("\0\x20\0\x20\x01")}}), kReadOk, 280, 192,
         {{0, 0, kWhite}, {1, 0, kBlack}}},
        {"DOS 3.3 file without the last hole", "HGR", Sized(8188, {{0, B("\0\x20\xF8\x1F\x01")}}), kReadOk, 280, 192,
         {{0, 0, kWhite}}},
        {"a length that is not the file's", "HGR", Sized(8196, {{0, B("\0\x20\0\x10")}}), kUnreadable},
        {"another size", "HGR", Sized(8000), kUnreadable},
    });
}

// 512 bytes of patterns, then PackBits rows: the first row one literal
// byte 0x80 and 71 zeros, then rows of 72 zeros, one of 0xFF last.
Bytes MacPaint(const Bytes& front = {})
{
    // A count up to 0x7F takes that many plus one literals, one above 0x80 repeats the next byte
    // 257 minus count times: 0xBA is 71 repeats and 0xB9 is 72. Each row thus unpacks to 72 bytes,
    // or 576 pixels.
    Bytes packed = B("\x00\x80\xBA\x00");
    for (int y = 1; y < 719; ++y)
        packed.insert(packed.end(), {0xB9, 0x00});
    packed.insert(packed.end(), {0xB9, 0xFF});
    return Concat({front, Sized(512), packed});
}

// The page has to be filled: one packed row is unreadable, and so is a count of 0x7F, which
// promises 128 literals, with one byte left. The same count behind a full page does no harm.
TEST(Other8, MacPaint)
{
    const Bytes macBinary = Sized(128, {{1, B("\x08picture")}, {65, B("PNTGMPNT")}});
    const std::vector<test::Probe> page = {{0, 0, kBlack}, {1, 0, kWhite}, {0, 1, kWhite}, {575, 719, kBlack}};
    test::CheckCases({
        {"PackBits rows, a set bit black", "MAC", MacPaint(), kReadOk, 576, 720, page},
        {"with a MacBinary header", "PNTG", MacPaint(macBinary), kReadOk, 576, 720, page},
        {"under its other names", "MACP", MacPaint(), kReadOk, 576, 720, page},
        {"data of less than a page", "MPNT", Concat({Sized(512), B("\xB9\x00")}), kUnreadable},
        {"a run cut short after the page", "PAINT", Concat({MacPaint(), B("\x7F\x01")}), kReadOk, 576, 720, page},
        {"literals running past the end", "MAC", Concat({Sized(512), B("\x7F\x01")}), kUnreadable},
    });
}

// SAM rows are 128 bytes, high nibble first, so the colours begin at 192 * 128 = 24576 and the
// cases set entries 1 and 2. A colour byte gives each channel a high, a low and a shared bright
// bit, worth 4, 2 and 1 sevenths: 0x22 is red 6/7, or 219, and 0x08 is 1/7 of each, or 0x24.
TEST(Other8, BbcAmstradSam)
{
    // FutureOS: line 1 of character row 2 is block 1, 128 bytes in.
    const Bytes hgb = Sized(16384, {{2048 + 128, B("\x80")}, {7 * 2048 + 31 * 64 + 63, B("\x01")}});
    test::CheckCases({
        {"BB4 cells", "BB4", Sized(10240, {{0, B("\x80")}, {9, B("\x01")}, {320 + 2, B("\x80")}}), kReadOk, 320, 256,
         {{0, 0, kWhite}, {1, 0, kBlack}, {15, 1, kWhite}, {0, 10, kWhite}}},
        {"BB4 of another size", "BB4", Sized(10241), kUnreadable},
        {"HGB lines twice", "HGB", hgb, kReadOk, 512, 512,
         {{0, 34, kWhite}, {0, 35, kWhite}, {0, 33, kBlack}, {0, 36, kBlack}, {511, 510, kWhite}, {511, 511, kWhite}}},
        {"HGB with a header", "HGB", Concat({Repeat(0xFF, 128), hgb}), kReadOk, 512, 512,
         {{0, 34, kWhite}, {0, 0, kBlack}, {511, 511, kWhite}}},
        {"HGB of another size", "HGB", Sized(16385), kUnreadable},
        {"SS4 nibbles in SAM colours", "SS4", Sized(24617, {{0, B("\x12")}, {24577, B("\x7F\x08")}}), kReadOk, 256, 192,
         {{0, 0, kWhite}, {1, 0, 0xFF242424}, {2, 0, kBlack}}},
        {"SCS4 colour bits", "SCS4", Sized(24617, {{0, B("\x12")}, {24577, B("\x22\x41")}}), kReadOk, 256, 192,
         {{0, 0, RGBAToColor(219, 0, 0, 255)}, {1, 0, RGBAToColor(0, 146, 73, 255)}}},
        {"SS4 of another size", "SS4", Sized(24616), kUnreadable},
    });
}

// 7F "SXG", version, two bytes, format, width, height, and the palette and
// pixel offsets counted from the end of their fields.
Bytes Sxg(uint8_t format, int width, int height, const Bytes& palette, const Bytes& pixels)
{
    // The offset fields end at 14 and 16 and the palette starts at 16, so p is 2 and q is the
    // palette size: 8 palette bytes put the pixels at 24. The high bytes are written as 0, so
    // sizes and offsets must stay below 256.
    const int p = 16 - 14, q = 16 + int(palette.size()) - 16;
    return Concat({B("\x7FSXG\x01\0\0"), Bytes{format, uint8_t(width), 0, uint8_t(height), 0, uint8_t(p), 0,
                                               uint8_t(q), 0},
                   palette, pixels});
}

TEST(Other8, SxgPictures)
{
    // 0x801F: blue 31 x 8; 0x7C00: red level 31, past the table's last;
    // 0x0018: blue level 24; 0x0140: green level 10.
    const Bytes palette = B("\x1F\x80\x00\x7C\x18\x00\x40\x01");
    // With bit 15 set a level is multiplied by 8, without it the level goes through the table, so
    // 31 gives 248 or 255. With two pixels a byte the high nibble comes first and each row starts
    // on a new byte: 0x31 0x20 is pixels 3, 1, 2 and a spare nibble.
    test::CheckCases({
        {"a byte a pixel", "SXG", Sxg(2, 3, 1, palette, B("\x00\x01\x02")), kReadOk, 3, 1,
         {{0, 0, RGBAToColor(0, 0, 248, 255)}, {1, 0, RGBAToColor(255, 0, 0, 255)}, {2, 0, RGBAToColor(0, 0, 255, 255)}}},
        {"sixteen colours, two pixels a byte", "SXG", Sxg(1, 3, 2, palette, B("\x31\x20\x03\x00")), kReadOk, 3, 2,
         {{0, 0, RGBAToColor(0, 106, 0, 255)}, {1, 0, RGBAToColor(255, 0, 0, 255)}, {2, 0, RGBAToColor(0, 0, 255, 255)},
          {1, 1, RGBAToColor(0, 106, 0, 255)}}},
        {"values without an entry are black", "SXG", Sxg(2, 1, 1, palette, B("\x09")), kReadOk, 1, 1, {{0, 0, kBlack}}},
        {"without its signature", "SXG", Concat({B("\x7FSXH"), Sized(20)}), kUnreadable},
    });
}

TEST(Other8, CharacterSets)
{
    test::CheckCases({
        {"FNT four rows of 32 characters", "FNT", Sized(1024, {{8 + 1, B("\x80")}, {33 * 8, B("\x01")}}), kReadOk, 256, 32,
         {{8, 1, kWhite}, {9, 1, kBlack}, {15, 8, kWhite}, {0, 0, kBlack}}},
        {"FNT up to 1030 bytes", "FNT", Sized(1030), kReadOk, 256, 32},
        {"FNT of 1031 bytes", "FNT", Sized(1031), kUnreadable},
        {"SXS bytes in screen order", "SXS",
         Sized(1030, {{6 + 8, B("\x80")}, {6 + 16, B("\x01")}, {6 + 32, B("\x40")}, {6 + 512, B("\x80")}}), kReadOk, 256,
         32, {{8, 0, kWhite}, {7, 8, kWhite}, {17, 0, kWhite}, {0, 16, kWhite}, {0, 0, kBlack}}},
        {"SXS of another size", "SXS", Sized(1024), kUnreadable},
        {"JGP two-bit greys two wide", "JGP", Sized(2054, {{6 + 1, B("\x1B")}, {6 + 8, B("\xC0")}, {6 + 1024, B("\x40")}}),
         kReadOk, 256, 64,
         {{0, 1, Grey(0)}, {2, 1, Grey(64)}, {3, 1, Grey(64)}, {4, 1, Grey(128)}, {6, 1, Grey(192)}, {8, 0, Grey(192)},
          {0, 8, Grey(64)}, {1, 8, Grey(64)}, {2, 8, Grey(0)}}},
        {"JGP of another size", "JGP", Sized(2048), kUnreadable},
    });
}

TEST(Other8, WrittenFilesReadBack)
{
    // Neither source has the size of a screen, so both writers must make up a full picture of
    // fixed size.
    auto same = test::SameOpaque;
    test::CheckRoundTrips(
        {
            {"BB4", 10240, 320, 256, 1, same},
            {"HGB", 16384, 512, 512, 1, same, 2},
        },
        {test::Ramp(200, 150), test::Flat(3, 2, 200)});
}

TEST(Other8, RealFilesFromOtherPrograms)
{
    const std::string dir = test::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "no sample folder";
    for (const char* name : {"ENTROPY.HGR", "GLADOS.HGR", "KSP_TITLE.HGR", "PORTAL.HGR", "PORTAL_TITLE.HGR",
                             "fc_sr_logo.hgr", "grl.hgr", "gw.hgr", "lsc.hgr", "new_80s.hgr", "witch.hgr"}) {
        SCOPED_TRACE(name);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir + "/apple_mac_bbc_other/" + name, image), kReadOk);
        EXPECT_EQ(image.Width, 280);
        EXPECT_EQ(image.Height, 192);
    }
    // Two versions of one title, saved plain and as a DOS 3.3 file: their
    // top rows agree once the DOS header is stepped over.
    TQBitmap plain, dos;
    ASSERT_EQ(ReadImageFile(dir + "/apple_mac_bbc_other/PORTAL.HGR", plain), kReadOk);
    ASSERT_EQ(ReadImageFile(dir + "/apple_mac_bbc_other/GLADOS.HGR", dos), kReadOk);
    // The header is four bytes of seven pixels, so taking it for picture data would move the top
    // row 28 pixels to the right.
    for (int x = 0; x < 280; ++x)
        EXPECT_EQ(plain.GetPixel(x, 0), dos.GetPixel(x, 0)) << x;
    for (const char* name : {"BBC_SET.FNT", "BOLD.FNT", "DEFAULT.FNT", "ZX81_SET.FNT", "tree.fnt"}) {
        SCOPED_TRACE(name);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir + "/apple_mac_bbc_other/" + name, image), kReadOk);
        EXPECT_EQ(image.Width, 256);
        EXPECT_EQ(image.Height, 32);
    }
}

// MacPaint files of netpbm's writer, packed and not, and one wrapped in a
// MacBinary header, read as netpbm's reader reads them.
TEST(Other8, MacPaintFromNetpbm)
{
    if (!test::HaveProgram("pbmtomacp") || !test::HaveProgram("macptopbm"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    // The reference is what macptopbm reads from the page, not this source, so it does not matter
    // how pbmtomacp places 301 x 203 pixels on the larger page.
    test::WriteAll(dir.File("src.pbm"), test::WriteAs("PBM", test::Ramp(301, 203)));
    const Bytes macBinary = Sized(128, {{1, B("\x03pic")}, {65, B("PNTGMPNT")}});
    for (const char* options : {"", "-norle"}) {
        SCOPED_TRACE(options);
        const std::string cd = "cd " + dir.Path() + " && ";
        ASSERT_TRUE(test::Run(cd + "pbmtomacp " + options + " src.pbm > page.mac 2>/dev/null"));
        ASSERT_TRUE(test::Run(cd + "macptopbm page.mac > theirs.pbm 2>/dev/null"));
        test::WriteAll(dir.File("wrapped.pntg"), Concat({macBinary, test::ReadAll(dir.File("page.mac"))}));
        TQBitmap ours, wrapped, theirs;
        ASSERT_EQ(ReadImageFile(dir.File("page.mac"), ours), kReadOk);
        ASSERT_EQ(ReadImageFile(dir.File("wrapped.pntg"), wrapped), kReadOk);
        ASSERT_EQ(ReadImageFile(dir.File("theirs.pbm"), theirs), kReadOk);
        test::ExpectSamePixels(ours, theirs);
        test::ExpectSamePixels(wrapped, theirs);
    }
}

} // namespace
} // namespace pelk
