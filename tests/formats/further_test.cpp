// The further palette, raw and wrapped formats: a case per layout and
// variant, the files that belong beside a picture, the two writers' files
// read back, real files, and files of ImageMagick read as it reads them.
#include <gtest/gtest.h>

#include <map>

#include "formats/further.h"
#include "formats/read_dispatcher.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

constexpr TColor kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// Low byte first: 0x1234 becomes 34 12. WordBE gives 12 34.
Bytes Word(int w) { return Bytes{uint8_t(w), uint8_t(w >> 8)}; }
Bytes WordBE(int w) { return Bytes{uint8_t(w >> 8), uint8_t(w)}; }
// Two little-endian words, the low one first, so Long(62) is 3E 00 00 00. The wide parameter takes
// block lengths worked out from container sizes without a narrowing cast.
Bytes Long(int64_t l) { return Concat({Word(int(l & 0xFFFF)), Word(int(l >> 16))}); }

TEST(Further, PalettePictures)
{
    // 256-entry palettes with entry 1 red, entry 2 green.
    const Bytes palette = Concat({B("\0\0\0\xFF\0\0\0\xFF\0"), Sized(765 - 6)});
    // The file is 4 bytes of sizes, 768 of palette and 4 pixels, 776 in all. The size must agree
    // exactly, so one byte more is refused.
    const Bytes bob = Concat({Word(2), Word(2), palette, B("\x01\x02\x00\x03")});
    // Five bytes follow the two sizes here, so the palette starts at 9. The pixels are 2 and then
    // 1, green before red.
    const Bytes ska = Concat({Word(2), Word(1), Sized(5), palette, B("\x02\x01")});
    // The palette starts at 32 with entry 0 black. Entry 1 is 3F 10 01 in six bits, and each
    // channel is multiplied by 4: 63, 16 and 1 become 252, 64 and 4.
    const Bytes cel = Concat({B("\x19\x91"), Word(1), Word(1), Sized(26), B("\0\0\0\x3F\x10\x01"), Sized(762), B("\x01")});
    // Only two colours are stored. Pixels 1 and 0 pick the second and the first of them, while
    // pixel 5 lies past the count and has to come out as transparent black, not as a read beyond
    // the palette.
    const Bytes cm = Concat({WordBE(0), WordBE(3), WordBE(0), WordBE(1), B("\x02"), B("\x10\x20\x30\x40\x50\x60"),
                             B("\x01\x00\x05")});
    // A case is its name, the extension, the file, the expected result and, for a readable file,
    // the width, the height and the pixels to look at as x, y and colour.
    test::CheckCases({
        {"BOB of 2 x 2 is 776 bytes", "BOB", bob, kReadOk, 2, 2,
         {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, 0xFF000000}, {1, 1, 0xFF000000}}},
        {"BOB of 777 bytes", "BOB", Concat({bob, B("\0")}), kUnreadable},
        {"SKA after nine bytes", "SKA", ska, kReadOk, 2, 1, {{0, 0, kGreen}, {1, 0, kRed}}},
        {"SKA of another size", "SKA", Concat({ska, B("\0")}), kUnreadable},
        {"CEL six-bit channels", "CEL", cel, kReadOk, 1, 1, {{0, 0, RGBAToColor(252, 64, 4, 255)}}},
        {"CEL without its mark", "CEL", Concat({B("\x19\x92"), Sized(800)}), kUnreadable},
        {"CM big-endian with its own count", "CM", cm, kReadOk, 3, 1,
         {{0, 0, RGBAToColor(0x40, 0x50, 0x60, 255)}, {1, 0, RGBAToColor(0x10, 0x20, 0x30, 255)}, {2, 0, 0}}},
        {"PZ1 of no colours is transparent black", "PZ1",
         Concat({WordBE(0), WordBE(2), WordBE(0), WordBE(2), B("\0"), B("\x01\x02\x03\x04")}), kReadOk, 2, 2,
         {{0, 0, 0}, {1, 1, 0}}},
        {"PZ1 of another size", "PZ1", Concat({WordBE(0), WordBE(2), WordBE(0), WordBE(2), B("\0"), B("\x01")}),
         kUnreadable},
    });
}

// A Windows-bitmap header of four colours: sizes at 18 and 22, palette
// blue, green, red, unused at 54, rows from 70 bottom first.
Bytes TwoBitPicture(int width, int height, const Bytes& rows)
{
    // The 54 bytes of header and 16 of palette put the rows at 70. The entries come out as black,
    // blue, green and red.
    return Concat({Sized(54, {{0, B("BM")}, {18, Long(width)}, {22, Long(height)}}),
                   B("\0\0\0\0\xFF\0\0\0\0\xFF\0\0\0\0\xFF\0"), rows});
}

