// FITS, Radiance, raw frames known by their size, HSI raw, PGX, IPLab,
// camera files and slow-scan pictures: hand-built files for the layouts and
// edge cases, files made by ImageMagick and netpbm read as those programs
// read them (Radiance by PSNR after the 8-bit mapping), and the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/decode.h"
#include "formats/codec_jpeg.h"
#include "formats/write_dispatcher.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Be16;
using test::Be32;
using test::BeFloats;
using test::Bytes;
using test::Concat;
using test::Le32;
using test::Sized;

// Goes through std::string, so a plain literal ends at its first zero byte. Cases whose pixels
// contain zeros therefore append them with B instead, as the one-bit PGX case does.
Bytes T(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Opaque on purpose: the probes compare whole colours, alpha included, so a reader that left alpha
// at 0 would fail them.
TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }

// A FITS file of the given cards (each padded to 80 characters, END
// added, the header padded to its block) and data.
Bytes Fits(std::initializer_list<std::string> cards, const Bytes& data, bool end = true)
{
    // Cards are joined without line ends. A short one is filled with spaces to 80 characters and a
    // longer one is cut there, so the card after it still starts on a multiple of 80.
    std::string header;
    for (const std::string& c : cards)
        header += (c + std::string(80, ' ')).substr(0, 80);
    // Passing end as false leaves out the closing card but keeps the padding, which gives a header
    // of full length that never says where it stops.
    if (end)
        header += (std::string("END") + std::string(80, ' ')).substr(0, 80);
    // Rounds up to whole blocks of 2880 bytes, which is 36 cards. Five cards and END make 480
    // bytes and grow to 2880; a header that is already a multiple keeps its size.
    header.resize((header.size() + 2879) / 2880 * 2880, ' ');
    return Concat({T(header), data});
}

// Builds one card in the fixed layout: the key in 8 columns, "= ", then the value set to the right
// in 20 columns, so a lone T lands in column 30. Fits pads the result to 80.
std::string Card(const std::string& key, const std::string& value, const std::string& comment = "")
{
    std::string k = (key + "        ").substr(0, 8);
    // The size is compared before subtracting because it is unsigned: a value longer than 20
    // characters would otherwise ask for an enormous run of spaces. Such a value is kept whole.
    std::string v = std::string(20 > value.size() ? 20 - value.size() : 0, ' ') + value;
    return k + "= " + v + (comment.empty() ? "" : " / " + comment);
}

