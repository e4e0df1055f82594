/*
 * Checks the reading and writing of 8-bit Atari pictures against bytes built in the test. A case
 * row gives an extension, the file's bytes, the expected result code, then the size and a few
 * probed pixels. Sized makes a file of a given length with pieces laid at offsets, and the probes
 * count on zeros between them. Exact lengths matter, because many of these files carry no mark and
 * a length one byte off has to be refused. Later tests write pictures and read them back, and the
 * last one opens sample files when a sample folder is present.
 */
#include <gtest/gtest.h>

#include "formats/retro/atari8.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

// Expected colours come from the library's own table, so a case names the register value a pixel
// should show and not its colour. The index is passed on without a range check, so it has to lie
// inside the table.
TColor A(int index) { return AtariPalette()[size_t(index)]; }

// The colours here are literals on purpose. Other cases build their expected values with A(), so a
// wrong palette entry would change both sides alike and pass there; this test is what catches it.
TEST(Atari8, Palettes)
{
    EXPECT_EQ(A(0x00), 0xFF2D2D2Du);
    EXPECT_EQ(A(0x0F), 0xFFFFFFFFu);
    EXPECT_EQ(A(0x10), 0xFF5C2300u);
    // The WND case expects 0x00, 0x46, 0x88 and 0x0E as its four colours, so these entries also
    // anchor that case.
    EXPECT_EQ(A(0x46), 0xFFB859B9u);
    EXPECT_EQ(A(0x88), 0xFF779EF9u);
    // 0x0E and 0x0F differ, so the lowest bit counts in the table. Readers that drop it, as the
    // ALL and MCH cases expect, have to clear it before the lookup.
    EXPECT_EQ(A(0x0E), 0xFFF1F1F1u);
    EXPECT_EQ(AtariLuminance8[1], 0xFF404040u);
    EXPECT_EQ(AtariLuminance8[7], 0xFFECECECu);
}

// These pictures hold four two-bit pixels a byte, the leftmost in the top bits, 40 bytes a row.
// GR7 takes its height from the length, 4000 / 40 = 100 rows, and its four colour bytes are the
// end of the last row itself. In the 7685-byte MIC the registers start at 7685 - 6 = 7679, which
// is also the last picture byte.
TEST(Atari8, ColourRegisterPictures)
{
    // Byte 0 holds the pixel values 0, 1, 2, 3.
    const Bytes values = B("\x1B");
    // MGP maps value 0 to header byte 3 and value 2 to byte 1, while value 1 shows 16 plus the row
    // here. Its 3845 bytes less a 6-byte header leave one picture byte missing, pixels 156 to 159
    // of row 95; they must be kBlack, which differs from A(0), 0xFF2D2D2D. In INP, pixel 0 is
    // value 1 in the first frame and 3 in the second, registers 0x0F and 0x46, so red is (255 +
    // 184) / 2 = 219.
    test::CheckCases({
        {"GR7 colours from its last four bytes", "GR7", Sized(3840, {{0, values}, {3836, B("\x10\x20\x30\x40")}}),
         kReadOk, 160, 96, {{0, 0, A(0x10)}, {1, 0, A(0x20)}, {2, 0, A(0x30)}, {3, 0, A(0x40)}}},
        {"GR7 height follows the size", "GR7", Sized(4000), kReadOk, 160, 100},
        {"GR7 over 12000 bytes", "GR7", Sized(12001), kUnreadable},
        {"MIC of 7680 bytes has fixed registers, double width", "MIC", Sized(7680, {{0, values}}), kReadOk, 320, 192,
         {{0, 0, A(0)}, {1, 0, A(0)}, {2, 0, A(4)}, {4, 0, A(8)}, {6, 0, A(12)}}},
        {"MIC of 7684 bytes takes the last four", "MIC", Sized(7684, {{0, values}, {7680, B("\x01\x02\x03\x04")}}),
         kReadOk, 320, 192, {{0, 0, A(1)}, {6, 0, A(4)}}},
        {"MIC of 7685 bytes takes four before the last two", "MIC",
         Sized(7685, {{0, values}, {7679, B("\x05\x06\x07\x08")}}), kReadOk, 320, 192, {{0, 0, A(5)}, {6, 0, A(8)}}},
        {"MIC of 7681 bytes", "MIC", Sized(7681), kUnreadable},
        {"BKG fixed colours", "BKG", Sized(3856, {{0, values}}), kReadOk, 160, 96,
         {{0, 0, 0xFF2D2D2D}, {1, 0, 0xFF006B7E}, {2, 0, 0xFFF1F1F1}, {3, 0, 0xFF8C5EC0}}},
        {"SHP rows at 528, registers 16 from the end", "SHP", Sized(4384, {{528, values}, {4368, B("\x11\x22\x33\x44")}}),
         kReadOk, 160, 96, {{0, 0, A(0x11)}, {3, 0, A(0x44)}}},
        {"MGP registers, one changing per row", "MGP",
         Sized(3845, {{0, B("\x21\x22\x23\x24\x00\x01")}, {6, values}, {46, values}}), kReadOk, 160, 96,
         {{0, 0, A(0x24)}, {1, 0, A(16)}, {1, 1, A(17)}, {2, 1, A(0x22)}}},
        {"MGP byte past the end is black", "MGP", Sized(3845, {{5, B("\x04")}, {3844, B("\xFF")}}), kReadOk, 160, 96,
         {{151, 95, A(0)}, {155, 95, A(0)}, {156, 95, kBlack}, {159, 95, kBlack}}},
        {"WND width and height from its header", "WND", Sized(3072, {{0, B("\x03\x02")}, {2, values}}), kReadOk, 6, 2,
         {{0, 0, A(0x00)}, {1, 0, A(0x46)}, {2, 0, A(0x88)}, {3, 0, A(0x0E)}, {4, 0, 0}, {5, 1, 0}}},
        {"WND of another size", "WND", Sized(3071), kUnreadable},
        {"INP averages its two frames", "INP", Sized(16004, {{0, B("\x40")}, {8000, B("\xC0")}, {16000, B("\x00\x0F\x00\x46")}}),
         kReadOk, 320, 200,
         {{0, 0, RGBAToColor((0xFF + 0xB8) / 2, (0xFF + 0x59) / 2, (0xFF + 0xB9) / 2, 255)}, {1, 0, RGBAToColor(219, 172, 220, 255)}}},
        {"INP too short", "INP", Sized(15999), kUnreadable},
    });
}

