/*
 * Tests the reader of IFF pictures by building files in memory, chunk by chunk, and comparing
 * chosen pixels. The helpers nest: Long and Word give the numbers, Chunk wraps data, Bmhd, Cmap,
 * Camg, Dpel and Dgbl give particular chunks, and Form joins them under one length. CheckCases
 * takes tables of a case name, a file extension, the bytes and an expected result; for a readable
 * file the width, height and pixel probes follow. The last tests compare with netpbm's decoder and
 * with sample files, and skip themselves when those are not installed.
 */
#include <gtest/gtest.h>

#include "formats/codec_png.h"
#include "formats/retro/amiga.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;

TColor C(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }

// Numbers in IFF files have their high byte first: 0x800 becomes 00 00 08 00.
Bytes Long(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Word(int v) { return {uint8_t(v >> 8), uint8_t(v)}; }

// A chunk: its identifier, length and data, padded to an even length.
Bytes Chunk(const char* id, const Bytes& data)
{
    // The length counts the data alone, without the pad byte: seven bytes are announced as 7 and
    // take up eight.
    return Concat({Bytes(id, id + 4), Long(uint32_t(data.size())), data, Bytes(data.size() % 2, 0)});
}

Bytes Form(const char* type, std::initializer_list<Bytes> chunks)
{
    const Bytes body = Concat(chunks);
    // The length covers the four bytes of the type as well as the chunks.
    return Concat({B("FORM"), Long(uint32_t(body.size() + 4)), Bytes(type, type + 4), body});
}

// Twenty bytes of header: size, origin, then planes, masking, compression and a pad byte, the
// transparent colour, the pixel aspect and the page size. Masking 1 means an extra mask plane and
// 2 a transparent colour; compression 1 means ByteRun1. The transparent colour is 0 in these
// files.
Bytes Bmhd(int width, int height, int planes, int masking = 0, int compression = 0)
{
    return Chunk("BMHD", Concat({Word(width), Word(height), Word(0), Word(0),
                                 Bytes{uint8_t(planes), uint8_t(masking), uint8_t(compression), 0}, Word(0),
                                 Bytes{1, 1}, Word(width), Word(height)}));
}

Bytes Cmap(std::initializer_list<TColor> colours)
{
    Bytes b;
    for (TColor c : colours)
        b.insert(b.end(), {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c))});
    return Chunk("CMAP", b);
}

Bytes Camg(uint32_t mode) { return Chunk("CAMG", Long(mode)); }

// Interleaved rows of the values' planes, plane 0 first, and a mask plane
// of set bits after them when asked.
Bytes Rows(const std::vector<std::vector<uint32_t>>& rows, int planes, bool mask = false)
{
    Bytes b;
    for (const auto& row : rows) {
        // Rows of a plane are whole 16-bit words: 4 pixels take 2 bytes, 45 would take 6.
        const size_t planeBytes = (row.size() + 15) / 16 * 2;
        for (int p = 0; p < planes + (mask ? 1 : 0); ++p) {
            Bytes plane(planeBytes, 0);
            // The leftmost pixel is the top bit of its byte. For p equal to planes, the mask
            // plane, the bit is set whatever the value.
            for (size_t x = 0; x < row.size(); ++x)
                if (p == planes || (row[x] >> p & 1))
                    plane[x / 8] |= uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), plane.begin(), plane.end());
        }
    }
    return b;
}

// A palette of n colours: entry i is (i, 2i, 3i) scaled.
Bytes Ramp(int n)
{
    Bytes b;
    // Entry 1 is (4, 2, 251) and entry 31 is (124, 62, 131); red and blue fit a byte up to entry
    // 63.
    for (int i = 0; i < n; ++i)
        b.insert(b.end(), {uint8_t(4 * i), uint8_t(2 * i), uint8_t(255 - 4 * i)});
    return Chunk("CMAP", b);
}
// Must follow the same formula as Ramp, since the tests expect these colours from its palette.
TColor RampColour(int i) { return C(4 * i, 2 * i, 255 - 4 * i); }

const TColor kRed = C(255, 0, 0), kGreen = C(0, 255, 0), kBlue = C(0, 0, 255);