// The tables build each header from shared cards and vary one thing at a time, so a failing case
// points at the card it changes.
TEST(Scientific, FitsCards)
{
    const std::string simple = Card("SIMPLE", "T"), bits8 = Card("BITPIX", "8"), two = Card("NAXIS", "2");
    const std::string w2 = Card("NAXIS1", "2"), h2 = Card("NAXIS2", "2");
    const std::string w4 = Card("NAXIS1", "4"), h1 = Card("NAXIS2", "1");
    // 45 cards: the data starts at the second block's end.
    std::string header;
    for (const std::string& c : {simple, bits8, two, Card("NAXIS1", "1"), h1})
        header += (c + std::string(80, ' ')).substr(0, 80);
    // Filler that has no effect on the picture but pushes END, the 46th card, to bytes 3600 to
    // 3679, past the first 2880-byte block.
    for (int i = 0; i < 40; ++i)
        header += (std::string("HISTORY line ") + std::to_string(i) + std::string(80, ' ')).substr(0, 80);
    header += (std::string("END") + std::string(80, ' ')).substr(0, 80);
    // The 3680 bytes used so far are padded to two blocks, so the pixel belongs at offset 5760.
    header.resize(5760, ' ');
    // The one pixel is 0x77, which appears nowhere in the header text. A reader that took the data
    // from offset 2880 would find the H of a HISTORY card there and show grey 0x48.
    const Bytes longHeader = Concat({T(header), B("\x77")});
    // Without DATAMIN and DATAMAX, integers map the unsigned range of their width onto 0 to 255:
    // for 16 bits 257 gives 1 and 32767 gives 127, and BZERO 32768 lifts -32768 to 0 and 32767 to
    // 65535, hence 255. With limits of 100 and 200, 150 becomes 127.5 and rounds to 128, while 400
    // is clamped. Floats use the span found in the data, so 0.5 within 0 to 2 gives 63.75, shown
    // as 64. The NaN case has a single finite value, hence no span, and expects black for it too.
    test::CheckCases({
        {"8 bits, the lowest row first", "FITS", Fits({simple, bits8, two, w2, h2}, B("\x0A\x14\x1E\x28")), kReadOk,
         2, 2,
         {{0, 1, Grey(10)}, {1, 1, Grey(20)}, {0, 0, Grey(30)}, {1, 0, Grey(40)}}},
        {"a comment after a value is not part of it", "FTS",
         Fits({Card("SIMPLE", "T", "conforms"), Card("BITPIX", "8", "bits"), Card("NAXIS", "2", "axes"),
               Card("NAXIS1", "2", "width"), Card("NAXIS2", "1", "height")},
              B("\x05\x06")),
         kReadOk, 2, 1, {{1, 0, Grey(6)}}},
        {"EXTEND does not end the header", "FIT",
         Fits({simple, bits8, two, Card("EXTEND", "T"), w2, h1}, B("\x05\x06")),
         kReadOk, 2, 1, {{0, 0, Grey(5)}}},
        {"a header over two blocks", "FITS", longHeader, kReadOk, 1, 1, {{0, 0, Grey(0x77)}}},
        {"16 bits over the type's range, negative values black", "FITS",
         Fits({simple, Card("BITPIX", "16"), two, w4, h1}, Concat({Be16(32767), Be16(-5), Be16(257), Be16(0)})),
         kReadOk, 4, 1, {{0, 0, Grey(127)}, {1, 0, Grey(0)}, {2, 0, Grey(1)}}},
        {"16 bits with BZERO 32768 span the range", "FITS",
         Fits({simple, Card("BITPIX", "16"), two, w2, h1, Card("BZERO", "3.2768E+04")},
              Concat({Be16(-32768), Be16(32767)})),
         kReadOk, 2, 1, {{0, 0, Grey(0)}, {1, 0, Grey(255)}}},
        {"BSCALE", "FITS", Fits({simple, bits8, two, w2, h1, Card("BSCALE", "0.5D0")}, B("\xC8\x10")), kReadOk, 2, 1,
         {{0, 0, Grey(100)}, {1, 0, Grey(8)}}},
        {"DATAMIN and DATAMAX stretch", "FITS",
         Fits({simple, Card("BITPIX", "16"), two, w4, h1, Card("DATAMIN", "100"), Card("DATAMAX", "200.0")},
              Concat({Be16(100), Be16(150), Be16(200), Be16(400)})),
         kReadOk, 4, 1, {{0, 0, Grey(0)}, {1, 0, Grey(128)}, {2, 0, Grey(255)}, {3, 0, Grey(255)}}},
        {"32 bits", "FITS", Fits({simple, Card("BITPIX", "32"), two, w2, h1}, Concat({Be32(0x7FFFFFFF), Be32(0)})),
         kReadOk, 2, 1, {{0, 0, Grey(127)}, {1, 0, Grey(0)}}},
        {"32-bit floats over their own range", "FITS",
         Fits({simple, Card("BITPIX", "-32"), two, w4, h1}, BeFloats({0, 0.5f, 1, 2})), kReadOk, 4, 1,
         {{0, 0, Grey(0)}, {1, 0, Grey(64)}, {2, 0, Grey(128)}, {3, 0, Grey(255)}}},
        {"64-bit floats, NaN black", "FITS",
         Fits({simple, Card("BITPIX", "-64"), two, w2, h1},
              Concat({B("\x7F\xF8\0\0\0\0\0\0"), B("\x40\x00\0\0\0\0\0\0")})),
         kReadOk, 2, 1, {{0, 0, Grey(0)}, {1, 0, Grey(0)}}},
        {"three planes are red, green and blue", "FITS",
         Fits({simple, bits8, Card("NAXIS", "3"), Card("NAXIS1", "1"), h1, Card("NAXIS3", "3")}, B("\x01\x02\x03")),
         kReadOk, 1, 1, {{0, 0, Rgb(1, 2, 3)}}},
        {"one axis is one row", "FITS",
         Fits({simple, bits8, Card("NAXIS", "1"), Card("NAXIS1", "3")}, B("\x01\x02\x03")),
         kReadOk, 3, 1, {{2, 0, Grey(3)}}},
        {"a header without its data shows black", "FITS", Fits({simple, bits8, two, w2, h1}, {}), kReadOk, 2, 1,
         {{1, 0, Grey(0)}}},
        {"no picture in the primary header", "FITS", Fits({simple, bits8, Card("NAXIS", "0")}, {}), kUnreadable},
        {"SIMPLE not first", "FITS", Fits({bits8, simple, two, w2, h1}, B("\x01\x02")), kUnreadable},
        {"SIMPLE without a value", "FITS", Fits({"SIMPLE", bits8, two, w2, h1}, B("\x01\x02")), kUnreadable},
        {"no END card", "FITS", Fits({simple, bits8, two, w2, h1}, {}, false), kUnreadable},
        {"an axis beyond any picture", "FITS", Fits({simple, bits8, two, Card("NAXIS1", "4.4E+33"), h1}, B("\x01")),
         kUnreadable},
        {"BITPIX 24", "FITS", Fits({simple, Card("BITPIX", "24"), two, w2, h1}, B("\x01\x02")), kUnsupportedSubformat},
        {"data far beyond the file", "FITS",
         Fits({simple, bits8, two, Card("NAXIS1", "10000"), Card("NAXIS2", "10000")}, B("\x01")), kUnreadable},
    });
}

