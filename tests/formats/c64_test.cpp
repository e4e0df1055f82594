/*
 * Checks how C64 and neighbouring picture formats are read and written, mostly on files built in
 * memory byte by byte. The read cases are tables handed to CheckCases, where a row gives the
 * format key, the bytes and the result code, with the size and a few telling pixels when the file
 * opens. Sized places short byte strings at given offsets, and Runs packs the same plain pictures
 * for the compressed formats. The writer tests go the other way: they check file sizes and single
 * bytes, or read the result back and compare it with the colours the format can hold. The last
 * test needs a sample folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "formats/retro/c64.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

// The index is not checked, so it has to be a colour number from 0 to 15.
TColor C(int index) { return C64Palette[size_t(index)]; }

// Escape-coded runs of every stretch of equal bytes: escape, value, count
// (GG, JJ) or escape, count, value (AMI, DLP).
Bytes Runs(const Bytes& plain, uint8_t escape, bool valueFirst)
{
    // Even a single byte becomes a triple, so a data byte equal to the escape can't be mistaken
    // for one. With escape FE and the value first, 07 07 05 turns into FE 07 02 FE 05 01. Empty
    // input gives empty output.
    Bytes out;
    for (size_t i = 0; i < plain.size();) {
        size_t n = 1;
        // The cap keeps the count inside one byte: 300 equal bytes give two triples with counts
        // 255 and 45. A count of 0, which the AMI cases use as an end mark, never comes out of
        // here.
        while (i + n < plain.size() && plain[i + n] == plain[i] && n < 255)
            ++n;
        if (valueFirst)
            out.insert(out.end(), {escape, plain[i], uint8_t(n)});
        else
            out.insert(out.end(), {escape, uint8_t(n), plain[i]});
        i += n;
    }
    return out;
}

// A Koala picture: bitmap byte 0 holds the four pairs 00 01 10 11; cell 0
// has screen 0x3E and colour 4; background 1.
const Bytes kKoala = Sized(10003, {{2, B("\x1B")}, {8002, B("\x3E")}, {9002, B("\x04")}, {10002, B("\x01")}});

TEST(C64, PalettesAndLayoutHelpers)
{
    EXPECT_EQ(C64Palette[0], 0xFF000000u);
    EXPECT_EQ(C64Palette[8], 0xFF905F25u);
    EXPECT_EQ(C64Palette[15], 0xFFABABABu);
    // Line y of cell column c at (y div 8) * 320 + c * 8 + y mod 8.
    EXPECT_EQ(CellOffset(0, 0, 40), 0);
    // The eight lines of a cell are stored together, so one cell to the right costs 8 bytes and
    // not 1.
    EXPECT_EQ(CellOffset(8, 0, 40), 8);
    // Pixels 0 to 7 of a line share a byte; the 7 here comes from y, not from x.
    EXPECT_EQ(CellOffset(7, 7, 40), 7);
    // The bottom right pixel lands on 7680 + 312 + 7 = 7999, the last byte of an 8000 byte bitmap.
    EXPECT_EQ(CellOffset(319, 199, 40), 24 * 320 + 39 * 8 + 7);
}

// Two bits make one pixel that is two screen pixels wide, so expected colours come in equal pairs.
// The 1B of kKoala splits into 00, 01, 10 and 11: background 1 at x 0 and 1, the high nibble of 3E
// (3) at 2 and 3, its low nibble (14) at 4 and 5, and the colour block's 4 at 6 and 7.
TEST(C64, MulticolourLayouts)
{
    // In the row on cell order, byte 2 + 8 is the top line of cell 1 and takes its colour from
    // 9003, while byte 2 + 320 + 1 is the second line of the cell below cell 0, hence pixel (0, 9)
    // with the colour at 9042. In Paint Magic the one byte at 8119 colours pair 11 and 8116 is the
    // background. The two Saracen rows set the same bytes; the file length alone decides whether
    // the colour at 9218 counts.
    test::CheckCases({
        {"Koala pairs take background, screen high, screen low, colour", "KOA", kKoala, kReadOk, 320, 200,
         {{0, 0, C(1)}, {1, 0, C(1)}, {2, 0, C(3)}, {3, 0, C(3)}, {4, 0, C(14)}, {6, 0, C(4)}, {7, 0, C(4)}}},
        {"an all-zero bitmap is the background everywhere", "KOA", Sized(10003, {{10002, B("\x06")}}), kReadOk, 320,
         200, {{0, 0, C(6)}, {319, 199, C(6)}, {160, 100, C(6)}}},
        {"only the background's low nibble counts", "KLA", Sized(10003, {{10002, B("\xF2")}}), kReadOk, 320, 200,
         {{5, 5, C(2)}}},
        {"cells are stored line by line", "KOA",
         Sized(10003, {{2 + 8, B("\xFF")}, {2 + 320 + 1, B("\xFF")}, {9002, B("\x07\x05")}, {9002 + 40, B("\x09")}}),
         kReadOk, 320, 200, {{8, 0, C(5)}, {7, 0, C(0)}, {0, 9, C(9)}, {0, 8, C(0)}}},
        {"Koala one byte short", "KOA", Sized(10002), kUnreadable},
        {"Koala one byte long", "KOA", Sized(10004), kUnreadable},
        {"Run Paint with three extra bytes", "RPM", Sized(10006, {{10002, B("\x05")}}), kReadOk, 320, 200,
         {{0, 0, C(5)}}},
        {"Run Paint of another size", "RPM", Sized(10005), kUnreadable},
        {"Advanced Art Studio background at 9003", "OCP", Sized(10018, {{9003, B("\x0A")}}), kReadOk, 320, 200,
         {{0, 0, C(10)}}},
        {"Dolphin Ed colour block first", "DOL", Sized(10242, {{2050, B("\xFF")}, {2, B("\x0D")}}), kReadOk, 320,
         200, {{0, 0, C(13)}}},
        {"Cheese background at 20479", "CHE", Sized(20482, {{20479, B("\x0C")}, {19434, B("\x02")}}), kReadOk, 320,
         200, {{0, 0, C(12)}}},
        {"Cheese below its sizes", "CHE", Sized(19431), kUnreadable},
        {"Face Painter background after the border", "FPT", Sized(10004, {{10002, B("\x02")}, {10003, B("\x07")}}),
         kReadOk, 320, 200, {{0, 0, C(7)}}},
        {"Micro Illustrator background in its header", "MIL", Sized(10022, {{2, B("\x08")}}),
         kReadOk, 320, 200, {{0, 0, C(8)}, {2, 0, C(8)}}},
        {"Paint Magic colour block from one byte", "PMG",
         Sized(9308, {{116, B("\xC0")}, {8119, B("\x0B")}, {8116, B("\x03")}}), kReadOk, 320, 200,
         {{0, 0, C(11)}, {2, 0, C(3)}, {319, 199, C(3)}}},
        {"Saracen Paint without a colour block", "SAR", Sized(10018, {{1026, B("\xC0")}, {9218, B("\x0B")}}), kReadOk,
         320, 200, {{0, 0, C(0)}}},
        {"Saracen Paint with a colour block", "SAR", Sized(10219, {{1026, B("\xC0")}, {9218, B("\x0B")}}), kReadOk,
         320, 200, {{0, 0, C(11)}}},
        {"Image System background in the last screen cell", "ISM", Sized(10218, {{10217, B("\x31")}}), kReadOk,
         320, 200, {{0, 0, C(1)}}},
        {"Picasso 64 background before the bitmap", "P64", Sized(10050, {{2049, B("\x0E")}}), kReadOk, 320, 200,
         {{0, 0, C(14)}}},
        {"Blazing Paddles background inside the gap", "PI", Sized(10242, {{8066, B("\x05")}}), kReadOk, 320, 200,
         {{0, 0, C(5)}}},
        {"Rainbow Painter", "RP", Sized(10242, {{1026, B("\x40")}, {2, B("\x90")}, {9217, B("\x04")}}), kReadOk, 320,
         200, {{0, 0, C(9)}, {2, 0, C(4)}}},
    });
}

// Here one bit is one pixel and the cell's screen byte holds both colours, set bits in the high
// nibble and clear bits in the low one. Screen 25 with bitmap byte 80 gives colour 2 at x 0 and
// colour 5 at x 1; x 8 is in the next cell, whose screen byte is 0.
TEST(C64, HiresLayouts)
{
    // Without a screen block the colours are fixed as black on white, except that HPI turns the
    // same zero bytes into black. MON is shared with IFF, so a leading FORM must be refused even
    // at a size that fits. Doodle sizes are exact, whereas Graphics Creator still takes 10000
    // bytes and refuses 10001.
    test::CheckCases({
        {"no screen block: all clear is white", "HIR", Sized(8002), kReadOk, 320, 200,
         {{0, 0, C(1)}, {319, 199, C(1)}}},
        {"no screen block: all set is black", "HIR", Sized(8002, {}, 0xFF), kReadOk, 320, 200,
         {{0, 0, C(0)}, {319, 199, C(0)}}},
        {"set bits take the high nibble, leftmost in bit 7", "DD", Sized(9026, {{2, B("\x25")}, {1026, B("\x80")}}),
         kReadOk, 320, 200, {{0, 0, C(2)}, {1, 0, C(5)}, {8, 0, C(0)}}},
        {"Doodle of 9346 bytes", "DD", Sized(9346), kReadOk, 320, 200},
        {"Doodle of another size", "DD", Sized(9027), kUnreadable},
        {"Hi-Eddi screen after the bitmap", "HED", Sized(9218, {{8194 + 1, B("\x70")}, {2 + 8, B("\xFF")}}), kReadOk,
         320, 200, {{8, 0, C(7)}}},
        {"Interpaint hires", "IPH", Sized(9002, {{8002, B("\x0D")}}), kReadOk, 320, 200, {{0, 0, C(13)}}},
        {"Image System hires", "ISH", Sized(9194), kReadOk, 320, 200},
        {"Graphics Creator up to 10000 bytes", "GCD", Sized(10000), kReadOk, 320, 200},
        {"Graphics Creator of 10001 bytes", "GCD", Sized(10001), kUnreadable},
        {"HPI stores the negative", "HPI", Sized(8002), kReadOk, 320, 200, {{0, 0, kBlack}}},
        {"a C64 hires MON", "MON", Sized(8002, {{2, B("\x80")}}), kReadOk, 320, 200, {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"an IFF MON is left to the IFF reader", "MON", Sized(8002, {{0, B("FORM")}}), kUnreadable},
        {"Art Studio hires", "ART", Sized(9009, {{8002, B("\x06")}}), kReadOk, 320, 200, {{0, 0, C(6)}}},
    });
}

TEST(C64, PackedAndInterlaced)
{
    const Bytes koala = kKoala;
    // The bitmaps of the two frames start at 2050 and 10242. FF in the first picks colour 2 from
    // the colour block, and 00 in the second picks background 7, so the colours 2, 7, 2 tell which
    // frame each column came from.
    const Bytes drl = Sized(18242, {{2050, B("\xFF")}, {10242, B("\x00")}, {2, B("\x02")}, {10050, B("\x07")}});
    // 4000 triples make 12000 bytes, more than the 10003 of a plain Koala, yet they unpack to
    // nothing. The refusal must therefore come from the unpacked length, not from the file's own.
    Bytes zeroCounts;
    for (int i = 0; i < 4000; ++i)
        zeroCounts.insert(zeroCounts.end(), {0xFE, 0x00, 0x00});
    // Screen byte 10 gives set bits colour 1 and clear bits colour 0, so bitmap byte 80 shows as
    // one pixel of colour 1 followed by colour 0.
    const Bytes doodle = Sized(9218, {{2, B("\x10")}, {1026, B("\x80")}});
    // The packed DRL starts with two address bytes, a 13 character signature and its escape byte;
    // the runs begin with the third byte of the plain file because the address is already there.
    // The literal is split after \x58 since the D that follows is a hexadecimal digit and would
    // join the escape. The same bytes must open under both DLP and DRL. An MCI file of an unknown
    // size is reported as an unsupported variant, while DRL answers with unreadable.
    test::CheckCases({
        {"GG unpacks to Koala", "GG", Runs(koala, 0xFE, true), kReadOk, 320, 200,
         {{0, 0, C(1)}, {2, 0, C(3)}, {6, 0, C(4)}}},
        {"GG with plain bytes between runs", "GG", Concat({B("\x00\x60\x1B"), Runs(Bytes(koala.begin() + 3, koala.end()), 0xFE, true)}),
         kReadOk, 320, 200, {{6, 0, C(4)}}},
        {"GG unpacking short of a Koala", "GG", Runs(Sized(10002), 0xFE, true), kUnreadable},
        {"GG with counts of 0 writes nothing", "GG", zeroCounts, kUnreadable},
        {"AMI with its tail", "AMI", Concat({Runs(Concat({koala, Sized(256)}), 0xC2, false), B("\xC2\x00")}),
         kReadOk, 320, 200, {{0, 0, C(1)}, {6, 0, C(4)}}},
        {"AMI without its tail", "AMI", Concat({Runs(koala, 0xC2, false), B("\xC2\x00")}), kReadOk, 320, 200},
        {"AMI whose count 0 ends early", "AMI", Concat({B("\xC2\x00"), Runs(koala, 0xC2, false)}), kUnreadable},
        {"JJ unpacks to Doodle", "JJ", Runs(doodle, 0xFE, true), kReadOk, 320, 200, {{0, 0, C(1)}, {1, 0, C(0)}}},
        {"JJ too short", "JJ", Runs(Sized(7999), 0xFE, true), kUnreadable},
        {"DRL frames alternate by column", "DRL", drl, kReadOk, 320, 200, {{0, 0, C(2)}, {1, 0, C(7)}, {2, 0, C(2)}}},
        {"DRL of another size", "DRL", Sized(18241), kUnreadable},
        {"DLP unpacks to DRL", "DLP",
         Concat({B("\x00\x58""DRAZLACE! 1.0\xCB"), Runs(Bytes(drl.begin() + 2, drl.end()), 0xCB, false)}), kReadOk,
         320, 200, {{0, 0, C(2)}, {1, 0, C(7)}}},
        {"a packed file named DRL", "DRL",
         Concat({B("\x00\x58""DRAZLACE! 1.0\xCB"), Runs(Bytes(drl.begin() + 2, drl.end()), 0xCB, false)}), kReadOk,
         320, 200, {{0, 0, C(2)}, {1, 0, C(7)}}},
        {"MCI two frames", "MCI", Sized(19434, {{1026, B("\xFF")}, {18434, B("\x05")}, {1002, B("\x03")}}), kReadOk,
         320, 200, {{0, 0, C(5)}, {1, 0, C(3)}}},
        {"MCI of another size is an unknown variant", "MCI", Sized(19435), kUnsupportedSubformat},
    });
}

TEST(C64, OtherPictures)
{
    // Atari ST low resolution: pixel 0 has plane 0 and 3 set (value 9).
    Bytes st = Sized(32512, {{0, B("\x80")}, {6, B("\x80")}, {32000 + 18, B("\x08\x00")}, {32000, B("\x0F\xFF")}});
    // An ST colour nibble has its lowest bit on top, so 8 means level 1, or 17 of 255. Gephard
    // stores the width less two: 06 gives 8 pixels and 08 gives 10. A VDC width of 4096 is too big
    // even though no rows follow, so the limit is tested before the data length. The Pagefox count
    // 40 1F is 8000, low byte first, just the bytes of a 320 x 200 screen. In the headed ART, 20
    // pixels need three bytes and the FF after them is padding that must not show.
    test::CheckCases({
        {"ART in ST low resolution", "ART", st, kReadOk, 320, 200,
         {{0, 0, RGBAToColor(17, 0, 0, 255)}, {1, 0, kWhite}}},
        {"ART in four Atari colours", "ART", Sized(3206, {{0, B("\x07\x0F\x00\x00")}, {6, B("\x40")}}), kReadOk, 160,
         80, {{0, 0, kWhite}, {1, 0, 0xFF2D2D2D}}},
        {"ART as a headed one-bit picture padded to even rows", "ART",
         Concat({B("\0\0\x14\0\0\0\x02\0"), B("\x80\x00\x10\xFF\x00\x40\x00\xFF")}), kReadOk, 20, 2,
         {{0, 0, kWhite}, {1, 0, kBlack}, {19, 0, kWhite}, {0, 1, kBlack}, {9, 1, kWhite}}},
        {"ART one-bit picture of the wrong size", "ART", Concat({B("\0\0\x0A\0\0\0\x02\0"), B("\x80")}), kUnreadable},
        {"Gephard hires", "GHG", B("\x06\x00\x02\x80\x01"), kReadOk, 8, 2,
         {{0, 0, kBlack}, {1, 0, Grey(0xCC)}, {7, 1, kBlack}}},
        {"Gephard hires of a width not a multiple of 8", "GHG", B("\x08\x00\x01\x80\x40"), kReadOk, 10, 1,
         {{0, 0, kBlack}, {9, 0, kBlack}, {8, 0, Grey(0xCC)}}},
        {"Gephard hires of the wrong size", "GHG", B("\x06\x00\x02\x80"), kUnreadable},
        {"VDC bitmap", "VBM", B("BM\xCB\x02\x00\x10\x00\x01\x80\x01"), kReadOk, 16, 1,
         {{0, 0, kBlack}, {1, 0, kWhite}, {15, 0, kBlack}}},
        {"VDC bitmap of a width not a multiple of 8", "VBM", B("BM\xCB\x01\x00\x0A\x00\x01\x80\x40"), kReadOk, 10, 1,
         {{0, 0, kBlack}, {9, 0, kBlack}}},
        {"VDC bitmap without its signature", "VBM", B("BM\xCA\x01\x00\x08\x00\x01\x80"), kUnreadable},
        {"VDC bitmap above the side limit", "VBM", B("BM\xCB\x01\x10\x00\x00\x01"), kTooBig},
        {"Pagefox screen with a word-counted run", "BS", B("B\x9B\x40\x1F\xFF"), kReadOk, 320, 200,
         {{0, 0, kBlack}, {319, 199, kBlack}}},
        {"Pagefox page cells are 80 wide", "PG", B("G\x00\x00\x00\x00\x00\x00\x00\x00\x80"), kReadOk, 640, 400,
         {{8, 0, kBlack}, {9, 0, kWhite}, {0, 0, kWhite}}},
        {"Pagefox picture sized in cells, byte counts of 0 are 256", "GB",
         Concat({B("P\x01\x02"), Sized(6), B("\x9B\x00\xFF")}), kReadOk, 16, 8,
         {{0, 0, kBlack}, {15, 7, kBlack}}},
        {"Pagefox runs past the buffer are dropped", "BIN", Concat({B("G"), Repeat(0x9B, 3000)}), kReadOk, 640, 400},
        {"not a Pagefox kind", "PG", B("X\x00"), kUnreadable},
    });
}

// The four-colour scheme of the multicolour writers, darkest level first.
TColor SchemeColour(TColor reduced)
{
    // These are the colours that kKoala gives to pairs 11, 10, 01 and 00. Dividing by 64 maps red
    // 0 to 255 onto 0 to 3, so a grey of 170 gives 2 and thus colour 3.
    static const int kScheme[4] = {4, 14, 3, 1};
    return C64Palette[size_t(kScheme[RedOf(reduced) / 64])];
}
// Gephard's clear bits read as a light grey, so white can't come back as white.
TColor GephardColour(TColor reduced) { return IsWhite(reduced) ? Grey(0xCC) : kBlack; }

TEST(C64, WrittenFilesReadBack)
{
    using test::RoundTrip;
    auto same = test::SameOpaque;
    const auto scheme = SchemeColour;
    // The size in a row holds for all three sources, so a writer has to fit a picture of 8 x 8 as
    // well as one of 200 x 150 to the format's fixed screen. The last column tells which colour a
    // reduced pixel has once the file is read again.
    test::CheckRoundTrips(
        {
            {"MON", 8002, 320, 200, 1, same},     {"FGS", 8002, 320, 200, 1, same},
            {"GCD", 8002, 320, 200, 1, same},     {"GIH", 8002, 320, 200, 1, same},
            {"HBM", 8002, 320, 200, 1, same},     {"HIR", 8002, 320, 200, 1, same},
            {"ISH", 9194, 320, 200, 1, same},     {"DD", 9218, 320, 200, 1, same},
            {"HED", 9218, 320, 200, 1, same},     {"IPH", 9002, 320, 200, 1, same},
            {"KOA", 10003, 320, 200, 2, scheme},  {"GIG", 10003, 320, 200, 2, scheme},
            {"IPT", 10003, 320, 200, 2, scheme},  {"RPM", 10003, 320, 200, 2, scheme},
            {"A64", 10242, 320, 200, 2, scheme},  {"CDU", 10277, 320, 200, 2, scheme},
            {"CHE", 20482, 320, 200, 2, scheme},  {"CWG", 10007, 320, 200, 2, scheme},
            {"DOL", 10242, 320, 200, 2, scheme},  {"DRZ", 10051, 320, 200, 2, scheme},
            {"FPT", 10004, 320, 200, 2, scheme},  {"ISM", 10218, 320, 200, 2, scheme},
            {"MIL", 10022, 320, 200, 2, scheme},  {"OCP", 10018, 320, 200, 2, scheme},
            {"P64", 10050, 320, 200, 2, scheme},  {"PI", 10242, 320, 200, 2, scheme},
            {"PMG", 9308, 320, 200, 2, scheme},   {"RP", 10242, 320, 200, 2, scheme},
            {"SAR", 10219, 320, 200, 2, scheme},  {"PG", 32001, 640, 400, 1, same},
            {"GHG", 8003, 320, 200, 1, GephardColour},
        },
        {test::Ramp(200, 150), test::Flat(40, 30, 100), test::Flat(8, 8, 160)});
    // VBM keeps the picture's own size, rows of whole bytes.
    test::CheckRoundTrips({{"VBM", 8 + 26 * 150, 0, 0, 1, same}}, {test::Ramp(201, 150)});
}

TEST(C64, KoalaWriterLevels)
{
    // A grey ramp: pairs 11, 10, 01, 00 from dark to bright.
    TQBitmap ramp;
    // 160 pixels are enough for a 320 wide screen because each one is written as a pair. The grey
    // x * 8 / 5 runs from 0 at the left to 254 at x 159.
    ramp.SetSize(160, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            ramp.SetPixel(x, y, Grey(x * 8 / 5));
    TQBitmap work;
    TQFile out(":memory", "w");
    WriteC64MulticolourBitmap(ramp, work, out);
    // Just the bitmap is written here; the address and the colour blocks are not part of this
    // call.
    ASSERT_EQ(out.Size(), 8000);
    EXPECT_EQ(out.Data()[0], 0xFF);            // darkest cell
    EXPECT_EQ(out.Data()[CellOffset(319, 199, 40)], 0x00); // brightest cell
    // The offset wants screen pixels, hence 2 * 48. That is a multiple of 8, so the top two bits
    // of the byte are ramp pixel 48 itself, with 48 * 8 / 5 = 76.
    EXPECT_EQ(out.Data()[CellOffset(2 * 48, 0, 40)] >> 6, 2); // grey 76
    EXPECT_EQ(out.Data()[CellOffset(2 * 88, 0, 40)] >> 6, 1); // grey 140
}

TEST(C64, PagefoxWriterNeverEmitsItsEscape)
{
    // Every eighth column white: each byte would be 0xFE; bytes of 155
    // (1001 1011) come from a picture of that pattern.
    TQBitmap page;
    page.SetSize(640, 400);
    // Bit 7 is the leftmost pixel and black is a set bit, so every byte of the page would be 9B,
    // the escape, if it were stored as it is.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            page.SetPixel(x, y, (0x9B >> (7 - x % 8)) & 1 ? kBlack : kWhite);
    const TWriteRow* row = FindWriter("PG");
    ASSERT_NE(row, nullptr);
    TQBitmap work = PrepareWorkImage(*row, page);
    TQFile out(":memory", "w");
    row->Writer(*row, page, work, out);
    // One kind byte and 80 * 400 bitmap bytes: the rows are stored plain, which is why a stray 155
    // would be read as the start of a run.
    ASSERT_EQ(out.Size(), 32001);
    // The kind byte at 0 is left out of the check.
    for (int64_t i = 1; i < out.Size(); ++i)
        ASSERT_NE(out.Data()[i], 155) << i;
    // 155 becomes 154 by clearing bit 0, the rightmost pixel of the eight.
    EXPECT_EQ(out.Data()[1], 154);
    // That pixel was black in the page. The writer has to change it in the work image too, so that
    // the image matches what the file holds.
    EXPECT_EQ(work.GetPixel(7, 0), kWhite);
}

TEST(C64, RealFilesFromOtherPrograms)
{
    const std::string dir = test::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "no sample folder";
    // Every C64 sample opens as a 320 x 200 picture.
    int count = 0;
    // The iterator throws if the folder can't be opened, and every entry in it is taken for a
    // picture, so nothing else may be kept there.
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/c64")) {
        SCOPED_TRACE(entry.path().string());
        TQBitmap image;
        // A failure here ends the whole test; the trace above names the file.
        ASSERT_EQ(ReadImageFile(entry.path().string(), image), kReadOk);
        EXPECT_EQ(image.Width, 320);
        EXPECT_EQ(image.Height, 200);
        // A picture, not one flat colour.
        EXPECT_GT(std::set<TColor>(image.Data(), image.Data() + image.PixelCount()).size(), 1u);
        ++count;
    }
    // An empty folder would otherwise pass without a single check.
    EXPECT_GT(count, 0);
}

} // namespace
} // namespace pelk