TEST(Further, FourAndSixteenColours)
{
    // GRFX: width 3, height 1, 18 colours of which the last two are only stepped over.
    Bytes grfPalette = Sized(18 * 3, {{3, B("\x11\x22\x33")}, {15 * 3, B("\xFF\xFF\xFF")}, {16 * 3, B("\x01\x01\x01")}});
    // The header is 32 bytes, the palette 18 times 3, and six more bytes lie before the pixels.
    // The high nibble comes first, so 1F 00 reads as entries 1, 15 and 0. A nibble cannot name
    // entry 16 or 17, but their bytes still have to be stepped over, or the pixels would be read
    // from the wrong place.
    const Bytes grf = Concat({Sized(32, {{0, B("GRFXIMA")}, {18, Word(3)}, {20, Word(1)}, {26, Word(18)}}), grfPalette,
                              Sized(6), B("\x1F\x00")});
    // In the first case E4 is the top row, because the bottom row is stored first. Its bits 11 10
    // 01 00 give red, green, blue and black. Six pixels divided by four leave one whole byte a
    // row, so columns 4 and 5 have no data and stay transparent.
    test::CheckCases({
        {"2BP six wide: one byte a row, bottom first, the rest transparent", "2BP", TwoBitPicture(6, 2, B("\x1B\xE4")),
         kReadOk, 6, 2,
         {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, 0xFF000000}, {4, 0, 0}, {5, 0, 0}, {0, 1, 0xFF000000},
          {1, 1, kBlue}, {3, 1, kRed}, {5, 1, 0}}},
        {"2BP without BM", "2BP", Sized(80), kUnreadable},
        {"GRFX sixteen colours reached, the rest stepped over", "GRFX", grf, kReadOk, 3, 1,
         {{0, 0, RGBAToColor(0x11, 0x22, 0x33, 255)}, {1, 0, kWhite}, {2, 0, 0xFF000000}}},
        {"GRF without its signature", "GRF", Sized(60), kUnreadable},
    });
}

TEST(Further, DirectColour)
{
    // The word at 0 is the offset of the pixels, and the picture's size stands twice, at 8 and at
    // 32; the last case below makes the two differ. A pixel has its red in the low five bits, so
    // 0x801F is 31 x 8 = 248. The top bit is the alpha: set means 255, clear means 0.
    const Bytes ptx = Sized(44 + 4, {{0, Word(44)}, {8, Word(2)}, {10, Word(1)}, {32, Word(2)}, {34, Word(1)},
                                     {44, B("\x1F\x80\x1F\x00")}});
    // The KRO sizes are big-endian and end in bytes 7 and 11, with the bits of a channel in byte
    // 15 and the number of channels in byte 19. Of a 16-bit channel the high byte is kept, so 80
    // 01 gives 0x80. An MBM pixel is stored blue first, hence 01 02 03 is read as red 3, green 2,
    // blue 1.
    test::CheckCases({
        {"IPI big-endian sizes, RGB", "IPI", Concat({WordBE(2), WordBE(1), B("\xFF\0\0\0\0\xFF")}), kReadOk, 2, 1,
         {{0, 0, kRed}, {1, 0, kBlue}}},
        {"IPI of another size", "IPI", Concat({WordBE(2), WordBE(1), B("\xFF\0\0")}), kUnreadable},
        {"KRO RGB", "KRO", Sized(20 + 3, {{0, B("KRO\x01")}, {6, WordBE(1)}, {10, WordBE(1)}, {15, B("\x08")}, {19, B("\x03")},
                                          {20, B("\x01\x02\x03")}}),
         kReadOk, 1, 1, {{0, 0, RGBAToColor(1, 2, 3, 255)}}},
        {"KRO RGBA keeps its alpha", "KRO",
         Sized(20 + 4, {{0, B("KRO\x01")}, {6, WordBE(1)}, {10, WordBE(1)}, {15, B("\x08")}, {19, B("\x04")},
                        {20, B("\x01\x02\x03\x40")}}),
         kReadOk, 1, 1, {{0, 0, RGBAToColor(1, 2, 3, 0x40)}}},
        {"KRO of 16 bits a channel", "KRO",
         Sized(20 + 6, {{0, B("KRO\x01")}, {6, WordBE(1)}, {10, WordBE(1)}, {15, B("\x10")}, {19, B("\x03")},
                        {20, B("\x80\x01\x40\x02\x20\x03")}}),
         kReadOk, 1, 1, {{0, 0, RGBAToColor(0x80, 0x40, 0x20, 255)}}},
        {"KRO of floats", "KRO", Sized(40, {{0, B("KRO\x01")}, {6, WordBE(1)}, {10, WordBE(1)}, {15, B("\x20")}}),
         kUnsupportedSubformat},
        {"MBM blue, green, red", "MBM", Sized(68 + 3, {{0, B("\x37\0\0\x10\x42\0\0\x10")}, {36, Long(1)}, {40, Long(1)},
                                                       {68, B("\x01\x02\x03")}}),
         kReadOk, 1, 1, {{0, 0, RGBAToColor(3, 2, 1, 255)}}},
        {"MBM without its identifiers", "MBM", Sized(80), kUnreadable},
        {"PTX alpha bit", "PTX", ptx, kReadOk, 2, 1, {{0, 0, RGBAToColor(248, 0, 0, 255)}, {1, 0, RGBAToColor(248, 0, 0, 0)}}},
        {"PTX sizes that disagree", "PTX", Sized(48, {{0, Word(44)}, {8, Word(2)}, {10, Word(1)}, {32, Word(3)}}),
         kUnreadable},
    });
}