// A Radiance file: header text, then the pixel bytes.
Bytes Rad(const std::string& header, const Bytes& pixels) { return Concat({T(header), pixels}); }

// A pixel is three mantissas and a shared exponent. At exponent 0x80 a mantissa m stands for m /
// 256, and each step up doubles it; 1.0 shows as 255. So 0xFF at 0x80 gives 254, 0x40 at 0x81
// gives 128, and 0x70 at 0x81 gives 223. In adaptive coding the four channels follow one another,
// and a count byte above 128 announces a run of count minus 128: 0x88 0x40 is eight times 0x40.
TEST(Scientific, RadiancePictures)
{
    // Adaptive coding of an 8-pixel scanline: red in one run, green as
    // literals, blue a run of zero, exponent 129.
    const Bytes adaptive = Concat({B("\x02\x02\x00\x08"), B("\x88\x40"), B("\x08\x00\x10\x20\x30\x40\x50\x60\x70"),
                                   B("\x88\x00"), B("\x88\x81")});
    // Old coding of 300 pixels: one, 43 repeats, then 1 << 8 more.
    const Bytes old = Concat({B("\x80\x40\x20\x80"), B("\x01\x01\x01\x2B"), B("\x01\x01\x01\x01")});
    // Each case appends its own resolution line. EXPOSURE is present but must not change the
    // pixels: the cases below expect 0x80 at exponent 0x80 to show as 128 despite the 2.5.
    const std::string standard = "#?RADIANCE\n# made by hand\nEXPOSURE=2.5\nFORMAT=32-bit_rle_rgbe\nSOFTWARE=x\n\n";
    // The old-coding probes sit where the repeats could go wrong: 1 pixel, 43 repeats (0x2B) and
    // 256 more make 300, so pixel 44 is the first from the second repeat count and 299 the last.
    // In the orientation cases two differently coloured pixels are enough to tell a flip from the
    // plain order. The file that ends early keeps its complete first pixel, and the second, with
    // one byte of four, stays black.
    test::CheckCases({
        {"the writer's form: FORMAT, an empty line, the resolution", "RAD",
         Rad("FORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n", B("\xFF\x80\x00\x80\x10\x20\x30\x80")), kReadOk, 2, 1,
         {{0, 0, Rgb(254, 128, 0)}, {1, 0, Rgb(16, 32, 48)}}},
        {"a standard header in any order", "HDR", Rad(standard + "-Y 1 +X 1\n", B("\x80\x80\x80\x81")), kReadOk, 1, 1,
         {{0, 0, Rgb(255, 255, 255)}}},
        {"the resolution straight after the header lines", "RGBE",
         Rad("#?RGBE\nFORMAT=32-bit_rle_rgbe\n-Y 1 +X 1\n", B("\x40\x40\x40\x80")), kReadOk, 1, 1,
         {{0, 0, Rgb(64, 64, 64)}}},
        {"values above 1 are clamped", "HDR", Rad(standard + "-Y 1 +X 1\n", B("\xFF\x80\x00\x82")), kReadOk, 1, 1,
         {{0, 0, Rgb(255, 255, 0)}}},
        {"adaptive run-length coding", "HDR", Rad(standard + "-Y 1 +X 8\n", adaptive), kReadOk, 8, 1,
         {{0, 0, Rgb(128, 0, 0)}, {1, 0, Rgb(128, 32, 0)}, {7, 0, Rgb(128, 223, 0)}}},
        {"old run-length coding, repeats shifted by 8", "HDR", Rad(standard + "-Y 1 +X 300\n", old), kReadOk, 300, 1,
         {{0, 0, Rgb(128, 64, 32)}, {44, 0, Rgb(128, 64, 32)}, {299, 0, Rgb(128, 64, 32)}}},
        {"+Y: the lowest row first", "HDR", Rad(standard + "+Y 2 +X 1\n", B("\x80\x00\x00\x80\x00\x80\x00\x80")),
         kReadOk, 1, 2, {{0, 1, Rgb(128, 0, 0)}, {0, 0, Rgb(0, 128, 0)}}},
        {"-X: right to left", "HDR", Rad(standard + "-Y 1 -X 2\n", B("\x80\x00\x00\x80\x00\x80\x00\x80")), kReadOk, 2,
         1, {{1, 0, Rgb(128, 0, 0)}, {0, 0, Rgb(0, 128, 0)}}},
        {"X first: the scanlines are columns", "HDR",
         Rad(standard + "+X 2 -Y 1\n", B("\x80\x00\x00\x80\x00\x80\x00\x80")), kReadOk, 2, 1,
         {{0, 0, Rgb(128, 0, 0)}, {1, 0, Rgb(0, 128, 0)}}},
        {"a file that ends mid-scanline", "HDR", Rad(standard + "-Y 2 +X 2\n", B("\x80\x80\x80\x80\x40")), kReadOk, 2,
         2, {{0, 0, Rgb(128, 128, 128)}, {1, 0, Rgb(0, 0, 0)}, {1, 1, Rgb(0, 0, 0)}}},
        {"the usual mark and an empty line, then no resolution", "HDR", Rad("#?RADIANCE\n\nrubbish\n", {}),
         kUnreadable},
        {"XYZE primaries", "HDR", Rad("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n", B("\0\0\0\0")),
         kUnsupportedSubformat},
        {"width 0", "HDR", Rad(standard + "-Y 1 +X 0\n", {}), kUnreadable},
        {"above 3000", "HDR", Rad(standard + "-Y 3001 +X 1\n", {}), kTooBig},
        {"no line end at all", "HDR", T("#?RADIANCE"), kUnreadable},
    });
}

