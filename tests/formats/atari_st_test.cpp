/*
 * Checks the reading and writing of Atari ST pictures, from bit-plane screens and packed files to
 * one-bit pages, grey and true colour. Bytes are put together in the test, with W for big-endian
 * words and B for raw bytes, and go through tables that give the extension, the expected result
 * code, the size and probed pixels. The palette rule is tested first, because the later screen
 * cases write its results out as plain numbers. After the reading cases, files are written and
 * read back or compared byte by byte. The last two tests compare with netpbm and with sample
 * files, and skip when these are absent.
 */
#include <gtest/gtest.h>

#include "formats/codec_png.h"
#include "formats/retro/atari_st.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

TColor C(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }

// Big-endian words.
Bytes W(std::initializer_list<int> words)
{
    Bytes b;
    // An int is cut to its low 16 bits, high byte first: 0x700 becomes 07 00. Counts passed
    // through here therefore have to stay below 65536.
    for (int w : words)
        b.insert(b.end(), {uint8_t(w >> 8), uint8_t(w)});
    return b;
}

// A palette word holds red, green and blue in its three low nibbles. St is the low three bits
// times 36.25 rounded, so 3 gives 109; StPacked is times 36, so 3 gives 108; both ignore bit 3.
// The STE levels use bit 3 as the lowest bit: nibble 9 is binary 1001, which reorders to 0011 = 3,
// giving 3 x 16 = 48 for Ste and 3 x 17 = 51 for SteFull.
TEST(AtariSt, PaletteRuleOnEveryLevel)
{
    // Nibble v of a palette word; bit 3 is the STE's extra low bit.
    const struct {
        TStLevels levels;
        int values[16];
    } rows[] = {
        {TStLevels::St, {0, 36, 72, 109, 145, 181, 218, 254, 0, 36, 72, 109, 145, 181, 218, 254}},
        {TStLevels::StPacked, {0, 36, 72, 108, 144, 180, 216, 252, 0, 36, 72, 108, 144, 180, 216, 252}},
        {TStLevels::Ste, {0, 32, 64, 96, 128, 160, 192, 224, 16, 48, 80, 112, 144, 176, 208, 240}},
        {TStLevels::SteFull, {0, 34, 68, 102, 136, 170, 204, 238, 17, 51, 85, 119, 153, 187, 221, 255}},
    };
    for (const auto& r : rows)
        for (int v = 0; v < 16; ++v) {
            SCOPED_TRACE(testing::Message() << int(r.levels) << " level " << v);
            EXPECT_EQ(STPaletteWord(v << 8, r.levels), C(r.values[v], 0, 0));
            EXPECT_EQ(STPaletteWord(v << 4, r.levels), C(0, r.values[v], 0));
            // The extra 0xF000 shows that the top nibble of a word has no effect on the colour.
            EXPECT_EQ(STPaletteWord(v | 0xF000, r.levels), C(0, 0, r.values[v]));
        }
    // In this palette colour 0 is white and 15 black, so a cleared IBI picture reads as white
    // where a cleared screen with a zero palette reads as black.
    EXPECT_EQ(GEMPalette[0], kWhite);
    EXPECT_EQ(GEMPalette[15], kBlack);
}

// One group of four plane words: pixel 0 is 1, pixel 1 is 2, pixel 2 is 8.
const Bytes kGroup4 = W({0x8000, 0x4000, 0x0000, 0x2000});
// Colours 1, 2, 8 and 15 red, green, blue and white.
const Bytes kPalette = W({0x000, 0x700, 0x070, 0, 0, 0, 0, 0, 0x007, 0, 0, 0, 0, 0, 0, 0x777});