// A PlayStation TIM: flags, an optional colour table block, the picture block.
Bytes Tim(int flags, const Bytes& table, int units, int height, const Bytes& data)
{
    // The low bits of the flags choose the pixel kind, and 8 is added when a colour table follows.
    // The function does not compare the flags with the table, so a test can also build a file
    // where the two disagree.
    Bytes b = Concat({B("\x10\0\0\0"), Long(flags)});
    // A block's length includes its own 12 bytes of header: the length, a position of four bytes,
    // and the width and height. The table's width is counted in 16-bit colours, so six bytes make
    // a width of 3.
    if (!table.empty())
        b = Concat({b, Long(12 + int64_t(table.size())), Sized(4), Word(int(table.size()) / 2), Word(1), table});
    // The units are 16-bit words, not pixels. One word holds four pixels of 4 bits, two of 8 bits
    // or one of 15 bits, and three words hold two pixels of 24 bits.
    return Concat({b, Long(12 + int64_t(data.size())), Sized(4), Word(units), Word(height), data});
}

TEST(Further, PlayStationTextures)
{
    // Three colours, low byte first: 0x001F is red, 0x03E0 green and 0x7C00 blue, each at 31 x 8 =
    // 248.
    const Bytes table = B("\x1F\x00\xE0\x03\x00\x7C");
    // The bytes 10 02 give the indices 0, 1, 2, 0, because the low nibble is the left pixel. Index
    // 7 in the 8-bit case is past the three colours and comes out black. Unlike in PTX, a clear
    // top bit does not make a pixel transparent here.
    test::CheckCases({
        {"15-bit words", "TIM", Tim(2, {}, 2, 1, B("\x1F\x00\x00\x7C")), kReadOk, 2, 1,
         {{0, 0, RGBAToColor(248, 0, 0, 255)}, {1, 0, RGBAToColor(0, 0, 248, 255)}}},
        {"4-bit with its colour table, low nibble first", "TIM", Tim(8, table, 1, 1, B("\x10\x02")), kReadOk, 4, 1,
         {{0, 0, RGBAToColor(248, 0, 0, 255)}, {1, 0, RGBAToColor(0, 248, 0, 255)}, {2, 0, RGBAToColor(0, 0, 248, 255)},
          {3, 0, RGBAToColor(248, 0, 0, 255)}}},
        {"8-bit with its colour table", "TIM", Tim(9, table, 1, 1, B("\x02\x07")), kReadOk, 2, 1,
         {{0, 0, RGBAToColor(0, 0, 248, 255)}, {1, 0, kBlack}}},
        {"24-bit", "TIM", Tim(3, {}, 3, 1, B("\x01\x02\x03\x04\x05\x06")), kReadOk, 2, 1,
         {{0, 0, RGBAToColor(1, 2, 3, 255)}, {1, 0, RGBAToColor(4, 5, 6, 255)}}},
        {"8-bit without a colour table", "TIM", Tim(1, {}, 1, 1, B("\0\0")), kUnsupportedSubformat},
        {"mixed pixels", "TIM", Tim(4, {}, 1, 1, B("\0\0")), kUnsupportedSubformat},
        {"second byte 1", "TIM", B("\x10\x01\0\0\x02\0\0\0"), kUnsupportedSubformat},
        {"not a TIM", "TIM", B("\x11\0\0\0"), kUnreadable},
    });
}