// Here a nibble picks a grey or a register. GR9 and LUM multiply it by 16, so 0x1F gives 16 and
// 240. G10 has nine registers, so nibbles 9 to 15 have none and come out black.
TEST(Atari8, LuminancePictures)
{
    // G10 and AGP mode 10 build a row from 80 bytes: the first 40 fill the even columns and the
    // next 40 the odd ones, so byte 40 supplies x = 1 and 3. In the mode 10 case 0x9A holds two
    // nibbles without a register, hence black at 0 and 2, while x = 1 comes from a zero byte and
    // shows register 0. In SHC, 0xA0 over 0xC0 runs through the four plane combinations, and both
    // bits set is the darkest grey.
    test::CheckCases({
        {"GR9 nibbles four wide", "GR9", Sized(7680, {{0, B("\x1F")}}), kReadOk, 320, 192,
         {{0, 0, Grey(16)}, {3, 0, Grey(16)}, {4, 0, Grey(240)}, {8, 0, Grey(0)}}},
        {"GR9 of another size", "GR9", Sized(7681), kUnreadable},
        {"LUM data after a six-byte header, double width", "LUM", Sized(4766, {{0, B("\x04")}, {6, B("\x2A")}}),
         kReadOk, 160, 119, {{0, 0, Grey(32)}, {1, 0, Grey(32)}, {2, 0, Grey(160)}}},
        {"LUM without its marker", "LUM", Sized(4766), kUnreadable},
        {"G10 halves of a row interleave", "G10", Sized(7689, {{0, B("\x12")}, {40, B("\x8F")}, {7680, B("\x00\x11\x22\x33\x44\x55\x66\x77\x88")}}),
         kReadOk, 160, 96, {{0, 0, A(0x11)}, {2, 0, A(0x22)}, {1, 0, A(0x88)}, {3, 0, kBlack}, {4, 0, A(0)}}},
        {"AGP mode 8 set bits black", "AGP", Sized(7690, {{0, B("\x08")}, {10, B("\x80")}}), kReadOk, 320, 192,
         {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"AGP under the GP name", "GP", Sized(7690, {{0, B("\x08")}}), kReadOk, 320, 192, {{0, 0, kWhite}}},
        {"AGP mode 9 palette nibbles four wide", "AGP", Sized(7690, {{0, B("\x09")}, {10, B("\x0F")}}), kReadOk, 320,
         192, {{0, 0, A(0)}, {4, 0, A(15)}}},
        {"AGP mode 10 registers in its header", "AGP",
         Sized(7690, {{0, B("\x0A\x10\x20\x30\x40\x50\x60\x70\x80\x90")}, {10, B("\x9A")}}), kReadOk, 160, 96,
         {{0, 0, kBlack}, {2, 0, kBlack}, {1, 0, A(0x10)}}},
        {"AGP mode 15 four greys", "AGP", Sized(7690, {{0, B("\x0F")}, {10, B("\x1B")}}), kReadOk, 320, 192,
         {{0, 0, Grey(0)}, {2, 0, Grey(64)}, {4, 0, Grey(128)}, {7, 0, Grey(192)}}},
        {"AGP of an unknown mode", "AGP", Sized(7690, {{0, B("\x07")}}), kUnreadable},
        {"SHC two planes into four greys", "SHC", Sized(17920, {{0, B("\xA0")}, {7680, B("\xC0")}}), kReadOk, 320, 192,
         {{0, 0, Grey(0x2D)}, {1, 0, Grey(0x49)}, {2, 0, Grey(0x57)}, {3, 0, Grey(0x73)}}},
    });
}

// One bit a pixel, the top bit leftmost. Which colour a set bit means depends on the format: white
// for GR8 and MAX, black for PSA and CPR, so a shared unpacking routine needs the sense told to
// it.
TEST(Atari8, OneBitPictures)
{
    Bytes checker(7680);
    // i / 40 is the row, so the pattern flips from one row to the next. A row stride off by one
    // byte would break the probe at (319, 191).
    for (size_t i = 0; i < checker.size(); ++i)
        checker[i] = (i / 40) % 2 ? 0x55 : 0xAA;
    // CPR codes after the 0x02 mark: the top bit set copies, clear repeats; the low seven bits
    // count, and a zero count means a two-byte count follows, high byte first. In the first case
    // 80 00 02 copies AA 55, 03 FF repeats three times and 00 1D FB repeats 00 7675 times: 2 + 3 +
    // 7675 = 7680, a full screen. HR is told apart by length: 19200 bytes are one plane with
    // doubled rows, 16384 are two planes of 8192.
    test::CheckCases({
        {"GR8 checkerboard", "GR8", checker, kReadOk, 320, 192,
         {{0, 0, kWhite}, {1, 0, kBlack}, {0, 1, kBlack}, {1, 1, kWhite}, {319, 191, kWhite}}},
        {"GR8 with its colour byte", "GR8", Sized(7682, {{0, B("\x80")}, {7680, B("\xE4")}}), kReadOk, 320, 192,
         {{0, 0, AtariLuminance8[7]}, {1, 0, AtariLuminance8[2]}}},
        {"GR8 of another size", "GR8", Sized(7681), kUnreadable},
        {"DRG", "DRG", Sized(6400, {{0, B("\x80")}}), kReadOk, 320, 160, {{0, 0, kWhite}, {1, 0, kBlack}}},
        {"KFX", "KFX", Sized(420, {{7, B("\x80")}}), kReadOk, 56, 60, {{0, 1, kWhite}}},
        {"MAX rows after five bytes", "MAX", Sized(6154, {{5, B("\x80")}}), kReadOk, 256, 192, {{0, 0, kWhite}}},
        {"P41", "P41", Sized(6155, {{5 + 32, B("\x01")}}), kReadOk, 256, 192, {{7, 1, kWhite}, {0, 1, kBlack}}},
        {"MBG", "MBG", Sized(16384), kReadOk, 512, 256, {{0, 0, kBlack}}},
        {"CUT", "CUT", Sized(1188, {{0, B("\xFF")}}), kReadOk, 96, 99, {{7, 0, kWhite}, {8, 0, kBlack}}},
        {"CUT of another size is not this CUT", "CUT", Sized(1189), kUnreadable},
        {"PSA of 574 bytes", "PSA", Sized(574, {{2, B("\x80")}}), kReadOk, 88, 52, {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"PSB of 574 bytes is 88 x 52 too", "PSB", Sized(574), kReadOk, 88, 52},
        {"PSA of 272 bytes", "PSA", Sized(272), kReadOk, 48, 45, {{0, 0, kWhite}}},
        {"PSB of another size", "PSB", Sized(300), kUnreadable},
        {"SKP low bits, double width", "SKP", Sized(7680, {{0, B("\x1B")}}), kReadOk, 320, 192,
         {{0, 0, kBlack}, {2, 0, kWhite}, {3, 0, kWhite}, {4, 0, kBlack}, {6, 0, kWhite}}},
        {"HR rows doubled", "HR", Sized(19200, {{80, B("\x80")}}), kReadOk, 640, 480,
         {{0, 0, kBlack}, {0, 2, kWhite}, {0, 3, kWhite}, {0, 4, kBlack}}},
        {"HR in two planes", "HR", Sized(16384, {{0, B("\xA0")}, {8192, B("\xC0")}}), kReadOk, 256, 239,
         {{0, 0, Grey(192)}, {1, 0, Grey(128)}, {2, 0, Grey(64)}, {3, 0, Grey(0)}}},
        {"HR of another size", "HR", Sized(17000), kUnreadable},
        {"CPR word copy, byte repeat, word repeat", "CPR", B("\x02\x80\x00\x02\xAA\x55\x03\xFF\x00\x1D\xFB\x00"), kReadOk,
         320, 192, {{0, 0, kBlack}, {1, 0, kWhite}, {16, 0, kBlack}, {40, 0, kWhite}, {319, 191, kWhite}}},
        {"CPR word repeat, byte copy", "CPR", B("\x02\x00\x1D\xFE\xFF\x82\x00\x01"), kReadOk, 320, 192,
         {{0, 0, kBlack}, {318, 191, kWhite}, {319, 191, kBlack}}},
        {"CPR without its marker", "CPR", B("\x01\x00\x1E\x00\xFF"), kUnreadable},
        {"CPR unpacking short", "CPR", B("\x02\x7F\x00"), kUnreadable},
    });
}

// ALL is 24 bytes, fonts of 1024, 40 x 24 screen bytes and five registers, so the length less 989
// has to be a multiple of 1024. Screen byte 0x81 is character 1 again, its top bit moving value 3
// from the third register to the fourth.
TEST(Atari8, CharacterModeAndShapes)
{
    // ALL with one font: character 1's first line is pattern 00 01 10 11.
    const int64_t all = 989 + 1024;
    // MCH cells take 9 bytes, one attribute and eight lines, so 40 x 30 of them end at 10800,
    // where five tables of 240 line registers begin. Attribute 0x80 sends value 3 to the fifth
    // table instead of the fourth. In 4MI the lowest bit pair is the leftmost missile: 0xC6 is 11
    // 00 01 10, read from the right. MIS goes the other way, its top pair being the first row.
    test::CheckCases({
        {"ALL fonts, screen and five registers", "ALL",
         Sized(all, {{24 + 8, B("\x1B")}, {all - 965, B("\x01\x81")}, {all - 5, B("\x11\x23\x35\x47\x59")}}), kReadOk,
         320, 193,
         {{0, 0, A(0x58)}, {1, 0, A(0x58)}, {2, 0, A(0x10)}, {4, 0, A(0x22)}, {6, 0, A(0x34)}, {14, 0, A(0x46)},
          {0, 192, A(0)}}},
        {"ALL of a size that is not fonts plus 989", "ALL", Sized(2014), kUnreadable},
        {"MCH cells and per-line registers", "MCH",
         Sized(12000, {{0, B("\x80\x1B")}, {9, B("\x00\x03")}, {10800, B("\x10")}, {10800 + 240 * 3, B("\x31")},
                       {10800 + 960, B("\x42")}}),
         kReadOk, 160, 240, {{0, 0, A(0x10)}, {3, 0, A(0x42)}, {7, 0, A(0x30)}}},
        {"PLA", "PLA", Sized(241, {{0, B("\x46")}, {1, B("\x80")}}), kReadOk, 8, 240, {{0, 0, A(0x46)}, {1, 0, A(0)}}},
        {"4PL players ten pixels apart", "4PL", Sized(964, {{0, B("\x10\x20\x30\x40")}, {4 + 240 * 2, B("\x80")}}),
         kReadOk, 40, 240, {{20, 0, A(0x30)}, {21, 0, A(0)}}},
        {"4MI missiles in bit pairs", "4MI", Sized(244, {{0, B("\x10\x20\x30\x40")}, {4, B("\xC6")}}), kReadOk, 16, 240,
         {{0, 0, A(0x10)}, {1, 0, A(0)}, {4, 0, A(0)}, {5, 0, A(0x20)}, {8, 0, A(0)}, {9, 0, A(0)}, {12, 0, A(0x40)}, {13, 0, A(0x40)}}},
        {"MIS four rows a byte", "MIS", Sized(61, {{0, B("\x88")}, {1, B("\x9C")}}), kReadOk, 2, 240,
         {{0, 0, A(0x88)}, {1, 0, A(0)}, {1, 1, A(0x88)}, {0, 2, A(0x88)}, {1, 2, A(0x88)}, {0, 3, A(0)}}},
        {"MIS of another size", "MIS", Sized(62), kUnreadable},
    });
}

TEST(Atari8, WrittenFilesReadBack)
{
    auto same = test::SameOpaque;
    // A row gives extension, file length, picture size, how many screen pixels wide a stored pixel
    // is (4 for GR9, 2 for LUM and SKP) and the colour rule. Neither source picture has a screen's
    // size, so the writers must fit it to the format too.
    test::CheckRoundTrips(
        {
            {"GR9", 7680, 320, 192, 4, same}, {"LUM", 4766, 160, 119, 2, same}, {"SKP", 7680, 320, 192, 2, same},
            {"DRG", 6400, 320, 160, 1, same}, {"CUT", 1188, 96, 99, 1, same},   {"GP", 7690, 320, 192, 1, same},
            {"KFX", 420, 56, 60, 1, same},    {"MAX", 6154, 256, 192, 1, same}, {"P41", 6155, 256, 192, 1, same},
            {"MBG", 16384, 512, 256, 1, same}, {"PSA", 574, 88, 52, 1, same},   {"PSB", 272, 48, 45, 1, same},
        },
        {test::Ramp(200, 150), test::Flat(40, 30, 100)});
}

TEST(Atari8, GR9WriterSteps)
{
    // A horizontal grey ramp shows 16 steps, each written pixel four wide.
    TQBitmap ramp;
    ramp.SetSize(80, 192);
    // 80 columns match the 80 nibbles of a GR9 row. Five columns share a step, and the added 8
    // puts the grey in the middle of its band of 16, away from the edges: column 25 is 5 * 16 + 8
    // = 88, nibble 5.
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 80; ++x)
            ramp.SetPixel(x, y, Grey(x / 5 * 16 + 8));
    test::TempDir dir;
    ASSERT_TRUE(SaveImageAs(dir.File("r.gr9"), ramp).Ok);
    TQBitmap back;
    ASSERT_EQ(ReadImageFile(dir.File("r.gr9"), back), kReadOk);
    // One check for each stored pixel. Five columns at four screen pixels make 20 a step, so x =
    // 100 must read back as step 5.
    for (int x = 0; x < 320; x += 4)
        EXPECT_EQ(RedOf(back.GetPixel(x, 0)) / 16, x / 20) << x;
}

TEST(Atari8, RealFilesFromOtherPrograms)
{
    const std::string dir = test::SamplesDir();
    // Without the samples the test reports a skip and not a failure.
    if (dir.empty())
        GTEST_SKIP() << "no sample folder";
    const struct {
        const char* sample;
        int width, height;
    } rows[] = {
        {"atari8/LOBSTERS.GR7", 160, 96},
        {"atari8/SPACE.MIC", 320, 192},
        {"atari8/fastilu.gr8", 320, 192},
        {"atari8/nietoper.gr8", 320, 192},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sample);
        TQBitmap image;
        // An assertion ends the whole test here, so samples after an unreadable one are not tried;
        // a wrong size lets the loop go on.
        ASSERT_EQ(ReadImageFile(dir + "/" + r.sample, image), kReadOk);
        EXPECT_EQ(image.Width, r.width);
        EXPECT_EQ(image.Height, r.height);
    }
    // Another format under an Atari extension is refused.
    TQBitmap image;
    // The extension alone must not be enough: a length that fits none of the MIC layouts has to
    // end in kUnreadable.
    EXPECT_EQ(ReadImageFile(dir + "/collisions/hopper.mic", image), kUnreadable);
}

} // namespace
} // namespace pelk