// A screen row is a chain of groups, one word for each plane, covering 16 pixels. The top bit is
// the leftmost pixel, and the word of plane p supplies bit p of the colour number. In kGroup4
// pixel 2 is set in the fourth word alone, so it is colour 8.
TEST(AtariSt, BitPlaneScreens)
{
    // 254 is 7 x 36.25 rounded. Pixel 3 has no plane bit set and shows colour 0, which guards
    // against a shift of the whole group.
    const std::vector<test::Probe> low = {
        {0, 0, C(254, 0, 0)}, {1, 0, C(0, 254, 0)}, {2, 0, C(0, 0, 254)}, {3, 0, kBlack}};
    // Offsets follow from the layout: PI1 is a word, 32 palette bytes and 32000 of screen, and 32
    // more bytes at the end change nothing. KID rows take 230 bytes though 448 pixels need 224, so
    // row 1 starts at 34 + 230. DU1 and DU2 hold two screens of 56784 bytes after the palette; a
    // pixel that is 240 red in one and 240 green in the other comes out as 120, 120, 0. DU2 also
    // shows its rows twice, 273 becoming 546. In NEO, word 1 is the resolution: 1 is known but
    // unsupported, 3 is unreadable.
    test::CheckCases({
        {"PI1 four planes, palette x 36.25", "PI1", Sized(32034, {{2, kPalette}, {34, kGroup4}}), kReadOk, 320, 200,
         low},
        {"PI1 with colour animation reads the same", "PI1", Sized(32066, {{2, kPalette}, {34, kGroup4}}), kReadOk, 320,
         200, low},
        {"PI1 rows of 160 bytes", "PI1", Sized(32034, {{2, kPalette}, {34 + 160, kGroup4}}), kReadOk, 320, 200,
         {{0, 0, kBlack}, {0, 1, C(254, 0, 0)}}},
        {"PI1 white is 254", "PI1", Sized(32034, {{2, W({0x777})}}), kReadOk, 320, 200, {{0, 0, C(254, 254, 254)}}},
        {"PI1 of another size", "PI1", Sized(32035), kUnreadable},
        {"PI2 two planes, 640 wide", "PI2", Sized(32034, {{2, kPalette}, {34, W({0x8000, 0x4000})}, {38, W({0x8000})}}),
         kReadOk, 640, 200, {{0, 0, C(254, 0, 0)}, {1, 0, C(0, 254, 0)}, {2, 0, kBlack}, {16, 0, C(254, 0, 0)}}},
        {"NEO palette at 4, screen at 128", "NEO", Sized(32128, {{4, kPalette}, {128, kGroup4}}), kReadOk, 320, 200,
         low},
        {"NEO in medium resolution", "NEO", Sized(32128, {{2, W({1})}}), kUnsupportedSubformat},
        {"NEO with a first word", "NEO", Sized(32128, {{0, W({1})}}), kUnreadable},
        {"NEO with a resolution above 2", "NEO", Sized(32128, {{2, W({3})}}), kUnreadable},
        {"PS1 after its counted words, palette x 36", "PS1",
         Sized(38 + 32000, {{0, B("\x02\0\0\0\x01\0")}, {6, kPalette}, {38, kGroup4}}), kReadOk, 320, 200,
         {{0, 0, C(252, 0, 0)}, {2, 0, C(0, 0, 252)}}},
        {"PS1 words out of order", "PS1", Sized(32038, {{0, B("\x02\0\x01\0\0\0")}}), kUnreadable},
        {"PI5 STE levels", "PI5",
         Sized(34 + 153600, {{0, B("\0\x04")}, {2, W({0x000, 0xF00, 0x800})}, {34, W({0x8000, 0x4000})}}),
         kReadOk, 640, 480, {{0, 0, C(240, 0, 0)}, {1, 0, C(16, 0, 0)}, {2, 0, kBlack}}},
        {"PI5 without its mark", "PI5", Sized(34 + 153600), kUnreadable},
        {"KID rows of 230 bytes", "KID", Sized(63054, {{0, B("KD")}, {2, W({0, 0x0F0})}, {34 + 230, W({0x8000})}}),
         kReadOk, 448, 274, {{0, 0, kBlack}, {0, 1, C(0, 240, 0)}}},
        {"KID without its mark", "KID", Sized(63054), kUnreadable},
        {"KID of another size", "KID", Sized(63055, {{0, B("KD")}}), kUnreadable},
        {"DU1 averages two screens", "DU1",
         Sized(113600, {{0, W({0x000, 0xF00, 0x0F0})}, {32, W({0x8000})}, {56816, W({0x0000, 0x8000})}}), kReadOk, 416,
         273, {{0, 0, C(120, 120, 0)}, {1, 0, kBlack}}},
        {"DUO is DU1", "DUO", Sized(113600, {{0, W({0x000, 0xF00})}, {32, W({0x8000})}}), kReadOk, 416, 273,
         {{0, 0, C(120, 0, 0)}}},
        {"DU2 averages two screens into row pairs", "DU2",
         Sized(113576, {{0, W({0, 0xF00, 0x0F0, 0x00F})}, {8, W({0x8000, 0})}, {56792, W({0, 0x8000})},
                        {8 + 208, W({0, 0x8000})}}),
         kReadOk, 832, 546,
         {{0, 0, C(120, 120, 0)}, {0, 1, C(120, 120, 0)}, {1, 0, kBlack}, {0, 2, C(0, 120, 0)}, {0, 3, C(0, 120, 0)}}},
        {"DU2 of another size", "DU2", Sized(113577), kUnreadable},
        {"IBI in the GEM colours", "IBI", Sized(64 + 512, {{0, B("ICBI")}, {8, W({32, 32})}, {64, kGroup4}}), kReadOk,
         32, 32, {{0, 0, 0xFFFF0000}, {1, 0, 0xFF00FF00}, {2, 0, 0xFF555555}, {3, 0, kWhite}}},
        {"IB3", "IB3", Sized(64 + 512, {{0, B("ICB3")}, {8, W({32, 32})}}), kReadOk, 32, 32, {{0, 0, kWhite}}},
        {"IBI of another size", "IBI", Sized(64 + 512, {{0, B("ICBI")}, {8, W({16, 32})}}), kUnreadable},
        {"MUR without its palette file: 16 greys", "MUR", Sized(32000, {{0, kGroup4}}), kReadOk, 320, 200,
         {{0, 0, Grey(16)}, {1, 0, Grey(32)}, {2, 0, Grey(128)}, {3, 0, Grey(0)}}},
        {"MUR of another size", "MUR", Sized(32001), kUnreadable},
    });
}