// These formats have little or no header, so the byte count picks the layout. The cases pair an
// accepted size with its expected dimensions, and several add a size that fits no layout and must
// be refused.
TEST(Scientific, FramesKnownBySize)
{
    // U, Y0, V, Y1 with neutral chroma: two greys.
    Bytes yuv(614400, 0);
    // The first four bytes describe two neighbouring pixels that share one U and one V. With both
    // at 128 there is no colour, and the luma values 76 and 200 come out directly as greys.
    yuv[0] = 128, yuv[1] = 76, yuv[2] = 128, yuv[3] = 200;
    // After the mark come the version 4, width 2, height 1 and a palette of 2 colours, then 18
    // filler bytes. The indices are 1 and 0, so the second palette entry must appear first;
    // reading the palette in the wrong place or ignoring the indices would show.
    Bytes hsi = Concat({B("mhwanh"), Be16(4), Be16(2), Be16(1), Be16(2), Bytes(18, 0), B("\x01\x02\x03\x0A\x0B\x0C"),
                        B("\x01\x00")});
    // A palette count of 0 switches the data from indices to three bytes a pixel.
    Bytes hsiRgb = Concat({B("mhwanh"), Be16(4), Be16(1), Be16(1), Be16(0), Bytes(18, 0), B("\x07\x08\x09")});
    // The sizes follow from the layouts: 614400 is 640 x 480 x 2, 921600 is 640 x 480 x 3, 8000 is
    // 320 x 200 / 8, 4608 is 64 x 48 x 1.5 and 184320 is 256 x 240 x 3. The grey RAW patch at byte
    // 101 is pixel (1, 1) of a row of 100, which pins the row length. HRZ and 5-6-5 values are
    // shifted up without filling the low bits, so the brightest are 252 and 248 rather than 255.
    test::CheckCases({
        {"YUV of 614400 bytes is 640 x 480", "YUV", yuv, kReadOk, 640, 480, {{0, 0, Grey(76)}, {1, 0, Grey(200)}}},
        {"YUV of 20000 bytes is 100 x 100", "YUV", Bytes(20000, 128), kReadOk, 100, 100, {{99, 99, Grey(128)}}},
        {"RAW of 921600 bytes is 640 x 480 RGB", "RAW", Sized(921600, {{0, B("\x01\x02\x03")}}), kReadOk, 640, 480,
         {{0, 0, Rgb(1, 2, 3)}}},
        {"RAW of 10000 bytes is 100 x 100 grey", "RAW", Sized(10000, {{101, B("\x33")}}), kReadOk, 100, 100,
         {{1, 1, Grey(0x33)}}},
        {"RAW of 8000 bytes is 320 x 200 mono, 1 black", "RAW", Sized(8000, {{0, B("\x80")}}), kReadOk, 320, 200,
         {{0, 0, Grey(0)}, {1, 0, Grey(255)}}},
        {"HSI: a palette and indices", "RAW", hsi, kReadOk, 2, 1, {{0, 0, Rgb(10, 11, 12)}, {1, 0, Rgb(1, 2, 3)}}},
        {"HSI without a palette is RGB", "RAW", hsiRgb, kReadOk, 1, 1, {{0, 0, Rgb(7, 8, 9)}}},
        {"HSI of version 3", "RAW", Concat({B("mhwanh"), Be16(3), Bytes(40, 0)}), kUnreadable},
        {"HSI promising more than it holds", "RAW",
         Concat({B("mhwanh"), Be16(4), Be16(9000), Be16(9000), Bytes(40, 0)}),
         kUnreadable},
        {"411: four pixels share Cb and Cr", "411", Sized(4608, {{0, B("\x10\x20\x30\x40\x80\x80")}}), kReadOk, 64, 48,
         {{0, 0, Grey(0x10)}, {3, 0, Grey(0x40)}}},
        {"411 of another size", "411", Bytes(4609, 0), kUnreadable},
        {"HRZ: six bits a channel", "HRZ", Sized(184320, {{0, B("\x3F\x10\x01")}}), kReadOk, 256, 240,
         {{0, 0, Rgb(252, 64, 4)}}},
        {"HRZ of another size", "HRZ", Bytes(184321, 0), kUnreadable},
        {"ITHMB 176 x 132, 5-6-5 from offset 1", "ITHMB", Sized(49572, {{1, B("\xFF\xFF")}}), kReadOk, 176, 132,
         {{0, 0, Rgb(248, 252, 248)}, {1, 0, Rgb(0, 0, 0)}}},
        {"ITHMB of another size without JFIF", "ITHMB", Bytes(5000, 0), kUnreadable},
    });
}