TEST(Further, GreyAndOneBit)
{
    // This kind has no header, so the size of the file alone tells the picture's: 32000 bytes are
    // 640 x 400 pixels at eight to the byte. A set bit is black.
    Bytes mono = Sized(32000, {{0, B("\x01")}});
    // Seventeen pixels need a second 16-bit word. The words are big-endian but filled from bit 0,
    // so 0003 blackens pixels 0 and 1, and 0001 blackens pixel 16.
    Bytes bm = Concat({B("!!"), WordBE(17), WordBE(1), B("\x00\x03\x00\x01")});
    // In the little-endian VOLLABEL the bytes 03 00 would be 768 if read big-endian; only 3 x 1
    // agrees with the file's 8 bytes. The MONO of 8000 bytes has rows of 40, so byte 40 starts row
    // 1 and its bit 7 is pixel 7. NSR stores the highest row and column, 9 and 15, which make 10
    // rows of 16 pixels, and there a set bit is white.
    test::CheckCases({
        {"VOLLABEL big-endian", "VOLLABEL", Concat({B("\x01"), WordBE(2), WordBE(1), B("\x10\xF0")}), kReadOk, 2, 1,
         {{0, 0, Grey(0x10)}, {1, 0, Grey(0xF0)}}},
        {"VOLLABEL of an earlier writer, little-endian", "VOLLABEL",
         Concat({B("\x01"), Word(3), Word(1), B("\x10\x20\x30")}), kReadOk, 3, 1, {{2, 0, Grey(0x30)}}},
        {"VOLLABEL of another size", "VOLLABEL", Concat({B("\x01"), WordBE(2), WordBE(2), B("\x10\xF0")}), kUnreadable},
        {"VOLLABEL without its byte 1", "VOLLABEL", Concat({B("\x02"), WordBE(1), WordBE(1), B("\x10")}), kUnreadable},
        {"MONO of 32000 bytes, leftmost pixel in bit 0", "MONO", mono, kReadOk, 640, 400,
         {{0, 0, kBlack}, {1, 0, kWhite}, {7, 0, kWhite}}},
        {"MONO of 8000 bytes", "MONO", Sized(8000, {{40, B("\x80")}}), kReadOk, 320, 200, {{7, 1, kBlack}}},
        {"MONO of a size with no width", "MONO", Sized(1234), kUnreadable},
        {"NSR spans at 4 to 7", "NSR", Sized(39 + 20, {{4, B("\0\x09\0\x0F")}, {23, B("NEWSROOM")}, {39, B("\x80\x01")}}),
         kReadOk, 16, 10, {{0, 0, kWhite}, {1, 0, kBlack}, {15, 0, kWhite}}},
        {"NSR without its name", "NSR", Sized(60, {{4, B("\0\x09\0\x0F")}}), kUnreadable},
        {"BM words, pixel j in bit j", "BM", bm, kReadOk, 17, 1,
         {{0, 0, kBlack}, {1, 0, kBlack}, {2, 0, kWhite}, {15, 0, kWhite}, {16, 0, kBlack}}},
        {"BM of the C128 kind", "BM", Concat({B("BM\xCB\x01"), WordBE(8), WordBE(1), B("\x80")}), kReadOk, 8, 1,
         {{0, 0, kBlack}, {1, 0, kWhite}}},
        {"BM of neither kind", "BM", B("BX\0\x08\0\x01\0\0"), kUnreadable},
    });
}

// The smallest ILBM: one plane, two colours.
Bytes Ilbm(const Bytes& body)
{
    // The BMHD chunk is 20 bytes, with the plane count 1 at its ninth byte and no compression. The
    // length of BODY is fixed at 2, so the caller must pass exactly two bytes, one row of 16
    // pixels.
    const Bytes chunks = Concat({B("ILBMBMHD\0\0\0\x14"), WordBE(16), WordBE(1), Sized(4), B("\x01\0\0\0"), Sized(8),
                                 B("CMAP\0\0\0\x06\0\0\0\xFF\xFF\xFF"), B("BODY\0\0\0\x02"), body});
    // The form's length is written into a single byte. That is enough for the 56 bytes of these
    // chunks but would wrap from 256 on.
    return Concat({B("FORM"), Bytes{0, 0, 0, uint8_t(chunks.size())}, chunks});
}