// A MUR screen has no palette of its own and falls back to 16 greys. With a file of the same base
// name and the extension PAL beside it, the colours come from there: 16 entries of three words,
// where the stored value divided by 4 gives the level.
TEST(AtariSt, MurPaletteFileBeside)
{
    // Entry 1 of the palette file is hardware colour 15, entry 15 colour 13.
    Bytes pal(96, 0);
    const Bytes red = W({1000, 0, 400}), grey = W({64, 64, 64});
    // An entry is 6 bytes, so offset 6 is entry 1 and offset 90 entry 15. Their colours differ, so
    // a reader that used entry numbers directly as colour numbers would fail the probes.
    std::copy(red.begin(), red.end(), pal.begin() + 6);
    std::copy(grey.begin(), grey.end(), pal.begin() + 90);
    // Pixel 0 is 13, pixel 1 is 15.
    const Bytes screen = Sized(32000, {{0, W({0xC000, 0x0000, 0xC000, 0xC000})}, {2, W({0x4000})}});
    // Both spellings of the extension are tried, since a case-sensitive file system treats them as
    // different names.
    for (const char* ext : {"PAL", "pal"}) {
        SCOPED_TRACE(ext);
        // A new folder each time round, so that a palette left from the first spelling cannot
        // satisfy the second.
        test::TempDir dir;
        dir.Write(std::string("x.") + ext, pal);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir.Write("x.mur", screen), image), kReadOk);
        // Pixel 0 has planes 0, 2 and 3 set, 1 + 4 + 8 = 13. That is entry 15, whose 64 / 4 gives
        // grey 16.
        EXPECT_EQ(image.GetPixel(0, 0), Grey(16));
        // Pixel 1 has plane 1 as well, written over the second word by the later piece, so it is
        // 15 and entry 1: 1000 / 4 = 250 and 400 / 4 = 100.
        EXPECT_EQ(image.GetPixel(1, 0), C(250, 0, 100));
        EXPECT_EQ(image.GetPixel(2, 0), kBlack); // colour 0 is entry 0
    }
}

// Runs of 128 zeros, as many as a whole screen takes.
Bytes ZeroRuns()
{
    Bytes b;
    // In PackBits 0x81 means 257 - 129 = 128 copies, and 250 x 128 = 32000 bytes. The cases put
    // other codes in front, so the stream holds more than a screen and the reader has to stop when
    // the picture is full.
    for (int i = 0; i < 250; ++i)
        b.insert(b.end(), {0x81, 0x00});
    return b;
}

// Packed lines are stored plane after plane, not word by word as on the screen: a PC1 line is four
// planes of 40 bytes, a PC2 line two of 80. The second byte of the mark, 0, 1 or 2, goes with the
// three resolutions.
TEST(AtariSt, PackedScreens)
{
    // 0x80 does nothing, 0x81 repeats FF 128 times (three planes and 8
    // bytes of the fourth), then one plain byte 0F; the last 32 bytes of
    // the file are colour animation.
    const Bytes pc1 = Concat({B("\x80\0"), W({0x000, 0, 0, 0, 0, 0, 0, 0x700, 0, 0, 0, 0, 0, 0, 0, 0x777}),
                              B("\x80\x81\xFF\x00\x0F"), ZeroRuns(), Repeat(0, 32)});
    const TColor white = C(252, 252, 252), red = C(252, 0, 0);
    // In pc1 the 128 bytes of FF fill planes 0 to 2 and 8 bytes of plane 3, so pixels 0 to 63 are
    // colour 15. The next byte, 0F, clears plane 3 for pixels 64 to 67, which leaves colour 7,
    // red, and sets it for 68 to 71; from 72 on the plane is zero. In PC2, B2 stands for 257 - 178
    // = 79 copies, which ends plane 0 exactly and puts 80 at the start of plane 1.
    test::CheckCases({
        {"PC1 PackBits lines of four planes, palette x 36", "PC1", pc1, kReadOk, 320, 200,
         {{0, 0, white}, {63, 0, white}, {64, 0, red}, {67, 0, red}, {68, 0, white}, {72, 0, red}, {319, 0, red},
          {0, 1, kBlack}}},
        {"PC1 without its mark", "PC1", Concat({B("\0\x80"), Sized(1000)}), kUnreadable},
        // Plane 0 byte 0 is C0, 79 zeros, plane 1 byte 0 is 80.
        {"PC2 lines of two planes", "PC2",
         Concat({B("\x80\x01"), W({0, 0x700, 0, 0x007}), Repeat(0, 24), B("\x00\xC0\xB2\x00\x00\x80"), ZeroRuns(),
                 Repeat(0, 32)}), kReadOk, 640, 200, {{0, 0, C(0, 0, 252)}, {1, 0, C(252, 0, 0)}, {2, 0, kBlack}}},
        {"PC3 in palette colours 0 and 1", "PC3",
         Concat({B("\x80\x02"), W({0x777, 0}), Repeat(0, 28), B("\x00\x80"), ZeroRuns(), Repeat(0, 32)}),
         kReadOk, 640, 400, {{0, 0, kBlack}, {1, 0, white}, {0, 399, white}}},
    });
}

// A Tiny file: resolution, animation bytes when it is above 2, palette,
// the counts, the control bytes and the data words.
Bytes Tiny(int resolution, const Bytes& control, const Bytes& data)
{
    // The control count is in bytes and the data count in words, so data needs an even length. Two
    // palette words and 28 zero bytes make the usual 32. Colour 0 is white and colour 1 black,
    // which is why set bits show as black in the TN3 cases.
    return Concat({Bytes{uint8_t(resolution)}, resolution > 2 ? Bytes(4, 0x11) : Bytes{}, W({0x777, 0x000}),
                   Repeat(0, 28), W({int(control.size()), int(data.size() / 2)}), control, data});
}