TEST(Scientific, HeadedRasters)
{
    // Width 3 and height 1 are little-endian. The pixel 254 next to 255 shows that the test for
    // white is equality and not a threshold.
    const Bytes ipl = Concat({B("iiii"), Bytes(8, 0), B("data"), Bytes(4, 0), Le32(3), Le32(1), Bytes(16, 0),
                              B("\xFF\xFE\x00")});
    // Samples are scaled from their depth to 8 bits: in 12 bits little-endian, FF 0F is 4095 and
    // gives 255, and 00 08 is 2048 and gives 128. Signed samples are moved up by half the range
    // first, so the byte 0x80, which is -128, is black and 0 is grey 128. A one-bit sample still
    // takes a whole byte. The 9000 x 9000 case has a single byte of data and must be refused.
    test::CheckCases({
        {"PGX 8 bits", "PGX", T("PG ML +8 2 1\n\x10\xF0"), kReadOk, 2, 1, {{0, 0, Grey(0x10)}, {1, 0, Grey(0xF0)}}},
        {"PGX sign and depth apart", "PGX", T("PG ML + 8 2 1\n\x10\xF0"), kReadOk, 2, 1, {{1, 0, Grey(0xF0)}}},
        {"PGX 12 bits little-endian, scaled", "PGX", Concat({T("PG LM 12 2 1\n"), B("\xFF\x0F\x00\x08")}), kReadOk, 2,
         1, {{0, 0, Grey(255)}, {1, 0, Grey(128)}}},
        {"PGX 16 bits big-endian", "PGX", Concat({T("PG ML +16 1 1\n"), B("\xFF\xFF")}), kReadOk, 1, 1,
         {{0, 0, Grey(255)}}},
        {"PGX signed: the middle is grey", "PGX", Concat({T("PG ML -8 3 1\n"), B("\x80\x00\x7F")}), kReadOk, 3, 1,
         {{0, 0, Grey(0)}, {1, 0, Grey(128)}, {2, 0, Grey(255)}}},
        {"PGX of one bit", "PGX", Concat({T("PG ML +1 2 1\n"), B("\x01\x00")}), kReadOk, 2, 1,
         {{0, 0, Grey(255)}, {1, 0, Grey(0)}}},
        {"PGX of another signature", "PGX", T("PG XX +8 1 1\n\x10"), kUnreadable},
        {"PGX of depth 0", "PGX", T("PG ML +0 1 1\n\x10"), kUnsupportedSubformat},
        {"PGX promising more than it holds", "PGX", T("PG ML +8 9000 9000\n\x10"), kUnreadable},
        {"IPL: 255 white, the rest black", "IPL", ipl, kReadOk, 3, 1,
         {{0, 0, Grey(255)}, {1, 0, Grey(0)}, {2, 0, Grey(0)}}},
        {"IPL without its tags", "IPL", Concat({B("iiii"), Bytes(8, 0), B("date"), Bytes(40, 0)}), kUnreadable},
    });
}