TEST(Amiga, InterleavedBitmaps)
{
    const Bytes four = Cmap({kBlack, kRed, kGreen, kBlue});
    const std::vector<test::Probe> rgb = {{0, 0, kBlack}, {1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlue}};
    // Row 0 literal, a no-op, row 1 a run of four zeros.
    const Bytes packed = B("\x03\x50\x00\x30\x00\x80\xFD\x00");
    Bytes wide(28, 0);
    // Byte 12 starts at pixel 96 and 0x10 is its fourth bit, pixel 99. Byte 14 opens row 1, so a
    // reader using 13 bytes a row, enough for 100 bits, would place that pixel wrongly.
    wide[12] = 0x10, wide[14] = 0x80;
    // In the packed body 03 brings four literal bytes: 50 marks pixels 1 and 3 in plane 0, 30
    // marks pixels 2 and 3 in plane 1. FD is -3, four zeros, one row of both planes. Of 24 planes
    // the lowest eight are red, so 0x563412 shows as 12 34 56. With four DCOL bits a channel,
    // 0x18F has red F, green 8 and blue 1, each times 17. Two planes without a palette step their
    // greys by 255 / 3 = 85.
    test::CheckCases({
        {"two planes", "IFF", Form("ILBM", {Bmhd(4, 1, 2), four, Chunk("BODY", Rows({{0, 1, 2, 3}}, 2))}), kReadOk, 4,
         1, rgb},
        {"ByteRun1", "LBM", Form("ILBM", {Bmhd(4, 2, 2, 0, 1), four, Chunk("BODY", packed)}), kReadOk, 4, 2,
         {{1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlue}, {1, 1, kBlack}, {3, 1, kBlack}}},
        {"width 100 takes 14 bytes a plane row", "ILBM",
         Form("ILBM", {Bmhd(100, 2, 1), Cmap({kBlack, kWhite}), Chunk("BODY", wide)}),
         kReadOk, 100, 2, {{99, 0, kWhite}, {98, 0, kBlack}, {0, 1, kWhite}, {0, 0, kBlack}}},
        {"24 planes are the colour", "IFF", Form("ILBM", {Bmhd(1, 1, 24), Chunk("BODY", Rows({{0x563412}}, 24))}),
         kReadOk, 1, 1, {{0, 0, C(0x12, 0x34, 0x56)}}},
        {"32 planes, the top eight not shown", "IFF",
         Form("ILBM", {Bmhd(1, 1, 32), Chunk("BODY", Rows({{0x80563412}}, 32))}), kReadOk, 1, 1,
         {{0, 0, C(0x12, 0x34, 0x56)}}},
        {"direct colour of the bits DCOL names", "IFF",
         Form("ILBM", {Bmhd(1, 1, 12), Chunk("DCOL", B("\x04\x04\x04\x00")), Chunk("BODY", Rows({{0x18F}}, 12))}),
         kReadOk, 1, 1, {{0, 0, C(255, 136, 17)}}},
        {"no palette: greys", "IFF", Form("ILBM", {Bmhd(4, 1, 2), Chunk("BODY", Rows({{0, 1, 2, 3}}, 2))}), kReadOk, 4,
         1, {{0, 0, Grey(0)}, {1, 0, Grey(85)}, {2, 0, Grey(170)}, {3, 0, Grey(255)}}},
        {"a palette shorter than the planes: the rest black", "IFF",
         Form("ILBM", {Bmhd(2, 1, 5), Ramp(16), Chunk("BODY", Rows({{1, 17}}, 5))}), kReadOk, 2, 1,
         {{0, 0, RampColour(1)}, {1, 0, kBlack}}},
    });
}