// The control bytes say how often words are used and the data words are taken in order, so one
// wrong count shifts what follows. In codes, FFFF lands on rows 0 and 2, 8001 on row 4, AAAA on
// rows 6, 8 and 10, 1234 on row 12 and 00FF on row 14. In order, 200 zeros, one word and 0x0ED7 =
// 3799 zeros make 4000, so the last word is the first of the second plane.
TEST(AtariSt, TinyUnpacksColumns)
{
    // 2: repeat the next word twice; -1: copy one; 0 and a count: repeat;
    // 1 and a count: copy. The stream runs down the first word column, so
    // word k lands on screen row 2k.
    const Bytes codes = Tiny(2, B("\x02\xFF\x00\x00\x03\x01\x00\x02"), W({0xFFFF, 0x8001, 0xAAAA, 0x1234, 0x00FF}));
    // 200 zeros fill the first column; the next word starts column 1 (x 64
    // on the page); after 4000 words the second plane's column starts (x 16).
    const Bytes order = Tiny(2, B("\x00\x00\xC8\xFF\x00\x0E\xD7\xFF"), W({0, 0xFFFF, 0, 0x8000}));
    const TColor white = C(254, 254, 254);
    // The odd rows come from another plane's column, hence white at (0, 1) between two black rows.
    // A screen is 16000 words, so a data count of 16001 is refused, as is a control count of 500
    // with a single byte left.
    test::CheckCases({
        {"TN3 codes", "TN3", codes, kReadOk, 640, 400,
         {{0, 0, kBlack}, {15, 0, kBlack}, {16, 0, white}, {0, 1, white}, {0, 2, kBlack}, {0, 4, kBlack}, {1, 4, white},
          {15, 4, kBlack}, {0, 6, kBlack}, {1, 6, white}, {0, 10, kBlack}, {0, 12, white}, {3, 12, kBlack},
          {7, 14, white}, {8, 14, kBlack}, {0, 16, white}}},
        {"TN3 column order", "TN3", order, kReadOk, 640, 400,
         {{0, 0, white}, {16, 0, kBlack}, {17, 0, white}, {64, 0, kBlack}, {79, 0, kBlack}, {80, 0, white}}},
        {"TN3 with colour animation before the palette", "TN3", Tiny(5, B("\xFF"), W({0x8000})), kReadOk, 640, 400,
         {{0, 0, kBlack}, {1, 0, white}}},
        {"TN3 whose control bytes pass the end", "TN3", Concat({Bytes{2}, Repeat(0, 32), W({500, 1}), B("\x02")}),
         kUnreadable},
        {"TN3 with too many data words", "TN3", Concat({Bytes{2}, Repeat(0, 32), W({1, 16001}), B("\x02")}),
         kUnreadable}, });
}