TEST(Further, PicAndPntVariants)
{
    // Signature variant: two words, width 20, height 2, a word, s = 0; rows of 4 bytes from 20.
    const Bytes signedPic = Concat({B("PIC\xDC" "00"), Sized(4), Word(20), Word(2), Sized(2), Long(0),
                                    B("\x01\0\x08\0\0\0\0\0")});
    // The signature and 18 more bytes are followed by pairs of a data byte and its count. 12 taken
    // twice gives the pixels 1, 2, 1, 2, then F0 once gives 15 and 0; what the pairs do not cover
    // stays black.
    const Bytes packed = Concat({B("\x13PNT"), Sized(18), B("\x12\x02\xF0\x01")});
    // Several kinds share each extension, so these cases fix which test comes first. A PIC of
    // 32000 bytes is a page whatever it starts with, and its fifth byte 80 is pixel 32. With the
    // signature, width 20 takes two words, and the third byte 08 marks pixel 16 + 3 = 19. The
    // short PNT is 2 x 4 + 20 = 28 bytes, and that size wins over its signature; 27478 is 22 + 312
    // x 176 / 2.
    test::CheckCases({
        {"PIC of 32000 bytes is a page even when it starts FORM", "PIC", Sized(32000, {{0, B("FORM\x80")}}), kReadOk, 640,
         400, {{0, 0, kWhite}, {32, 0, kBlack}, {33, 0, kWhite}}},
        {"PIC with the signature: rows of whole words", "PIC", signedPic, kReadOk, 20, 2,
         {{0, 0, kBlack}, {1, 0, kWhite}, {19, 0, kBlack}, {0, 1, kWhite}}},
        {"PIC of IFF", "PIC", Ilbm(B("\x80\x01")), kReadOk, 16, 1, {{0, 0, kWhite}, {1, 0, kBlack}, {15, 0, kWhite}}},
        {"PIC of grey bytes", "PIC", Sized(76 + 2, {{0, Word(2)}, {2, Word(1)}, {54, Word(12345)}, {76, B("\x40\x80")}}),
         kReadOk, 2, 1, {{0, 0, Grey(0x40)}, {1, 0, Grey(0x80)}}},
        {"PIC of no kind", "PIC", Sized(100, {{0, Word(2)}, {2, Word(1)}}), kUnreadable},
        {"PNT of w x h + 20 bytes even with the EGA signature", "PNT",
         Sized(28, {{0, B("\x13PNT")}, {4, Long(2)}, {8, Long(4)}, {20, B("\x00\x05")}}), kReadOk, 2, 4,
         {{0, 0, 0}, {1, 0, Grey(5)}}},
        {"PNT of 27478 bytes unpacked", "PNT", Sized(27478, {{0, B("\x13PNT")}, {22, B("\x1F")}}), kReadOk, 312, 176,
         {{0, 0, 0xFF0000AA}, {1, 0, kWhite}, {2, 0, kBlack}}},
        {"PNT packed pairs", "PNT", packed, kReadOk, 312, 176,
         {{0, 0, 0xFF0000AA}, {1, 0, 0xFF00AA00}, {3, 0, 0xFF00AA00}, {4, 0, kWhite}, {5, 0, kBlack}, {6, 0, kBlack},
          {311, 175, kBlack}}},
        {"PNT without the signature is MacPaint", "PNT", Concat({Sized(512), Repeat(0xB9, 1), B("\xFF")}), kUnreadable},
    });
}

// A 2 x 1 Windows bitmap of 24 bits: red, then blue.
Bytes Bmp()
{
    // The header is 54 bytes. The row is two pixels of three bytes, blue first, and two bytes of
    // padding up to a multiple of four, so 8 bytes of data and 62 in all.
    return Concat({B("BM"), Long(62), Long(0), Long(54), Long(40), Long(2), Long(1), Word(1), Word(24), Long(0), Long(8),
                   Sized(16), B("\0\0\xFF\xFF\0\0\0\0")});
}

// A 2 x 1 TGA of 24 bits, top row first: green, then red.
Bytes Tga() { return Concat({B("\0\0\x02"), Sized(9), Word(2), Word(1), B("\x18\x20"), B("\0\xFF\0\0\0\xFF")}); }

TEST(Further, WrappedPictures)
{
    // The bitmap is shorter than 256 bytes, so the whole file is changed, header and pixels alike.
    Bytes wzl = Bmp();
    for (uint8_t& b : wzl)
        b ^= 13;
    const std::vector<test::Probe> bmp = {{0, 0, kRed}, {1, 0, kBlue}};
    // The plain bitmap is refused as OZB because its signature stands at 0 and not at 4. It is
    // refused as WZL because undoing the XOR on bytes that never had it destroys the signature.
    test::CheckCases({
        {"OZB: a Windows bitmap after four bytes", "OZB", Concat({B("OZB!"), Bmp()}), kReadOk, 2, 1, bmp},
        {"OZB without the bitmap's signature at 4", "OZB", Bmp(), kUnreadable},
        {"OZT: a TGA after four bytes", "OZT", Concat({B("\x01\x02\x03\x04"), Tga()}), kReadOk, 2, 1,
         {{0, 0, kGreen}, {1, 0, kRed}}},
        {"WZL: the first 256 bytes XOR 13", "WZL", wzl, kReadOk, 2, 1, bmp},
        {"WZL of a plain bitmap", "WZL", Bmp(), kUnreadable},
    });
}