// Both formats wrap an ordinary JPEG stream, so a flat grey picture is encoded here and wrapped by
// hand. Greys are compared within 3 because the coding is lossy.
TEST(Scientific, CameraJpegStreams)
{
    const TQBitmap picture = test::Flat(64, 48, 90);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJPEG(picture, 95, false, jpeg));
    // The literal is split after \x3E because the D that follows is a hex digit and would be taken
    // into the escape.
    const Bytes j6i = Concat({B("\x80\x3E" "DSCIM\0"), Bytes(164, 0), jpeg});
    TQBitmap image;
    ASSERT_EQ(test::ReadAs("J6I", j6i, image), kReadOk);
    // The 64 x 48 stream is expected as 768 x 576. The probes at columns 3 and 4 and at 764 fix
    // the edges of the picture: four white columns on either side.
    ASSERT_EQ(image.Width, 768);
    ASSERT_EQ(image.Height, 576);
    EXPECT_EQ(image.GetPixel(3, 100), Grey(255));
    EXPECT_EQ(image.GetPixel(764, 100), Grey(255));
    EXPECT_NEAR(RedOf(image.GetPixel(4, 100)), 90, 3);
    EXPECT_NEAR(RedOf(image.GetPixel(400, 300)), 90, 3);
    Bytes damaged = j6i;
    // Zeros 200 bytes well behind the mark, so the file is still recognised and the JPEG decoder
    // is what fails. That has its own code, unlike the wrong mark further down, which is plainly
    // unreadable.
    std::memset(damaged.data() + 180, 0, 200);
    EXPECT_EQ(test::ReadAs("J6I", damaged, image), kUnsupportedFormat);
    EXPECT_EQ(test::ReadAs("J6I", Concat({B("\x80\x3E" "DSCIX\0"), Bytes(164, 0), jpeg}), image), kUnreadable);
    // An iPod file of another size: the JPEG stream around "JFIF".
    ASSERT_EQ(test::ReadAs("ITHMB", Concat({Bytes(100, 7), jpeg, Bytes(50, 0)}), image), kReadOk);
    // The size comes from the stream itself, with no white edge added, and the filler before and
    // after the stream is ignored.
    EXPECT_EQ(image.Width, 64);
    EXPECT_NEAR(RedOf(image.GetPixel(10, 10)), 90, 3);
}