TEST(Amiga, ChunksAndDamage)
{
    const Bytes bmhd = Bmhd(4, 1, 2), cmap = Cmap({kBlack, kRed, kGreen, kBlue}),
                body = Chunk("BODY", Rows({{0, 1, 2, 3}}, 2));
    const std::vector<test::Probe> rgb = {{1, 0, kRed}, {3, 0, kBlue}};
    // The last literal run of a packed BODY is cut off by the file's end.
    const Bytes cut =
        Form("ILBM", {Bmhd(16, 3, 1, 0, 1), Cmap({kWhite, kBlack}), B("BODY\0\0\0\x06\x01\xFF\xFF\x01\xF0")});
    // A form inside the form, with its own header, is a chunk like others.
    const Bytes nested = Form("ILBM", {Chunk("FORM", Concat({B("ILBM"), Bmhd(9, 9, 1)})), bmhd, cmap, body});
    // Bytes after the form's end are not its chunks.
    const Bytes trailing = Concat({Form("ILBM", {bmhd, cmap, body}), Bmhd(9, 9, 1), Chunk("BODY", Bytes(9, 0))});
    // The files with missing data put white at entry 0, so pixels that got no bits stand out from
    // the black ones. In the cut body 01 FF FF fills row 0 and 01 F0 delivers one of its two
    // bytes: row 1 has four black pixels and the rest is white. Masking 1 adds a plane to skip
    // after each row and masking 2 adds none; taking one for the other would shift row 1. A size
    // over the pixel cap is kTooBig; one that merely outruns its data is kUnreadable.
    test::CheckCases({
        {"an odd-length chunk is padded", "IFF", Form("ILBM", {bmhd, Chunk("ANNO", B("odd one")), cmap, body}),
         kReadOk, 4, 1, rgb},
        {"BODY before BMHD", "IFF", Form("ILBM", {body, cmap, bmhd}), kReadOk, 4, 1, rgb},
        {"a nested form is skipped", "IFF", nested, kReadOk, 4, 1, rgb},
        {"bytes after the form", "IFF", trailing, kReadOk, 4, 1, rgb},
        {"a chunk longer than the file", "IFF", Form("ILBM", {bmhd, cmap, body, B("ANNO\x7F\0\0\0ab")}), kReadOk, 4, 1,
         rgb},
        {"a packed BODY that ends early", "IFF", cut, kReadOk, 16, 3,
         {{0, 0, kBlack}, {15, 0, kBlack}, {3, 1, kBlack}, {4, 1, kWhite}, {8, 1, kWhite}, {0, 2, kWhite}}},
        {"a plain BODY that ends early", "IFF",
         Form("ILBM", {Bmhd(16, 2, 1), Cmap({kWhite, kBlack}), Chunk("BODY", B("\x80\0"))}),
         kReadOk, 16, 2, {{0, 0, kBlack}, {0, 1, kWhite}}},
        {"a mask plane is skipped", "IFF",
         Form("ILBM", {Bmhd(2, 2, 1, 1), Cmap({kWhite, kBlack}), Chunk("BODY", Rows({{1, 0}, {0, 1}}, 1, true))}),
         kReadOk, 2, 2, {{0, 0, kBlack}, {1, 0, kWhite}, {0, 1, kWhite}, {1, 1, kBlack}}},
        {"a transparent colour has no plane", "IFF",
         Form("ILBM", {Bmhd(2, 2, 1, 2), Cmap({kWhite, kBlack}), Chunk("BODY", Rows({{1, 0}, {0, 1}}, 1))}),
         kReadOk, 2, 2, {{0, 0, kBlack}, {0, 1, kWhite}, {1, 1, kBlack}}},
        {"no BMHD", "IFF", Form("ILBM", {cmap, body}), kUnreadable},
        {"no BODY", "IFF", Form("ILBM", {bmhd, cmap}), kUnreadable},
        {"no pixels", "IFF", Form("ILBM", {Bmhd(0, 5, 1), body}), kUnreadable},
        {"a header promising far more than the BODY holds", "IFF", Form("ILBM", {Bmhd(8000, 8000, 8, 0, 1), body}),
         kUnreadable},
        {"a header over the pixel cap", "IFF", Form("ILBM", {Bmhd(65535, 65535, 1), body}), kTooBig},
        {"another packing", "IFF", Form("ILBM", {Bmhd(4, 1, 2, 0, 2), body}), kUnsupportedSubformat},
        {"no planes", "IFF", Form("ILBM", {Bmhd(4, 1, 0), body}), kUnsupportedSubformat},
        {"33 planes", "IFF", Form("ILBM", {Bmhd(4, 1, 33), body}), kUnsupportedSubformat},
        {"an animation", "IFF", Form("ANIM", {Chunk("FORM", Concat({B("ILBM"), bmhd, body}))}), kUnsupportedSubformat},
        {"another form", "ILBM", Form("RGB8", {bmhd, body}), kUnsupportedSubformat},
        {"a list", "IFF", Concat({B("LIST"), Long(4), B("ILBM")}), kUnreadable},
        {"not IFF", "IFF", B("GIF89a"), kUnreadable},
    });
}

