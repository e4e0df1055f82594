// MSX screens, paint files and palette files: a case per layout and edge,
// and the palette and interlaced files found beside a picture.
#include <gtest/gtest.h>

#include <map>

#include "formats/read_dispatcher.h"
#include "formats/retro/msx.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Sized;

constexpr TColor kRed = 0xFFFF0000u;

// A BSAVE file of size bytes: the mark FE, zeros and the patches.
Bytes Bsave(int64_t size, std::initializer_list<test::Patch> patches = {})
{
    Bytes b = Sized(size, patches);
    // Set after the patches, so the mark stands even where a patch covers offset 0; size must be
    // at least 1. Patch offsets count from the start of the file, mark included, which is why
    // pixel data in the cases starts at 7.
    b[0] = 0xFE;
    return b;
}

TEST(Msx, PaletteEntries)
{
    // The first byte holds red in bits 4 to 6 and blue in bits 0 to 2, the second green in bits 0
    // to 2. A level of 0 to 7 is scaled by 255/7 and rounded: 0x10, 0x02 is red 1 and green 2, so
    // 36.4 gives 36 and 72.9 gives 73.
    EXPECT_EQ(MSXPaletteEntry(0x77, 0x07), kWhite);
    EXPECT_EQ(MSXPaletteEntry(0x70, 0x00), kRed);
    EXPECT_EQ(MSXPaletteEntry(0x10, 0x02), RGBAToColor(36, 73, 0, 255));
    EXPECT_EQ(MSXPaletteEntry(0x03, 0x05), RGBAToColor(0, 182, 109, 255));
    EXPECT_EQ(MSXPaletteEntry(0x88, 0xF8), kBlack); // bits outside the channels are not looked at
}

TEST(Msx, BitmapScreens)
{
    // SC5 and SC6 dumps with a palette: it starts at 30343 and has 16 entries of two bytes, so
    // colour n is patched at 30343 + 2n. The file of 27143 bytes is 7 + 128 * 212, header and
    // pixels only.
    const int64_t sc5 = 30343 + 32;
    // SC6 splits 0x1B into 00 01 10 11, colours 0 to 3 from the left. In YJK files four bytes
    // share one K and one J, kept in their low three bits. For 81 80 87 87 red is Y + J = 15,
    // green Y + K = 17 and blue 5Y/4 - J/2 - K/4 = 20.25, rounded to 20; times 8 that is 120, 136,
    // 160. In SCA a set bit 3 marks a palette pixel, so 0x58 is colour 5, whose entry lies at
    // 64135 + 10.
    test::CheckCases({
        {"SC5 nibbles and its palette", "SC5", Bsave(sc5, {{7, B("\x12")}, {30343 + 2, B("\x77\x07\x10\x02")}}), kReadOk,
         256, 212, {{0, 0, kWhite}, {1, 0, RGBAToColor(36, 73, 0, 255)}, {2, 0, kBlack}}},
        {"SC5 saved without its palette shows the default one", "GE5", Bsave(27143, {{7, B("\x2F")}}), kReadOk, 256, 212,
         {{0, 0, MSXDefaultPalette[2]}, {1, 0, MSXDefaultPalette[15]}, {255, 211, MSXDefaultPalette[0]}}},
        {"SC5 start address low byte not 0", "SC5", Bsave(sc5, {{1, B("\x01")}}), kUnreadable},
        {"SC5 without the BSAVE mark", "SC5", Sized(sc5), kUnreadable},
        {"SC6 two-bit pixels, every row twice", "SC6", Bsave(sc5, {{7, B("\x1B")}, {30343, B("\0\0\x77\x07\x70\0\0\x07")}}),
         kReadOk, 512, 424,
         {{0, 0, kBlack}, {1, 0, kWhite}, {2, 0, kRed}, {3, 0, 0xFF00FF00}, {3, 1, 0xFF00FF00}, {4, 1, kBlack}}},
        {"SC7 nibbles 512 wide", "SC7", Bsave(64135 + 32, {{7 + 256, B("\x10")}, {64135 + 2, B("\x70\0")}}), kReadOk, 512,
         424, {{0, 2, kRed}, {0, 3, kRed}, {1, 2, kBlack}}},
        {"SC8 green, red, blue bits", "SC8", Concat({B("\xFE\x01\x02"), Sized(54276, {{4, B("\xE3\x1C\x01\x02")}})}),
         kReadOk, 256, 212,
         {{0, 0, RGBAToColor(0, 252, 252, 255)}, {1, 0, RGBAToColor(252, 0, 0, 255)}, {2, 0, RGBAToColor(0, 0, 72, 255)},
          {3, 0, RGBAToColor(0, 0, 144, 255)}}},
        {"SC8 one byte short", "SR8", Bsave(54278), kUnreadable},
        {"SC8 without its mark", "GE8", Sized(54279), kUnreadable},
        // Y 16 everywhere, K = 1, J = -1; then Y 0, K = -6, J = 0: blue 1.5 rounds to 2.
        {"SCC YJK", "SCC", Concat({B("\xFE\x12\x34"), Sized(54276, {{4, B("\x81\x80\x87\x87\x02\x07\x00\x00")}})}),
         kReadOk, 256, 212,
         {{0, 0, RGBAToColor(120, 136, 160, 255)}, {3, 0, RGBAToColor(120, 136, 160, 255)},
          {4, 0, RGBAToColor(0, 0, 16, 255)}}},
        {"SRS without its mark", "SRS", Sized(54279), kUnreadable},
        {"SCA palette pixel beside YJK ones", "SCA",
         Bsave(64135 + 32, {{7, B("\x58\x40\x40\x40")}, {64135 + 10, B("\x70\x00")}}), kReadOk, 256, 212,
         {{0, 0, kRed}, {1, 0, RGBAToColor(64, 64, 80, 255)}, {3, 0, RGBAToColor(64, 64, 80, 255)}}},
    });
}