// Each writer's output goes back through the matching reader, with the loss its format causes
// allowed for: a step of one for Radiance, the two low bits for HRZ.
TEST(Scientific, WritersReadBack)
{
    const TQBitmap source = test::Ramp(23, 11);
    // Radiance: every channel reads back one step darker at most.
    const Bytes rad = test::WriteAs("RAD", source);
    const std::string head = "FORMAT=32-bit_rle_rgbe\n\n-Y 11 +X 23\n";
    // Four bytes for each of the 253 pixels: this picture is expected to be stored flat, without
    // run-length coding.
    ASSERT_EQ(rad.size(), head.size() + 4 * 23 * 11);
    EXPECT_EQ(std::string(rad.begin(), rad.begin() + long(head.size())), head);
    TQBitmap back;
    ASSERT_EQ(test::ReadAs("RAD", rad, back), kReadOk);
    // Shifts 0, 8 and 16 cover the three colour channels. Alpha is left out because the format
    // does not store it.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 23; ++x)
            for (int s : {0, 8, 16}) {
                const int want = int(source.GetPixel(x, y) >> s & 0xFF), got = int(back.GetPixel(x, y) >> s & 0xFF);
                // A step down can come from the scale alone: a stored 0xFF at exponent 0x80 reads
                // as 254. A step up is never accepted.
                ASSERT_TRUE(got == want || got == want - 1) << x << "," << y;
            }
    // A flat scanline that would start like a run-length one is written
    // run-length coded instead: 128 pixels whose first is 2, 2, 0.
    TQBitmap tricky = test::Flat(128, 1, 77);
    // At exponent 0x80 this colour is stored as 2, 2, 0, 0x80. Those are also the bytes that open
    // a run-length scanline of length 0x0080, or 128, which is why the picture is exactly 128
    // wide: the length would match too.
    tricky.SetPixel(0, 0, Rgb(2, 2, 0));
    ASSERT_EQ(test::ReadAs("RAD", test::WriteAs("RAD", tricky), back), kReadOk);
    EXPECT_EQ(back.GetPixel(0, 0), Rgb(2, 2, 0));
    // The last pixel shows that the whole scanline was decoded and not just its start.
    EXPECT_EQ(back.GetPixel(127, 0), Grey(77));
    // HRZ: 256 x 240, six bits a channel.
    const Bytes hrz = test::WriteAs("HRZ", source);
    ASSERT_EQ(hrz.size(), 184320u);
    ASSERT_EQ(test::ReadAs("HRZ", hrz, back), kReadOk);
    // HRZ has a fixed size, so the 23 x 11 source cannot be compared directly. The work image is
    // the picture as the writer receives it, already at 256 x 240.
    const TQBitmap work = PrepareWorkImage(*FindWriter("HRZ"), source);
    // Samples every 7th row and every 5th column. The mask clears the two bits that are lost, so
    // 77 is expected back as 76.
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 256; x += 5)
            ASSERT_EQ(back.GetPixel(x, y), (work.GetPixel(x, y) & 0xFCFCFCu) | 0xFF000000u);
}

// Files an outside program makes from base.png, grey.pgm and base.ppm.
void CheckToolCases(const std::vector<test::ToolCase>& cases, test::ToolCheck check)
{
    // A new folder for each call, so files made for one group of cases cannot be picked up by
    // another.
    test::TempDir dir;
    const TQBitmap base = test::Ramp(37, 23);
    test::WritePng(dir.File("base.png"), base);
    // The inputs for netpbm come from this program's own PPM and PGM writers; the grey file is the
    // same ramp reduced by the PGM writer.
    test::WriteAll(dir.File("base.ppm"), test::WriteAs("PPM", base));
    test::WriteAll(dir.File("grey.pgm"), test::WriteAs("PGM", base));
    // The qualified name reaches the shared helper. The check passed in decides how closely the
    // two decodings must agree.
    test::CheckToolCases(dir, cases, check);
}

TEST(Scientific, FitsMadeByImageMagickAndNetpbmReadAsTheyReadThem)
{
    // fitstopnm stands in for the netpbm tools as a group, and convert for ImageMagick; without
    // both the test is skipped rather than failed.
    if (!test::HaveProgram("convert") || !test::HaveProgram("fitstopnm"))
        GTEST_SKIP() << "ImageMagick or netpbm is not installed";
    // ImageMagick's 16-bit files come back from it rounded to 8 bits its own
    // way. netpbm stores the top row first, where the FITS convention that
    // ImageMagick and Pillow keep has the lowest row first: its decoding is
    // turned over to compare.
    CheckToolCases(
        {
            {"ImageMagick, 8 bits", "x.fits", "convert base.png -colorspace gray x.fits",
             "convert x.fits PNG24:ref.png"},
            {"ImageMagick, 16 bits", "x.fits", "convert base.png -colorspace gray -depth 16 x.fits",
             "convert x.fits -depth 8 PNG24:ref.png", 1},
            {"netpbm, 8 bits", "x.fits", "pnmtofits grey.pgm > x.fits",
             "fitstopnm x.fits | pamflip -tb | pamtopng > ref.png"},
            {"netpbm, 16 bits", "x.fits", "pamdepth 65535 grey.pgm | pnmtofits > x.fits",
             "fitstopnm x.fits | pamflip -tb | pamdepth 255 | pamtopng > ref.png"},
            {"netpbm, three planes", "x.fits", "pnmtofits base.ppm > x.fits",
             "fitstopnm x.fits | pamflip -tb | pamtopng > ref.png"},
        },
        test::ExpectNearPixels);
}

// Has the signature of a ToolCheck, so the tolerance has to be accepted, but it is not used: the
// ratio takes its place.
void Psnr30(const TQBitmap& ours, const TQBitmap& theirs, int)
{
    // The sizes are asserted first because the ratio compares pixel by pixel and has no meaning
    // for pictures of different shapes.
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    // With the usual peak of 255, 30 dB is a mean squared error of about 65, or roughly 8 steps in
    // each channel.
    EXPECT_GT(test::Psnr(ours, theirs), 30.0);
}