// Hold-and-modify changes one channel of the pixel to its left, so one wrong step can spoil the
// rest of the row. Half-brite gives the upper 32 values the lower colours at half strength.
TEST(Amiga, DisplayModes)
{
    // HAM6: 01 palette 1; 1F blue F; 2A red A; 35 green 5; 00 palette 0.
    // The high nibble is replaced, the low one kept; a row starts black.
    const Bytes ham6 = Form("ILBM", {Bmhd(5, 2, 6), Camg(0x800),
                                     Cmap({C(0x80, 0x80, 0x80), C(0x12, 0x34, 0x56)}),
                                     Chunk("BODY", Rows({{0x01, 0x1F, 0x2A, 0x35, 0x00}, {0x1C, 0x2F, 0, 0, 0}}, 6))});
    // HAM8: six data bits over the top six of a channel.
    const Bytes ham8 = Form("ILBM", {Bmhd(5, 1, 8), Camg(0x21800),
                                     Cmap({kBlack, kBlack, kBlack, kBlack, kBlack, C(0x13, 0x27, 0x3B)}),
                                     Chunk("BODY", Rows({{0x7F, 0x81, 0xE0, 0x05, 0x4F}}, 8))});
    // Extra half-brite: 64 colours from 32, the CMAP's upper half unused.
    Bytes cmap64 = Ramp(32);
    // Skips the eight bytes of Ramp's chunk header to take its 96 data bytes, then adds 96 bytes
    // of FF: 192 bytes, 64 entries, of which the upper 32 are white.
    cmap64 = Concat({B("CMAP"), Long(192), Bytes(cmap64.begin() + 8, cmap64.end()), Bytes(96, 0xFF)});
    const Bytes body = Chunk("BODY", Rows({{1, 33, 31, 63}}, 6));
    const TColor halfOf1 = C(2, 1, 251 / 2), halfOf31 = C(124 / 2, 62 / 2, 131 / 2);
    // HAM8 keeps its command in the top two bits. 7F is command 1, blue, with data 63, giving FC;
    // 81 sets red to 1 * 4; E0 sets green to 32 * 4 = 0x80; 05 loads entry 5. 4F then puts 15 * 4
    // = 3C over blue 3B and keeps the low two bits, giving 3F. Value 33 is half of entry 1 by the
    // mode word, or by a 32-entry palette without one; with CAMG 0 it is entry 33, white.
    test::CheckCases({
        {"HAM6 colour walking", "IFF", ham6, kReadOk, 5, 2,
         {{0, 0, C(0x12, 0x34, 0x56)}, {1, 0, C(0x12, 0x34, 0xF6)}, {2, 0, C(0xA2, 0x34, 0xF6)},
          {3, 0, C(0xA2, 0x54, 0xF6)},
          {4, 0, C(0x80, 0x80, 0x80)}, {0, 1, C(0, 0, 0xC0)}, {1, 1, C(0xF0, 0, 0xC0)}}},
        {"HAM8 colour walking", "IFF", ham8, kReadOk, 5, 1,
         {{0, 0, C(0, 0, 0xFC)}, {1, 0, C(0x04, 0, 0xFC)}, {2, 0, C(0x04, 0x80, 0xFC)}, {3, 0, C(0x13, 0x27, 0x3B)},
          {4, 0, C(0x13, 0x27, 0x3F)}}},
        {"extra half-brite by the mode word", "IFF", Form("ILBM", {Bmhd(4, 1, 6), Camg(0x80), cmap64, body}), kReadOk,
         4, 1, {{0, 0, RampColour(1)}, {1, 0, halfOf1}, {2, 0, RampColour(31)}, {3, 0, halfOf31}}},
        {"extra half-brite by a palette of 32", "IFF", Form("ILBM", {Bmhd(4, 1, 6), Ramp(32), body}), kReadOk, 4, 1,
         {{1, 0, halfOf1}, {3, 0, halfOf31}}},
        {"64 colours without the mode", "IFF", Form("ILBM", {Bmhd(4, 1, 6), Camg(0), cmap64, body}), kReadOk, 4, 1,
         {{1, 0, kWhite}, {2, 0, RampColour(31)}}},
    });
}