// The 768 bytes of palette end where the pixels begin: 24495 + 768 = 25263. With one byte for each
// of 640 x 480 pixels the whole file is 332463 bytes.
constexpr int64_t kNgfPixels = 25263, kNgfSize = kNgfPixels + 640 * 480;

// Palette entry 1 is red, and the one pixel that uses it is number 641, which is 640 + 1 and so x
// = 1, y = 1.
Bytes Ngf() { return Sized(kNgfSize, {{0, B("NGF\x02\0")}, {24495 + 3, B("\xFF\0\0")}, {kNgfPixels + 641, B("\x01")}}); }

TEST(Further, NgfPictures)
{
    test::CheckCases({
        {"unpacked", "NGF", Ngf(), kReadOk, 640, 480, {{1, 1, kRed}, {0, 0, kBlack}}},
        {"without its signature", "NGF", Sized(100, {{0, B("NGF\x01")}}), kUnreadable},
    });
    test::TempDir dir;
    dir.Write("p.ngf", Ngf());
    // The same picture is packed by gzip under the same extension, so the reader has to tell the
    // two forms apart from the content.
    ASSERT_TRUE(test::Run("cd " + dir.Path() + " && gzip -9 -c p.ngf > packed.ngf"));
    TQBitmap image;
    ASSERT_EQ(ReadImageFile(dir.File("packed.ngf"), image), kReadOk);
    EXPECT_EQ(image.GetPixel(1, 1), kRed);
    Bytes broken = test::ReadAll(dir.File("packed.ngf"));
    // Half the file leaves a gzip stream that breaks off before its end.
    broken.resize(broken.size() / 2);
    dir.Write("broken.ngf", broken);
    EXPECT_EQ(ReadImageFile(dir.File("broken.ngf"), image), kReadOk); // what the stream holds, the rest 0
}

// A Dr. Halo palette: "AH", type 10, highest index n, the channels' highest
// values, then the entries.
Bytes HaloPalette(int n, int max, const Bytes& entries)
{
    // The entries begin at 40. The word n is the highest index, not the count, so 2 stands for
    // three entries.
    return Concat({Sized(40, {{0, B("AH")}, {6, B("\x0A")}, {12, Word(n)}, {14, Word(max)}, {16, Word(max)},
                              {18, Word(max)}}),
                   entries});
}

// A Dr. Halo CUT of rows given as their packets.
Bytes Cut(int width, std::initializer_list<Bytes> rows)
{
    // The zero word after the width and the height belongs to the format; a case below puts a 1
    // there and is refused.
    Bytes b = Concat({Word(width), Word(int(rows.size())), Word(0)});
    // Each row carries its own length in bytes before its packets.
    for (const Bytes& r : rows)
        b = Concat({b, Word(int(r.size())), r});
    return b;
}