TEST(Msx, CharacterScreens)
{
    test::CheckCases({
        {"SC2 patterns and their colours, character by character", "SC2",
         Bsave(7 + 0x3800, {{7 + 9, B("\x80")}, {8199 + 9, B("\x4A")}}), kReadOk, 256, 192,
         {{8, 1, MSXScreen2Palette[4]}, {9, 1, MSXScreen2Palette[10]}, {0, 0, MSXScreen2Palette[0]}}},
        {"SC2 without its mark", "SC2", Sized(100), kUnreadable},
        {"SC3 blocks, two a byte", "SC3", Bsave(7 + 1536, {{7 + 256 + 16 + 3, B("\x2F")}}), kReadOk, 64, 48,
         {{4, 11, MSXDefaultPalette[2]}, {5, 11, MSXDefaultPalette[15]}, {4, 10, MSXDefaultPalette[0]}}},
    });
}

TEST(Msx, PaintAndPaletteFiles)
{
    // Entry 1 of row 0 is red and entry 15 of row 7 white. Swatches repeat every 20 pixels with
    // black lines between, so entry 1 starts at x 21 and the picture is 16 * 20 + 1 by 8 * 20 + 1.
    Bytes palettes = Sized(256, {{2, B("\x70\x00")}, {32 * 7 + 30, B("\x77\x07")}});
    // Paint files start with width and height as little-endian words. GL5 packs two pixels a byte:
    // 4 + 50 * 50 = 2504, and one byte more is refused. The size limit comes before the length
    // check, so FFFF by FFFF in five bytes is too big, not unreadable.
    test::CheckCases({
        {"GL5 of 100 x 50 is 2504 bytes", "GL5", Sized(2504, {{0, B("\x64\0\x32\0\x4F")}}), kReadOk, 100, 50,
         {{0, 0, MSXDefaultPalette[4]}, {1, 0, MSXDefaultPalette[15]}}},
        {"GL5 of 2505 bytes", "GL5", Sized(2505, {{0, B("\x64\0\x32\0")}}), kUnreadable},
        {"GL6 rows shown twice, white and black without a palette file", "GL6", Sized(4 + 2 * 3, {{0, B("\x08\0\x03\0\x1B")}}),
         kReadOk, 8, 6, {{0, 0, kWhite}, {1, 0, kBlack}, {0, 1, kWhite}, {0, 2, kWhite}}},
        {"GL6 too short", "GL6", B("\x08\0\x01\0"), kUnreadable},
        {"GL6 promising far more than it holds", "GL6", B("\x00\x40\x00\x04\x00"), kUnreadable},
        {"GL6 beyond every picture's size", "GL6", B("\xFF\xFF\xFF\xFF\x00"), kTooBig},
        {"palette file of 256 bytes: eight rows of sixteen", "PL5", palettes, kReadOk, 321, 161,
         {{21, 1, kRed}, {41, 1, kBlack}, {319, 159, kWhite}, {20, 5, kBlack}, {5, 20, kBlack}, {320, 160, kBlack}}},
        {"palette file of 257 bytes", "PL7", Sized(257), kReadOk, 321, 161},
        {"palette file of 258 bytes", "PL8", Sized(258), kUnreadable},
    });
}