TEST(Amiga, ChunkyAndContiguous)
{
    const Bytes cmap = Ramp(7);
    // PBM stores a byte per pixel, and its rows of three are padded to four. The pad counts when
    // unpacking too: FD 05 is four bytes, one whole row. In the ACBM case plane 0 is 8000 and
    // 0001, plane 1 is C000 and 0000, so pixel (0, 0) is 1 + 2 = 3 and (15, 1) is 1.
    test::CheckCases({
        {"PBM rows padded to even", "LBM",
         Form("PBM ", {Bmhd(3, 2, 8), cmap, Chunk("BODY", B("\x01\x02\x03\0\x04\x05\x06\0"))}),
         kReadOk, 3, 2, {{0, 0, RampColour(1)}, {2, 0, RampColour(3)}, {0, 1, RampColour(4)}, {2, 1, RampColour(6)}}},
        {"PBM packed", "LBM", Form("PBM ", {Bmhd(3, 2, 8, 0, 1), cmap, Chunk("BODY", B("\xFD\x05\x03\x05\x06\0\0"))}),
         kReadOk, 3, 2, {{0, 0, RampColour(5)}, {2, 0, RampColour(5)}, {0, 1, RampColour(5)}, {1, 1, RampColour(6)},
          {2, 1, RampColour(0)}}},
        {"PBM of more than 8 planes", "LBM", Form("PBM ", {Bmhd(3, 2, 9), Chunk("BODY", Bytes(8, 0))}),
         kUnsupportedSubformat},
        // Plane 0 whole, then plane 1.
        {"ACBM planes one after the other", "ACBM",
         Form("ACBM", {Bmhd(16, 2, 2), cmap, Chunk("ABIT", B("\x80\x00\x00\x01\xC0\x00\x00\x00"))}), kReadOk, 16, 2,
         {{0, 0, RampColour(3)}, {1, 0, RampColour(2)}, {15, 1, RampColour(1)}, {0, 1, RampColour(0)}}},
        {"ACBM without ABIT", "ACBM", Form("ACBM", {Bmhd(16, 2, 2), Chunk("BODY", Bytes(8, 0))}), kUnreadable},
    });
}

// The count of elements, then a type and a bit depth for each. Types 1 to 4 are red, green, blue
// and alpha, and their order is the byte order within a pixel.
Bytes Dpel(std::initializer_list<int> types, int depth = 8)
{
    Bytes b = Long(uint32_t(types.size()));
    for (int t : types)
        b = Concat({b, Word(t), Word(depth)});
    return Chunk("DPEL", b);
}

Bytes Dgbl(int width, int height, int compression)
{
    return Chunk("DGBL", Concat({Word(width), Word(height), Word(compression), B("\x01\x01")}));
}

TEST(Amiga, DeepPictures)
{
    const Bytes dloc = Chunk("DLOC", Concat({Word(2), Word(1), Word(0), Word(0)}));
    // Alpha bytes of 0 still give opaque pixels. FB is -5, six copies of 7F, which fill two pixels
    // of three bytes. With DPEL absent a pixel is four bytes, the fourth not shown, and with DLOC
    // absent the size comes from DGBL.
    test::CheckCases({
        {"red, green, blue and alpha", "DEEP",
         Form("DEEP", {Dgbl(2, 1, 0), Dpel({1, 2, 3, 4}), dloc, Chunk("DBOD", B("\x01\x02\x03\x00\x04\x05\x06\x00"))}),
         kReadOk, 2, 1, {{0, 0, C(1, 2, 3)}, {1, 0, C(4, 5, 6)}}},
        {"three elements, blue first", "DEEP",
         Form("DEEP", {Dgbl(2, 1, 0), Dpel({3, 2, 1}), dloc, Chunk("DBOD", B("\x01\x02\x03\x04\x05\x06"))}),
         kReadOk, 2, 1, {{0, 0, C(3, 2, 1)}, {1, 0, C(6, 5, 4)}}},
        {"without DPEL four bytes a pixel", "DEEP",
         Form("DEEP", {dloc, Chunk("DBOD", B("\x01\x02\x03\x09\x04\x05\x06\x09"))}),
         kReadOk, 2, 1, {{1, 0, C(4, 5, 6)}}},
        {"ByteRun1", "DEEP", Form("DEEP", {Dgbl(2, 1, 1), Dpel({1, 2, 3}), dloc, Chunk("DBOD", B("\xFB\x7F"))}),
         kReadOk, 2, 1, {{0, 0, Grey(0x7F)}, {1, 0, Grey(0x7F)}}},
        {"the size from DGBL", "DEEP", Form("DEEP", {Dgbl(1, 1, 0), Chunk("DBOD", B("\x0A\x0B\x0C\x00"))}), kReadOk, 1,
         1, {{0, 0, C(10, 11, 12)}}},
        {"another packing", "DEEP", Form("DEEP", {Dgbl(2, 1, 5), dloc, Chunk("DBOD", Bytes(8, 0))}),
         kUnsupportedSubformat},
        {"16-bit elements", "DEEP", Form("DEEP", {Dpel({1, 2, 3}, 16), dloc, Chunk("DBOD", Bytes(12, 0))}),
         kUnsupportedSubformat},
        {"no DBOD", "DEEP", Form("DEEP", {dloc}), kUnreadable},
        {"an ILBM", "DEEP", Form("ILBM", {Bmhd(4, 1, 2), Chunk("BODY", Bytes(4, 0))}), kUnsupportedSubformat},
        {"not IFF", "DEEP", B("DEEP\0\0\0\0"), kUnreadable},
    });
}