TEST(Further, DrHaloFiles)
{
    // An entry is three words, red, green and blue, so six bytes.
    const Bytes three = HaloPalette(2, 255, B("\xFF\0\0\0\0\0" "\0\0\xFF\0\0\0" "\0\0\0\0\xFF\0"));
    // 100 entries: entry 78 is the first of the second block.
    Bytes blocks = HaloPalette(99, 0, Sized(1024));
    // The file is divided into blocks of 512 bytes, and an entry does not cross from one into the
    // next. After the 40 bytes of header the first block has room for 78 entries, 0 to 77, with
    // four bytes left over. Entry 78 therefore starts at 512, not at 40 + 78 x 6 = 508.
    blocks[512] = 0x80;
    // The chart is 16 squares of 20 pixels across plus a closing line, 321. Entry 78 is in column
    // 14 of row 4, so its middle is at 290, 90. Squares past the last entry stay transparent. When
    // the highest value is 63 the channels are stretched, 63 to 255 and 9 to 36; with a highest
    // value of 0 they are taken as they are.
    test::CheckCases({
        {"PAL chart: three squares and the grid", "PAL", three, kReadOk, 321, 321,
         {{10, 10, kRed}, {30, 10, kGreen}, {50, 10, kBlue}, {70, 10, 0}, {10, 30, 0}, {0, 5, kBlack}, {20, 5, kBlack},
          {5, 320, kBlack}, {320, 320, kBlack}}},
        {"PAL entries keep out of a block's end", "PAL", blocks, kReadOk, 321, 321,
         {{(78 % 16) * 20 + 10, (78 / 16) * 20 + 10, RGBAToColor(0x80, 0, 0, 255)}}},
        {"PAL of a VGA board: channels up to 63", "PAL", HaloPalette(0, 63, B("\x3F\0\x09\0\0\0")), kReadOk, 321, 321,
         {{10, 10, RGBAToColor(255, 36, 0, 255)}}},
        {"PAL of another file type", "PAL", Sized(60, {{0, B("AH")}, {6, B("\x0B")}}), kUnreadable},
        {"PAL without AH", "PAL", Sized(60, {{6, B("\x0A")}}), kUnreadable},
    });
    // A count with its top bit set repeats the next byte, and one without it copies that many
    // bytes. Row 0 is three times 7, then 1 and 2. Row 1 copies five bytes, and its 80 09 is a run
    // of length zero that must add no pixel. A zero count ends a row.
    const Bytes cut = Cut(5, {B("\x83\x07\x02\x01\x02\x00"), B("\x05\x00\x01\xFE\x03\x04\x80\x09\x00")});
    // The files are a map from name to content, because the result also depends on what lies
    // beside the picture. Without a palette index 0 is white and the others are grey. With three
    // colours index 7 is transparent, and an unusable palette makes the pixels transparent instead
    // of bringing the greys back.
    const struct {
        const char* name;
        std::map<std::string, Bytes> files;
        int code;
        std::vector<test::Probe> probes;
    } cases[] = {
        {"CUT runs and literals, grey without a palette",
         {{"p.cut", cut}},
         kReadOk,
         {{0, 0, Grey(7)}, {2, 0, Grey(7)}, {3, 0, Grey(1)}, {4, 0, Grey(2)}, {0, 1, kWhite}, {2, 1, Grey(254)},
          {4, 1, Grey(4)}}},
        {"CUT with its palette", {{"p.cut", cut}, {"p.pal", three}}, kReadOk, {{3, 0, kGreen}, {4, 0, kBlue}, {0, 0, 0}}},
        {"CUT beside a palette of another kind", {{"p.cut", cut}, {"p.pal", Sized(60)}}, kReadOk, {{3, 0, 0}, {0, 1, 0}}},
        {"CUT of 1188 bytes is the Atari kind", {{"p.cut", Sized(1188, {{0, B("\xFF")}})}}, kReadOk, {{0, 0, kWhite}}},
        {"CUT with no zero at 4", {{"p.cut", Concat({Word(5), Word(1), Word(1), Sized(10)})}}, kUnreadable, {}},
        {"CUT over 3000 wide", {{"p.cut", Concat({Word(3001), Word(1), Word(0), Sized(10)})}}, kTooBig, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own; a p.pal left from another case would be picked up as
        // the palette of this one.
        test::TempDir dir;
        for (const auto& [name, bytes] : c.files)
            dir.Write(name, bytes);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir.File("p.cut"), image), c.code);
        for (const test::Probe& p : c.probes)
            EXPECT_EQ(image.GetPixel(p.X, p.Y), p.Colour) << std::hex << p.X << "," << p.Y;
    }
}

TEST(Further, KpsPaletteBeside)
{
    // The header is 32 bytes, and the two pixels after it use entries 1 and 2, so entry 0 plays no
    // part.
    const Bytes kps = Concat({B("DFIMAG00"), Word(2), Word(1), Sized(20), B("\x01\x02")});
    // An entry is four bytes in the order red, blue, green and one unused: 10 20 30 00 is red
    // 0x10, green 0x30 and blue 0x20.
    const Bytes pal = Sized(1024, {{4, B("\x10\x20\x30\0\x40\x50\x60\0")}});
    const struct {
        const char* name;
        std::map<std::string, Bytes> files;
        TColor first, second;
    } cases[] = {
        {"grey without a palette file", {{"k.kps", kps}}, Grey(1), Grey(2)},
        {"red, blue, green from .pal", {{"k.kps", kps}, {"k.pal", pal}}, RGBAToColor(0x10, 0x30, 0x20, 255),
         RGBAToColor(0x40, 0x60, 0x50, 255)},
        {".kpll after its eight bytes", {{"k.kps", kps}, {"k.kpll", Concat({Sized(8), pal})}},
         RGBAToColor(0x10, 0x30, 0x20, 255), RGBAToColor(0x40, 0x60, 0x50, 255)},
    };
    // The .kpll case holds the same palette as the .pal case, so equal colours show that its first
    // eight bytes are skipped and not read as two entries.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (const auto& [name, bytes] : c.files)
            dir.Write(name, bytes);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(dir.File("k.kps"), image), kReadOk);
        EXPECT_EQ(image.GetPixel(0, 0), c.first);
        EXPECT_EQ(image.GetPixel(1, 0), c.second);
    }
}