// Pictures with the files that belong beside them, read from a folder.
TEST(Msx, FilesBesideThePicture)
{
    const Bytes redPalette = Sized(32, {{2, B("\x70\x00")}});
    // Both screens draw colour 1 and differ only in what that colour is, so the colour of a line
    // tells which file it came from.
    const Bytes sc7 = Bsave(64135 + 32, {{7, B("\x11")}, {64135 + 2, B("\x77\x07")}});
    const Bytes s17 = Bsave(64135 + 32, {{7, B("\x11")}, {64135 + 2, B("\x70\x00")}});
    const Bytes sc6 = Bsave(30343 + 32, {{7, B("\x40")}, {30343 + 2, B("\x77\x07")}});
    const Bytes gl5 = Sized(4 + 2 * 1, {{0, B("\x04\0\x01\0\x01\x00")}});
    const Bytes gl6 = Sized(4 + 1, {{0, B("\x04\0\x01\0\x40")}});
    const Bytes sr5 = Bsave(7 + 128 * 212, {{7, B("\x10")}});
    const struct {
        const char* name;
        std::map<std::string, Bytes> files;
        const char* open;
        std::vector<test::Probe> probes;
    } cases[] = {
        {"SC7 partner fills the odd lines in its own palette", {{"p.sc7", sc7}, {"p.s17", s17}}, "p.sc7",
         {{0, 0, kWhite}, {0, 1, kRed}, {0, 2, kBlack}, {0, 3, kBlack}}},
        {"SC7 alone shows every row twice", {{"p.sc7", sc7}}, "p.sc7", {{0, 0, kWhite}, {0, 1, kWhite}}},
        {"SC7 partner in capitals", {{"P.SC7", sc7}, {"P.S17", s17}}, "P.SC7", {{0, 1, kRed}}},
        {"SC6 partner that is no BSAVE file is left alone", {{"q.sc6", sc6}, {"q.s16", Sized(100)}}, "q.sc6",
         {{0, 0, kWhite}, {0, 1, kWhite}}},
        {"GL5 palette beside it", {{"g.gl5", gl5}, {"g.pl5", redPalette}}, "g.gl5", {{0, 0, kBlack}, {1, 0, kRed}}},
        {"GL5 palette file of another picture", {{"g.gl5", gl5}, {"h.pl5", redPalette}}, "g.gl5",
         {{1, 0, MSXDefaultPalette[1]}}},
        {"GL6 palette beside it", {{"g.gl6", gl6}, {"g.pl6", redPalette}}, "g.gl6", {{0, 0, kRed}, {1, 0, kBlack}}},
        {"SR5 palette beside it", {{"s.sr5", sr5}, {"s.PL5", redPalette}}, "s.sr5", {{0, 0, kRed}, {1, 0, kBlack}}},
        {"SR5 alone in the default palette", {{"s.sr5", sr5}}, "s.sr5", {{0, 0, MSXDefaultPalette[1]}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case: a p.s17 or g.pl5 left by an earlier case would be picked up by
        // the next one that must do without it.
        test::TempDir dir;
        for (const auto& [name, bytes] : c.files)
            dir.Write(name, bytes);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir.File(c.open), image), kReadOk);
        for (const test::Probe& p : c.probes)
            EXPECT_EQ(image.GetPixel(p.X, p.Y), p.Colour) << std::hex << p.X << "," << p.Y;
    }
}

} // namespace
} // namespace pelk