// Two formats share the extension mon, so the reader has to look at the bytes.
TEST(Amiga, MonFilesGoByTheirContent)
{
    test::TempDir dir;
    TQBitmap image;
    const Bytes iff = Form("ILBM", {Bmhd(4, 1, 2), Chunk("BODY", Rows({{0, 1, 2, 3}}, 2))});
    ASSERT_EQ(ReadImageFile(dir.Write("iff.mon", iff), image), kReadOk);
    EXPECT_EQ(image.Width, 4);
    ASSERT_EQ(ReadImageFile(dir.Write("c64.mon", Bytes(8002, 0)), image), kReadOk);
    EXPECT_EQ(image.Width, 320);
    // A FORM of 8002 bytes is still a picture of the IFF row.
    Bytes padded = iff;
    // Padded to the size of the other format's file above, so size alone cannot decide and the
    // header must win.
    padded.resize(8002, 0);
    ASSERT_EQ(ReadImageFile(dir.Write("padded.mon", padded), image), kReadOk);
    EXPECT_EQ(image.Width, 4);
}

// Pictures made by netpbm's ppmtoilbm and decoded by its ilbmtoppm.
TEST(Amiga, FilesWrittenByNetpbmReadAsNetpbmDecodesThem)
{
    if (!test::HaveProgram("ppmtoilbm") || !test::HaveProgram("ilbmtoppm") || !test::HaveProgram("pnmtopng"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    const std::string cd = "cd " + dir.Path() + " && ";
    // 45 pixels do not fill their three words, so each plane row ends in padding bits. Quantising
    // to 40 and 7 colours gives palettes that need six and three planes.
    ASSERT_TRUE(test::Run(cd + "ppmrainbow -width=45 -height=13 red green blue > rb.ppm 2>/dev/null && "
                               "pnmquant 40 rb.ppm > q40.ppm 2>/dev/null && pnmquant 7 rb.ppm > q7.ppm 2>/dev/null && "
                               "pbmmake -g 45 13 > mask.pbm"));
    const struct {
        const char* name;
        const char* make;
        test::Match match;
    } cases[] = {
        {"40 colours packed", "ppmtoilbm q40.ppm", test::Match::Exact},
        {"7 colours plain", "ppmtoilbm -nocompress q7.ppm", test::Match::Exact},
        {"8 planes for 7 colours", "ppmtoilbm -fixplanes 8 q7.ppm", test::Match::Exact},
        {"mask plane", "ppmtoilbm -mask mask.pbm q40.ppm", test::Match::Exact},
        {"HAM6", "ppmtoilbm -ham6 rb.ppm", test::Match::Exact},
        {"HAM8", "ppmtoilbm -ham8 rb.ppm", test::Match::Exact},
        {"HAM of 7 planes", "ppmtoilbm -hamforce -hamplanes 7 rb.ppm", test::Match::Exact},
        {"24 planes", "ppmtoilbm -24force rb.ppm", test::Match::Exact},
        {"24 planes and a mask", "ppmtoilbm -24force -mask mask.pbm rb.ppm", test::Match::Exact},
        {"direct colour 4-4-4", "ppmtoilbm -dcforce -dcbits 4 4 4 rb.ppm", test::Match::Exact},
        // ilbmtoppm scales 5-bit red to green's 6 bits first.
        {"direct colour 5-6-5", "ppmtoilbm -dcforce -dcbits 5 6 5 rb.ppm", test::Match::Structure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::Run(cd + c.make + " > x.iff 2>/dev/null"));
        // A pipeline reports the status of its last program, so a failing ilbmtoppm shows only
        // through pnmtopng.
        ASSERT_TRUE(test::Run(cd + "ilbmtoppm x.iff 2>/dev/null | pnmtopng > reference.png"));
        TQBitmap ours, theirs;
        ASSERT_EQ(ReadImageFile(dir.File("x.iff"), ours), kReadOk);
        ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("reference.png")), theirs));
        test::ExpectMatches(ours, theirs, c.match);
    }
}