// On these pages a set bit is black, except for HS2, BRU and DGI, where it is white. Several have
// no mark, so the length decides: 640 x 400 takes 32000 bytes, and what is over is header or
// trailer.
TEST(AtariSt, MonochromePages)
{
    // A DGI quadrant is 200 rows of 80 bytes with two bits a pixel, of which the high one counts.
    // Its even rows come first and its odd rows start 8000 bytes on, so offset 160 is row 4; the
    // 0x4000 there has just a low bit set and stays black. ICN rows are rounded up to words, so 20
    // pixels take 4 bytes. Bytes 00 80 make the little-endian word 0x8000, bit 15, which is pixel
    // 15. The width B9 0B is 3001, one past the limit.
    test::CheckCases({
        {"DOO", "DOO", Sized(32000, {{0, B("\x80")}, {80, B("\x01")}}), kReadOk, 640, 400,
         {{0, 0, kBlack}, {1, 0, kWhite}, {7, 1, kBlack}}},
        {"DOO of another size", "DOO", Sized(32001), kUnreadable},
        {"DA4", "DA4", Sized(64000, {{80 * 799, B("\x80")}}), kReadOk, 640, 800, {{0, 799, kBlack}, {0, 798, kWhite}}},
        {"PI3 palette read past, set bit black", "PI3", Sized(32034, {{2, W({0x000})}, {34, B("\x80")}}), kReadOk, 640,
         400, {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"PI3 of 32066 bytes", "PI3", Sized(32066, {{34, B("\x40")}}), kReadOk, 640, 400, {{1, 0, kBlack}}},
        {"GFB", "GFB", Sized(32024, {{0, B("GF25")}, {24, B("\x80")}}), kReadOk, 640, 400,
         {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"GFB without its mark", "GFB", Sized(32024, {{0, B("GF26")}}), kUnreadable},
        {"PA3", "PA3", Sized(32079, {{0, B("PABLO PACKED PICTURE")}, {79, B("\x80")}}), kReadOk, 640, 400,
         {{0, 0, kBlack}}},
        {"PA3 without its mark", "PA3", Sized(32079), kUnreadable},
        {"SUH", "SUH", Sized(32034, {{34, B("\x80")}}), kReadOk, 640, 400, {{0, 0, kBlack}}},
        {"SD2", "SD2", Sized(32128, {{48, B("\x80")}}), kReadOk, 640, 400, {{0, 0, kBlack}}},
        {"HS2 set bits white", "HS2", Sized(94815, {{0, B("\x80")}, {105, B("\x80")}}), kReadOk, 840, 903,
         {{0, 0, kWhite}, {1, 0, kBlack}, {0, 1, kWhite}}},
        {"BRU bit 0 of a byte a pixel", "BRU", Sized(64, {{9, B("\x03")}, {10, B("\x02")}}), kReadOk, 8, 8,
         {{1, 1, kWhite}, {2, 1, kBlack}, {0, 0, kBlack}}},
        {"BRU of another size", "BRU", Sized(65), kUnreadable},
        // Words with pixels in the high bit of each pair; rows of 80 bytes,
        // 8 bytes after row 399, blocks of 200 rows in the four quadrants.
        {"DGI quadrants", "DGI",
         Sized(64008, {{0, W({0xA000, 0x8000})}, {160, W({0x4000})}, {8000, W({0x8000})}, {16000, W({0x8000})},
                       {32008, W({0x8000})}, {48008, W({0x8000})}}),
         kReadOk, 640, 400,
         {{0, 0, kWhite}, {1, 0, kWhite}, {2, 0, kBlack}, {8, 0, kWhite}, {0, 4, kBlack}, {0, 1, kWhite},
          {320, 0, kWhite}, {0, 200, kWhite}, {320, 200, kWhite}, {321, 200, kBlack}}},
        {"DGI of another size", "DGI", Sized(64000), kUnreadable},
        // Little-endian size, data 20 bytes plus the value at 16 on, rows of
        // whole words, the leftmost pixel in bit 0.
        {"ICN rows from offset 20", "ICN",
         Concat({B("PIC\xDC" "00\0\0\0\0\x14\0\x02\0\0\0\0\0\0\0"), B("\x01\0\0\0\0\x80\0\0")}),
         kReadOk, 20, 2, {{0, 0, kBlack}, {1, 0, kWhite}, {15, 1, kBlack}, {14, 1, kWhite}}},
        {"ICN data after the offset", "ICN",
         Concat({B("PIC\xDC" "00\0\0\0\0\x14\0\x01\0\0\0\x02\0\0\0\xFF\xFF"), B("\x02\0\0\0")}),
         kReadOk, 20, 1, {{0, 0, kWhite}, {1, 0, kBlack}}},
        {"ICN over 3000 wide", "ICN", Concat({B("PIC\xDC" "00\0\0\0\0\xB9\x0B\x01\0\0\0\0\0\0\0"), Sized(800)}),
         kTooBig},
        {"ICN without its mark", "ICN", Sized(100, {{0, B("PIC\xDC" "01")}}), kUnreadable},
    });
}

// The three bytes after a PAC mark name the codes: p repeats the fixed byte v, q repeats the byte
// that follows it, and both counts are stored one too low. Any other byte stands for itself. In
// columns that puts FF on rows 0 and 1, zeros on rows 2 to 257 and 81 on rows 258 and 259.
TEST(AtariSt, PackedPages)
{
    // Column by column: a plain FF twice, p and FF for 256 copies of v,
    // q 81 01 for two copies of 81.
    const Bytes columns = Concat({B("pM86\xAA\x00\xBB"), B("\xFF\xFF\xAA\xFF\xBB\x81\x01")});
    // Row by row: p and 4F for 80 copies of FF, q 80 00 for one 80.
    const Bytes rows = Concat({B("pM85\x01\xFF\x02"), B("\x01\x4F\x02\x80\x00\x05")});
    // Runs worth far more than a page are cut to it.
    Bytes long_runs = B("pM85\x01\xFF\x02");
    // 200 runs of 256 copies are 51200 bytes for a page of 32000. The reader has to stop at the
    // end of the page, even inside a run.
    for (int i = 0; i < 200; ++i)
        long_runs.insert(long_runs.end(), {0x01, 0xFF});
    // PaintShop: 10 x 6; a row, an empty row, it twice more, a row, it once more, end.
    const Bytes psc =
        Concat({B("tm89PS\0\x79\x02\x01\0\x09\0\x05"), B("\x6E\xFF\xC0\x00\x0A\x01\x6E\x80\x00\x0A\x00\xFF")});
    // Sizes are stored less one, so 7 and 1 mean 8 x 2. Code 63 is followed by the rows as they
    // are, and FF ends the picture.
    const Bytes pscPlain = Concat({B("tm89PS\0\xCB\x02\x01\0\x07\0\x01"), B("\x63\x81\x7E\xFF")});
    // In psc, 6E brings a row of two bytes, 00 an empty row, and 0A repeats the row before it, its
    // count stored less one. So 0A 01 adds rows 2 and 3 as copies of the empty row 1, and 0A 00
    // adds row 5 as a copy of row 4.
    test::CheckCases({
        {"PAC column by column", "PAC", columns, kReadOk, 640, 400,
         {{0, 0, kBlack}, {7, 0, kBlack}, {8, 0, kWhite}, {0, 1, kBlack}, {0, 2, kWhite}, {0, 257, kWhite},
          {0, 258, kBlack}, {1, 258, kWhite}, {7, 259, kBlack}, {0, 260, kWhite}}},
        {"PAC row by row", "PAC", rows, kReadOk, 640, 400,
         {{0, 0, kBlack}, {639, 0, kBlack}, {0, 1, kBlack}, {1, 1, kWhite}, {13, 1, kBlack}, {14, 1, kWhite},
          {15, 1, kBlack}, {0, 2, kWhite}}},
        {"PAC runs past the page", "PAC", long_runs, kReadOk, 640, 400, {{639, 399, kBlack}}},
        {"PAC without its mark", "PAC", B("pM87\0\0\0"), kUnreadable},
        {"PSC row codes", "PSC", psc, kReadOk, 10, 6,
         {{0, 0, kBlack}, {9, 0, kBlack}, {0, 1, kWhite}, {0, 3, kWhite}, {0, 4, kBlack}, {1, 4, kWhite},
          {0, 5, kBlack}}},
        {"PSC plain rows", "PSC", pscPlain, kReadOk, 8, 2,
         {{0, 0, kBlack}, {1, 0, kWhite}, {1, 1, kBlack}, {7, 1, kWhite}}},
        {"PSC over 3000 wide", "PSC", B("tm89PS\0\x79\x02\x01\x0B\xB8\0\x05\xFF"), kTooBig},
        {"PSC without its mark", "PSC", B("tm89PX\0\x79\x02\x01\0\x09\0\x05\xFF"), kUnreadable},
    });
}

// Sizes come from the header here or, for RWL, FTC, XGA and DAP, from the length. The B_W cases
// separate the failures: 5000 x 5000 is allowed but the data is short, so it is kUnreadable, while
// 65535 x 65535 is kTooBig.
TEST(AtariSt, GreyAndTrueColour)
{
    // The 5-6-5 words are widened by shifting, without filling the low bits: 0xF800 is 31 x 8 =
    // 248 and 0x07E0 is 63 x 4 = 252, so full white reads as 248, 252, 248. RWL stores greys
    // inverted, 0x10 giving 255 - 16 = 0xEF. DAP keeps 76800 indices and then 256 reds, 256 greens
    // and 256 blues, so colour 5 is picked up at three places 256 bytes apart.
    test::CheckCases({
        {"B_W grey bytes", "B_W", Concat({B("B&W256"), W({3, 2}), B("\x0A\x14\x1E\x28\x32\x3C")}), kReadOk, 3, 2,
         {{0, 0, Grey(10)}, {2, 1, Grey(60)}}},
        {"B&W", "B&W", Concat({B("B&W256"), W({1, 1}), B("\x80")}), kReadOk, 1, 1, {{0, 0, Grey(128)}}},
        {"B_W promising far more than it holds", "B_W", Concat({B("B&W256"), W({5000, 5000}), Sized(1000)}),
         kUnreadable},
        {"B_W over the pixel cap", "B_W", Concat({B("B&W256"), W({65535, 65535})}), kTooBig},
        {"B_W of no pixels", "B_W", Concat({B("B&W256"), W({0, 5})}), kUnreadable},
        {"RWL of 64000 bytes, inverted", "RWL", Sized(64000, {{0, B("\x10")}}), kReadOk, 320, 200,
         {{0, 0, Grey(0xEF)}, {1, 0, kWhite}}},
        {"RWH of 256000 bytes", "RWH", Sized(256000), kReadOk, 640, 400, {{0, 0, kWhite}}},
        {"RWL of another size", "RWL", Sized(64001), kUnreadable},
        {"IIM", "IIM", Concat({B("IS_IMAGE\0\x04\0\0"), W({2, 1}), B("\x01\x02\x03\x04\x05\x06")}), kReadOk, 2, 1,
         {{0, 0, C(1, 2, 3)}, {1, 0, C(4, 5, 6)}}},
        {"IIM without its mark", "IIM", Concat({B("IS_IMAGF\0\x04\0\0"), W({1, 1}), B("\x01\x02\x03")}), kUnreadable},
        {"TRP 5-6-5 words", "TRP", Concat({B("TRUP"), W({2, 1, 0xF800, 0x07E0})}), kReadOk, 2, 1,
         {{0, 0, C(248, 0, 0)}, {1, 0, C(0, 252, 0)}}},
        {"TRU with the other mark", "TRU", Concat({B("tru?"), W({1, 1, 0x001F})}), kReadOk, 1, 1,
         {{0, 0, C(0, 0, 248)}}},
        {"TRS pixels at its offset", "TRS",
         Concat({B("TCSF"), Repeat(0, 6), B("\x02\x01"), W({0, 24}), Repeat(0, 8), W({0x001F, 0xFFFF})}),
         kReadOk, 2, 1, {{0, 0, C(0, 0, 248)}, {1, 0, C(248, 252, 248)}}},
        {"FTC", "FTC", Sized(184320, {{0, W({0x8410})}}), kReadOk, 384, 240, {{0, 0, Grey(128)}, {1, 0, kBlack}}},
        {"XGA of 368640 bytes", "XGA", Sized(368640), kReadOk, 384, 480},
        {"XGA of 153600 bytes", "XGA", Sized(153600, {{2, W({0xFFFF})}}), kReadOk, 320, 240,
         {{1, 0, C(248, 252, 248)}}},
        {"XGA of another size", "XGA", Sized(153602), kUnreadable},
        {"GOD", "GOD", W({0x0400, 1, 1, 0xF800}), kReadOk, 1, 1, {{0, 0, C(248, 0, 0)}}},
        {"GOD without its first word", "GOD", W({0x0401, 1, 1, 0xF800}), kUnreadable},
        {"TG1", "TG1", Concat({B("COKE format."), W({1, 1, 0, 0x07E0})}), kReadOk, 1, 1, {{0, 0, C(0, 252, 0)}}},
        {"ESM pixels after 812 bytes", "ESM", Sized(815, {{0, B("TMS")}, {6, W({1, 1})}, {812, B("\x0A\x0B\x0C")}}),
         kReadOk, 1, 1, {{0, 0, C(10, 11, 12)}}},
        {"DAP palette planes after the indices", "DAP",
         Sized(77568, {{0, B("\x05")}, {76800 + 5, B("\x0A")}, {77056 + 5, B("\x14")}, {77312 + 5, B("\x1E")}}),
         kReadOk, 320, 240, {{0, 0, C(10, 20, 30)}, {1, 0, kBlack}}},
    });
}

// An SGX file is a chain of parts, and the picture is the page they make together. A part with a
// short header begins with its width and height in pixels; 0x40 and a mode byte open a long header
// with little-endian sizes.
TEST(AtariSt, SgxSequences)
{
    // A short-header part 4 x 2 (pixel i: bit 7 - i and twice bit 3 - i)
    // beside a long-header part of mode 5, 2 x 1; then the end.
    const Bytes sideBySide = Concat({B("\x01\x04\x02\x88\x84"), B("\x40\x05\0\0\x02\0\x01\0\x1F"), B("\0\0\0")});
    // Mode 0: four two-bit pixels a byte.
    const Bytes greys = B("\x40\x00\0\0\x04\0\x01\0\x1B");
    // A, the row mark, B marked, then C: A and B side by side, C below A.
    const Bytes marked = Concat({B("\x01\x02\x01\x80"), B("\xFF\0\0"), B("\x01\x02\x01\x40"), B("\x01\x02\x01\x08")});
    // The two-bit values 0, 1, 2 and 3 are white, black, 0xAA and 0x55, so 0x1B in mode 0 shows
    // them in that order. In the first case byte 88 sets both bits of pixel 0, value 3. Places
    // that no part covers stay 0, without alpha, as at (4, 1) beside the lower part. The last two
    // readable cases have no end mark, so the end of the data closes the sequence as well, but an
    // end mark with no part before it is unreadable.
    test::CheckCases({
        {"SGX parts side by side, cut at the first one's height", "SGX", sideBySide, kReadOk, 6, 2,
         {{0, 0, 0xFF555555}, {0, 1, 0xFF000000}, {1, 1, 0xFFAAAAAA}, {4, 0, 0xFF000000}, {5, 0, 0xFFF00000},
          {4, 1, 0}}},
        {"SGX four greys", "SGX", greys, kReadOk, 4, 1,
         {{0, 0, 0xFFFFFFFF}, {1, 0, 0xFF000000}, {2, 0, 0xFFAAAAAA}, {3, 0, 0xFF555555}}},
        {"SGX row mark", "SGX", marked, kReadOk, 4, 2,
         {{0, 0, 0xFF000000}, {1, 0, 0xFFFFFFFF}, {3, 0, 0xFF000000}, {0, 1, 0xFFAAAAAA}, {2, 1, 0}}},
        {"SGX of an unknown mode", "SGX", B("\x40\x03\0\0\x02\0\x01\0\x1F"), kUnreadable},
        {"SGX that ends at once", "SGX", B("\0\0\0"), kUnreadable},
    });
}

// The colour an XGA pixel can still have after being stored in 5-6-5 bits: the low three bits of
// red and blue and the low two of green are lost, so white becomes 0xFFF8FCF8. Alpha is forced to
// opaque.
TColor CutTo565(TColor c) { return (c & 0xFFF8FCF8u) | 0xFF000000u; }

// Lengths are part of the check and follow from the headers: PSC is 14 header bytes, one code,
// 32000 bytes of rows and the end byte, 32016 in all; B_W is 10 + 640 x 480 = 307210.
TEST(AtariSt, WrittenFilesReadBack)
{
    auto same = test::SameOpaque;
    test::CheckRoundTrips(
        {
            {"DOO", 32000, 640, 400, 1, same},  {"DA4", 64000, 640, 800, 1, same},   {"PI3", 32034, 640, 400, 1, same},
            {"GFB", 32024, 640, 400, 1, same},  {"PSC", 32016, 640, 400, 1, same},   {"BRU", 64, 8, 8, 1, same},
            {"B_W", 307210, 640, 480, 1, same}, {"RWL", 256000, 640, 400, 1, same},  {"TRP", 512008, 640, 400, 1, same},
            {"FTC", 184320, 384, 240, 1, same}, {"XGA", 368640, 384, 480, 1, CutTo565},
        }, {test::Ramp(200, 150), test::Flat(40, 30, 100)});
    // IIM keeps the size of its source, so its length depends on the picture. 16 + 3 * 200 * 150
    // holds for the 200 x 150 ramp alone, which is why it cannot share the table above.
    test::CheckRoundTrips({{"IIM", 16 + 3 * 200 * 150, 0, 0, 1, same}}, {test::Ramp(200, 150, true)});
}

// Reading back cannot show a mistake that the reader and writer share, so the leading and trailing
// bytes are compared with literal ones. An 8 x 8 source also shows who keeps its size: IIM writes
// 8 x 8, the others a full page.
TEST(AtariSt, WrittenHeaders)
{
    const TQBitmap flat = test::Flat(8, 8, 255);
    const struct {
        const char* key;
        Bytes head, tail;
    } rows[] = {
        // Degas high resolution, colour 0 white.
        {"PI3", Concat({W({2, 0x777}), Repeat(0, 30)}), {}},
        {"GFB", Concat({B("GF25"), Repeat(0, 20)}), {}},
        {"PSC", B("tm89PS\0\xCB\x02\x01\x02\x7F\x01\x8F\x63"), B("\xFF")},
        {"B_W", Concat({B("B&W256"), W({640, 480})}), {}},
        {"IIM", Concat({B("IS_IMAGE"), W({4, 0, 8, 8})}), {}},
        {"TRP", Concat({B("TRUP"), W({640, 400})}), {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        const Bytes file = test::WriteAs(r.key, flat);
        // The iterator arithmetic below needs a file at least this long, so a short one must end
        // the test here. An empty tail compares equal.
        ASSERT_GE(file.size(), r.head.size() + r.tail.size());
        EXPECT_EQ(Bytes(file.begin(), file.begin() + std::ptrdiff_t(r.head.size())), r.head);
        EXPECT_EQ(Bytes(file.end() - std::ptrdiff_t(r.tail.size()), file.end()), r.tail);
    }
    // White sets no bit in the one-bit formats, and reads back white.
    EXPECT_EQ(test::WriteAs("DOO", flat), Bytes(32000, 0));
    // BRU has a whole byte for a pixel and sets bit 0 for white, so here white is 1 and not 0.
    EXPECT_EQ(test::WriteAs("BRU", flat), Bytes(64, 1));
    // RWL stores 255 minus the grey, so white is written as 0.
    EXPECT_EQ(test::WriteAs("RWL", flat), Bytes(256000, 0));
}

// 320 x 200 in 16 colours, made by netpbm and decoded by it.
TEST(AtariSt, FilesWrittenByNetpbmReadAsNetpbmDecodesThem)
{
    // The programs are looked for first, so that a machine without them reports a skip and not a
    // failed command.
    if (!test::HaveProgram("ppmtoneo") || !test::HaveProgram("pnmquant") || !test::HaveProgram("pnmtopng"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    // Commands change to the test's own folder first, so the bare file names in the table stay
    // inside it.
    const std::string cd = "cd " + dir.Path() + " && ";
    // Quantizing to 16 colours matches what four planes can hold, which both formats need.
    ASSERT_TRUE(test::Run(cd + "ppmrainbow -width=320 -height=200 red yellow blue black 2>/dev/null | pnmquant 16 "
                               "2>/dev/null > base.ppm"));
    const struct {
        const char* file;
        const char* make;
        const char* decode;
    } cases[] = {
        {"x.neo", "ppmtoneo base.ppm", "neotoppm x.neo"},
        {"x.pi1", "ppmtopi1 base.ppm", "pi1toppm x.pi1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(test::Run(cd + c.make + " > " + c.file + " 2>/dev/null"));
        // netpbm decodes its own file to give the reference, and the PNG is just the way to load
        // that result here. Level 7 is 255 for netpbm but 254 under the St rule, so the comparison
        // cannot ask for equal colours.
        ASSERT_TRUE(test::Run(cd + c.decode + " 2>/dev/null | pnmtopng > reference.png"));
        TQBitmap ours, theirs;
        ASSERT_EQ(ReadImageFile(dir.File(c.file), ours), kReadOk);
        ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("reference.png")), theirs));
        // netpbm scales the channels as v x 255 / 7; the picture is the same.
        test::ExpectMatches(ours, theirs, test::Match::Structure);
    }
}

TEST(AtariSt, RealFilesFromOtherPrograms)
{
    const std::string dir = test::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "no sample folder";
    // Colour screens are compared by structure, since programs scale the three-bit palette levels
    // differently.
    for (const char* sample : {"atarist/LOWRES.PI1", "atarist/LOWRES.PC1", "atarist/MEDUSABL.NEO"})
        test::ExpectSampleMatches(sample, test::Match::Structure);
    // One-bit pages leave no room for a different scale, so here the match has to be exact.
    for (const char* sample : {"atarist/bemassng.pac", "atarist/design.pac", "atarist/shades.pac",
                               "atarist/label.psc", "atarist/montag.psc", "atarist/pfeile.psc", "atarist/poster.psc",
                               "atarist/titlbild.psc"})
        test::ExpectSampleMatches(sample, test::Match::Exact);
    // Doodle pages, and screens of the other resolutions saved under its
    // name, which nothing in a plain page tells apart.
    for (const char* sample :
         {"atarist/ELMRSESN.DOO", "atarist/MAGICMTN.DOO", "atarist/MEDRES.DOO", "atarist/MEDUSABL.DOO"}) {
        // For these pages just the result and the size are checked: by its length a DOO file is a
        // 640 x 400 page, whatever the screen was.
        SCOPED_TRACE(sample);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir + "/" + sample, image), kReadOk);
        EXPECT_EQ(image.Width, 640);
        EXPECT_EQ(image.Height, 400);
    }
}

} // namespace
} // namespace pelk