TEST(Scientific, RadianceFilesAgreeWithImageMagick)
{
    if (!test::HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    // ImageMagick writes adaptive run-length scanlines. It takes Radiance
    // values for linear light and would turn them to sRGB in a PNG; marked
    // as sRGB they keep the mapping of 0 to 1 onto 0 to 255.
    const std::string decode = "convert x.hdr -set colorspace sRGB PNG24:";
    // This direction reads a file ImageMagick made. The reference is its own decoding of that
    // file, so what its writer loses affects both sides alike.
    CheckToolCases({{"ImageMagick's file", "x.hdr", "convert base.png x.hdr", decode + "ref.png"}}, Psnr30);
    // Ours, read by ImageMagick.
    test::TempDir dir;
    const TQBitmap source = test::Ramp(37, 23);
    // The writer's bytes are stored under the other extension. They start with FORMAT and carry no
    // "#?" mark, so reading them as .hdr must not depend on one.
    test::WriteAll(dir.File("x.hdr"), test::WriteAs("RAD", source));
    ASSERT_TRUE(test::Run("cd " + dir.Path() + " && " + decode + "im.png"));
    TQBitmap ours, theirs;
    ASSERT_EQ(ReadImageFile(dir.File("x.hdr"), ours), kReadOk);
    ASSERT_TRUE(test::ReadPng(dir.File("im.png"), theirs));
    // Both programs decode the same file here, so only rounding may separate them.
    test::ExpectNearPixels(ours, theirs, 1);
    // Compares with the picture that was saved and not with our own decoding. An error made by the
    // writer and undone again by our reader would pass the line above but not this one.
    EXPECT_GT(test::Psnr(source, theirs), 30.0);
}

TEST(Scientific, RealFilesReadAsTheirReferences)
{
    // The samples are optional, so their absence skips the test.
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample files";
    // The references of 16-bit and Radiance files come from a decoder that
    // rounds to 8 bits in its own way.
    test::ExpectSampleMatches("scientific/hopper.fits", test::Match::Exact);
    test::ExpectSampleMatches("scientific/input.fits", test::Match::Exact);
    test::ExpectSampleMatches("scientific/m13.fits", test::Match::Near);
    for (const char* hdr : {"image1.hdr", "rgbr4x4.hdr", "scale.hdr"})
        test::ExpectSampleMatches(std::string("scientific/") + hdr, test::Match::Near);
    const std::string dir = test::SamplesDir() + "/scientific/";
    TQBitmap image;
    // The old run-length coding, which the reference's decoder does not
    // know: a brown triangle below the diagonal on blue.
    ASSERT_EQ(ReadImageFile(dir + "old-rle.hdr", image), kReadOk);
    // The exact size matters for the old coding: a repeat count taken wrongly would shift the
    // pixels behind it.
    ASSERT_EQ(image.Width, 551);
    ASSERT_EQ(image.Height, 276);
    // Wrong pixels are counted and checked once at the end, since a shifted scanline could
    // otherwise report up to 152076 separate failures.
    int64_t bad = 0;
    // The diagonal itself is blue, because brown needs x below y. Row 0 is therefore entirely
    // blue, and row 275 is brown for columns 0 to 274.
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            bad += image.GetPixel(x, y) != (x < y ? Rgb(96, 64, 32) : Rgb(32, 64, 96));
    EXPECT_EQ(bad, 0);
    // A header without the Radiance mark, with commands and EXPOSURE.
    ASSERT_EQ(ReadImageFile(dir + "input.rad", image), kReadOk);
    // Only the dimensions are checked: they show that the resolution line was found behind the
    // commands.
    EXPECT_EQ(image.Width, 54);
    EXPECT_EQ(image.Height, 92);
    // NAXIS 0: no picture, though NAXIS1 and NAXIS2 follow.
    EXPECT_EQ(ReadImageFile(dir + "hopper_naxis_zero.fits", image), kUnreadable);
    // A 4:2:0 frame of 70 x 46 read by the size rule as a 49 x 49 square.
    ASSERT_EQ(ReadImageFile(dir + "input_70x46.yuv", image), kReadOk);
    // 70 x 46 at 1.5 bytes a pixel is 4830 bytes. Taken as two bytes a pixel that is 2415 pixels,
    // whose square root is just over 49.
    EXPECT_EQ(image.Width, 49);
}

} // namespace
} // namespace pelk