// The file with its CMAP cut to the first n entries.
Bytes CutPalette(const Bytes& file, size_t entries)
{
    std::vector<TIffChunk> chunks;
    uint32_t type = 0;
    // A view of the same bytes, so the chunk offsets it yields index file directly.
    const TQFile f{std::span<const uint8_t>(file)};
    EXPECT_TRUE(ReadIffForm(TByteView(f), type, chunks));
    // The type is already part of body, so the FORM length below needs no extra 4, unlike in Form.
    Bytes body = B("ILBM");
    for (const TIffChunk& c : chunks) {
        const char id[5] = {char(c.Id >> 24), char(c.Id >> 16), char(c.Id >> 8), char(c.Id), 0};
        // The caller must not ask for more entries than CMAP holds, or the copy runs on past the
        // chunk.
        const int64_t size = c.Id == IffId("CMAP") ? int64_t(3 * entries) : c.Size;
        body = Concat({body, Chunk(id, Bytes(file.begin() + c.Start, file.begin() + c.Start + size))});
    }
    return Concat({B("FORM"), Long(uint32_t(body.size())), body});
}

TEST(Amiga, RealFilesFromOtherPrograms)
{
    const std::string dir = test::SamplesDir();
    if (dir.empty())
        GTEST_SKIP() << "no sample folder";
    // Palettes, hold-and-modify of six and eight planes, extra half-brite,
    // 24 planes, a PBM, masks by colour, bytes after the form.
    for (const char* sample :
         {"amiga/clipper.iff", "amiga/crater.ham.iff", "amiga/enterprise.iff", "amiga/fashion.iff", "amiga/glass.iff",
          "amiga/king_tut.iff", "amiga/next_gen.iff", "amiga/porsche930.iff", "amiga/ref.iff", "amiga/rockdudes.ilbm",
          "amiga/room.iff", "amiga/rt32.iff", "amiga/spock.iff", "amiga/starflight.iff", "amiga/stone_circle.lbm",
          "amiga/tng.iff", "amiga/tos.iff", "amiga/worldmap.iff"})
        test::ExpectSampleMatches(sample, test::Match::Exact);
    // Runs that cross rows, which a row-by-row decoder refuses.
    TQBitmap image;
    ASSERT_EQ(ReadImageFile(dir + "/amiga/rgb8c.ilbm", image), kReadOk);
    ASSERT_EQ(image.Width, 199);
    EXPECT_EQ(image.GetPixel(20, 20), kRed);
    EXPECT_EQ(image.GetPixel(180, 20), kGreen);
    EXPECT_EQ(image.GetPixel(20, 180), kBlue);
    EXPECT_EQ(image.GetPixel(100, 100), kBlack);
    // Extra half-brite whose CMAP carries 32 colours more that the machine
    // does not show: the reference decoder shows the halves once they go.
    if (!test::HaveProgram("ilbmtoppm") || !test::HaveProgram("pnmtopng"))
        return;
    test::TempDir tmp;
    // 32 entries leave out the surplus half; the reference program reads this copy, while the
    // reader under test gets the uncut file.
    tmp.Write("cut.iff", CutPalette(test::ReadAll(dir + "/amiga/rt64.iff"), 32));
    ASSERT_TRUE(test::Run("ilbmtoppm " + tmp.File("cut.iff") + " 2>/dev/null | pnmtopng > " + tmp.File("cut.png")));
    TQBitmap theirs;
    ASSERT_EQ(ReadImageFile(dir + "/amiga/rt64.iff", image), kReadOk);
    ASSERT_TRUE(DecodePNG(test::ReadAll(tmp.File("cut.png")), theirs));
    test::ExpectMatches(image, theirs, test::Match::Exact);
}

} // namespace
} // namespace pelk