TEST(Further, WrittenFilesReadBack)
{
    // These formats have no alpha, so the comparison is made with the picture as it looks when
    // opaque.
    auto same = test::SameOpaque;
    // A VOLLABEL file comes out at 640 x 480 whatever picture goes in, so even the 3 x 2 one must
    // give 307205 bytes. IPI keeps the picture's own size: 4 + 61 x 23 x 3 = 4213 bytes.
    test::CheckRoundTrips({{"VOLLABEL", 5 + 640 * 480, 640, 480, 1, same}}, {test::Ramp(200, 150), test::Flat(3, 2, 200)});
    test::CheckRoundTrips({{"IPI", 4 + 61 * 23 * 3, 0, 0, 1, same}}, {test::Ramp(61, 23, true)});
}

TEST(Further, RealFilesFromOtherPrograms)
{
    // The sample folder is optional, so a machine without it skips this test and does not fail it.
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample folder";
    // ImageMagick widens five bits as v x 255 / 31, this reader as v x 8.
    test::ExpectSampleMatches("misc/input.tim", test::Match::Near);
    test::ExpectSampleMatches("misc/poster.pic", test::Match::Exact);
    test::ExpectSampleMatches("misc/shuttle.pic", test::Match::Exact);
    // These files have the extension but must not be read as pictures. Which failure code comes
    // back is left open.
    for (const char* name : {"collisions/CSAM.PIC", "collisions/AHOUSE.PIC", "collisions/OPOODLE.PIC"}) {
        TQBitmap image;
        EXPECT_NE(ReadImageFile(test::SamplesDir() + "/" + name, image), kReadOk) << name;
    }
}

// Files ImageMagick writes or reads, compared with its own decoding.
TEST(Further, ImageMagickFiles)
{
    if (!test::HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    test::TempDir dir;
    // The page has to be 640 x 400, because a mono file has no header and our reader takes the
    // size from its 32000 bytes.
    test::WriteAll(dir.File("src.pbm"), test::WriteAs("PBM", test::Ramp(640, 400)));
    const std::string cd = "cd " + dir.Path() + " && ";
    // ImageMagick needs the size on its command line for the same reason. It then turns its own
    // raw page into a PBM, which serves as the picture to compare with.
    ASSERT_TRUE(test::Run(cd + "convert src.pbm mono:page.mono && convert -size 640x400 mono:page.mono theirs.pbm"));
    TQBitmap ours, theirs;
    ASSERT_EQ(ReadImageFile(dir.File("page.mono"), ours), kReadOk);
    ASSERT_EQ(ReadImageFile(dir.File("theirs.pbm"), theirs), kReadOk);
    test::ExpectSamePixels(ours, theirs);
    // A CUT with its VGA palette, as ImageMagick's Dr. Halo reader shows it.
    Bytes rows;
    Bytes entries;
    // The three channels change at different rates, one of them downwards, so a swapped channel or
    // a wrong index shows. The values stay within 63, the highest one declared in the palette's
    // header below.
    for (int i = 0; i < 16; ++i)
        entries = Concat({entries, Word(i * 4), Word(63 - i * 4), Word(i * 2)});
    dir.Write("p.pal", HaloPalette(15, 63, entries));
    // The first row has a run of four and two copied bytes, the second copies all six, so both
    // packet kinds are compared. Index 15 is the last palette entry.
    dir.Write("p.cut", Cut(6, {B("\x84\x03\x02\x01\x0F\x00"), B("\x06\x00\x01\x02\x03\x04\x05\x00")}));
    // Messages of convert are dropped, but its exit status still has to be success.
    ASSERT_TRUE(test::Run(cd + "convert p.cut theirs.ppm 2>/dev/null"));
    ASSERT_EQ(ReadImageFile(dir.File("p.cut"), ours), kReadOk);
    ASSERT_EQ(ReadImageFile(dir.File("theirs.ppm"), theirs), kReadOk);
    test::ExpectSamePixels(ours, theirs);
}

} // namespace
} // namespace pelk
