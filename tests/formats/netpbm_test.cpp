/*
 * Reads small portable maps built byte by byte in memory, compares the pixels, then checks the
 * writers and real sample files. Most read tests are tables of ReadCase rows handed to Check,
 * which reads the bytes through the row's extension and compares result code, size and pixels in
 * that order. The extension matters as much as the magic: P7 is refused as PPM, and means a
 * different format under PAM than under P7. Written files are compared byte for byte, and one is
 * read back to close the circle.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/netpbm.h"
#include "formats/result_codes.h"
#include "formats/write_dispatcher.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::BeFloats;
using test::Bytes;
using test::Concat;
using test::LeFloats;

constexpr TColor W = 0xFFFFFFFF, K = 0xFF000000;
TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }

// One file and what reading it must give. A code of 0 means success; for other codes Check stops
// after the code, so width, height and pixels are just filled in.
struct ReadCase {
    const char* name;
    const char* extension; // whose row reads the file
    Bytes file;
    int code;
    int width, height;
    std::vector<TColor> pixels; // row by row; empty to check only the size
};

void Check(const ReadCase& c)
{
    SCOPED_TRACE(c.name);
    TQBitmap image;
    // A failed ASSERT leaves only Check, so the caller's loop still runs the remaining rows.
    ASSERT_EQ(test::ReadAs(c.extension, c.file, image), c.code);
    if (c.code != kReadOk)
        return;
    ASSERT_EQ(image.Width, c.width);
    ASSERT_EQ(image.Height, c.height);
    // Pixel i is at column i % width of row i / width. The list may stop early, but it must be
    // empty for a picture of width 0, or the division would be by zero.
    for (size_t i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(image.GetPixel(int(i % c.width), int(i / c.width)), c.pixels[i]) << "pixel " << i;
}

TEST(Netpbm, ClassicKinds)
{
    // Samples scale to 255 with rounding and clamp at maxval: of 7, 3 gives 109.3, so 109, and 9
    // gives 255. A LF after the CR that ends the header is part of the line end in the CR LF file,
    // but the first sample in "P6 1 1 255 CR", where skipping it would leave two bytes for three
    // samples. P4 rows are padded to whole bytes: 80 C0 is ten pixels and six spare bits. Where
    // data runs out, bitmaps go on in white and P3 in black, dropping a pixel that has only part
    // of its samples.
    const ReadCase cases[] = {
        {"P6 with LF", "PPM", Concat({B("P6\n3 2\n255\n"), B("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12")}),
         0, 3, 2, {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12), Rgb(13, 14, 15), Rgb(16, 17, 18)}},
        {"P6 with CR LF line ends", "PPM", Concat({B("P6\r\n2 1\r\n255\r\n"), B("\x0A\x0B\x0C\x0D\x0E\x0F")}), 0, 2, 1,
         {Rgb(10, 11, 12), Rgb(13, 14, 15)}},
        {"P6 whose first sample is LF", "PPM", Concat({B("P6 1 1 255\r"), B("\x0A\x0B\x0C")}), 0, 1, 1, {Rgb(10, 11, 12)}},
        {"comments and tabs between items", "PPM", B("P5\t# a comment\n2 # width\n1\n# before maxval\n255\n\x10\x20"), 0, 2, 1,
         {Grey(16), Grey(32)}},
        {"P2 with a final separator", "PPM", B("P2 2 1 15 0 15 "), 0, 2, 1, {Grey(0), Grey(255)}},
        {"P2 without a final separator", "PPM", B("P2 2 1 15 0 15"), 0, 2, 1, {Grey(0), Grey(255)}},
        {"P2 samples split by a line end", "PPM", B("P2 2 1 255 10\n20 "), 0, 2, 1, {Grey(10), Grey(20)}},
        {"P2 maxval 7 rounds", "PPM", B("P2 3 1 7 1 3 9"), 0, 3, 1, {Grey(36), Grey(109), Grey(255)}},
        {"P3 short file ends in black", "PPM", B("P3 2 1 255 1 2 3 4"), 0, 2, 1, {Rgb(1, 2, 3), K}},
        {"P1 with and without separators", "PPM", B("P1 3 2 0 1 0\n101"), 0, 3, 2, {W, K, W, K, W, K}},
        {"P1 short file ends in white", "PPM", B("P1 2 1 1"), 0, 2, 1, {K, W}},
        {"P4 rows start on a byte", "PPM", B("P4 10 2\n\x80\xC0\xFF\x3F"), 0, 10, 2,
         {K, W, W, W, W, W, W, W, K, K, K, K, K, K, K, K, K, K, W, W}},
        {"P4 short file ends in white", "PPM", B("P4 2 2\n\xC0"), 0, 2, 2, {K, K, W, W}},
        {"P5 maxval 65535 two-byte samples", "PPM", B("P5 3 1 65535\n\xFF\xFF\x80\x80\x00\x7F"), 0, 3, 1,
         {Grey(255), Grey(128), Grey(0)}},
        {"P6 maxval 1000", "PPM", B("P6 1 1 1000\n\x03\xE8\x01\xF4\x00\x00"), 0, 1, 1, {Rgb(255, 128, 0)}},
        {"zero size is an empty picture", "PPM", B("P6 0 0 255\n"), 0, 0, 0, {}},
        {"zero width with a huge height is empty at once", "PPM", B("P4 0 999999999\n"), 0, 0, 0, {}},
        {"P7 under a classic extension", "PPM", B("P7\nWIDTH 1\n"), kUnreadable, 0, 0, {}},
        {"not a portable map", "PPM", B("GIF89a"), kUnreadable, 0, 0, {}},
        {"header cut short", "PPM", B("P6 12"), kUnreadable, 0, 0, {}},
        {"maxval beyond two bytes", "PPM", B("P5 1 1 65536\n\x00\x00"), kUnreadable, 0, 0, {}},
    };
    for (const ReadCase& c : cases)
        Check(c);
}

TEST(Netpbm, PamHeadersAndTupleTypes)
{
    // PAM turns the bitmap rule round: sample 0 is black and 1 white, unlike P1 and P4. Without
    // TUPLTYPE the depth decides, 3 being RGB. A complete header with an unknown type and no depth
    // is an unsupported subformat, while a header with no ENDHDR is unreadable.
    const ReadCase cases[] = {
        {"RGB_ALPHA", "PAM", B("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n\x01\x02\x03\x80\x04\x05\x06\x00"),
         0, 2, 1, {RGBAToColor(1, 2, 3, 0x80), RGBAToColor(4, 5, 6, 0)}},
        {"lower-case type, comments, CR LF", "PAM",
         B("P7\r\n# made by hand\r\nWIDTH 1\r\nHEIGHT 1\r\nDEPTH 1\r\nMAXVAL 255\r\nTUPLTYPE grayscale\r\nENDHDR\r\n\x42"), 0, 1, 1,
         {Grey(0x42)}},
        {"16-bit grey with alpha", "PAM",
         B("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 65535\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n\x80\x80\xFF\xFF"), 0, 1, 1,
         {RGBAToColor(128, 128, 128, 255)}},
        {"black and white is 0 black 1 white", "PAM",
         B("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x00\x01"), 0, 2, 1, {K, W}},
        {"depth alone names the channels", "PAM", B("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nENDHDR\n\x07\x08\x09"), 0, 1, 1,
         {Rgb(7, 8, 9)}},
        {"maxval 3 scales", "PAM", B("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 3\nTUPLTYPE GRAYSCALE\nENDHDR\n\x01"), 0, 1, 1,
         {Grey(85)}},
        {"no ENDHDR", "PAM", B("P7\nWIDTH 1\nHEIGHT 1\n"), kUnreadable, 0, 0, {}},
        {"an XV thumbnail is not a PAM", "PAM", B("P7 332\n1 1 255\n\x00"), kUnreadable, 0, 0, {}},
        {"unknown type without depth", "PAM", B("P7\nWIDTH 1\nHEIGHT 1\nTUPLTYPE CMYK\nENDHDR\n"), kUnsupportedSubformat, 0, 0, {}},
    };
    for (const ReadCase& c : cases)
        Check(c);
}

TEST(Netpbm, FloatMaps)
{
    // The values present choose the scale, so 0.5 gives 0 beside 300 but 128 where nothing exceeds
    // 1. The sign of the scale line gives the byte order: negative is little-endian. XV thumbnails
    // pack red, green and blue in 3, 3 and 2 bits: 0x24 is 001 001 00, and 1 of 7 becomes 36.
    const ReadCase cases[] = {
        {"values above 1 are taken as bytes", "PFM", Concat({B("Pf\n3 1\n-1.0\n"), LeFloats({300.0f, 0.5f, 17.4f})}), 0, 3, 1,
         {Grey(255), Grey(0), Grey(17)}},
        {"values within 0..1 scale to 255", "PFM", Concat({B("Pf\n2 1\n-1.0\n"), LeFloats({1.0f, 0.5f})}), 0, 2, 1,
         {Grey(255), Grey(128)}},
        {"rows run from the bottom up", "PFM", Concat({B("Pf\n1 2\n-1.0\n"), LeFloats({10.0f, 20.0f})}), 0, 1, 2,
         {Grey(20), Grey(10)}},
        {"a positive scale is big-endian", "PFM", Concat({B("PF\n1 1\n1.0\n"), BeFloats({10.0f, 20.0f, 30.0f})}), 0, 1, 1,
         {Rgb(10, 20, 30)}},
        {"bad magic", "PFM", B("PX\n1 1\n-1\n"), kUnreadable, 0, 0, {}},
        {"XV thumbnail", "P7", B("P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n3 1 255\n\xFF\x00\x24"), 0, 3, 1,
         {W, K, Rgb(36, 36, 0)}},
        {"XV thumbnail with a wrong magic", "P7", B("P6 332\n1 1 255\n\x00"), kUnreadable, 0, 0, {}},
    };
    for (const ReadCase& c : cases)
        Check(c);
}

// A header is a claim: beyond 4096 x 4096 it must stand on at least a
// quarter of its raster. These headers alone once made a gigapixel each.
TEST(Netpbm, HeadersClaimNoMoreThanTheirBytesHold)
{
    const ReadCase cases[] = {
        {"P4 header alone", "PPM", B("P4\n16384 16384\n"), kUnreadable, 0, 0, {}},
        {"P6 header alone", "PPM", B("P6\n16384 16384\n255\n"), kUnreadable, 0, 0, {}},
        {"P5 two-byte samples", "PPM", B("P5 8192 8192 65535\n"), kUnreadable, 0, 0, {}},
        {"P1 text", "PPM", B("P1 8192 8192\n0101"), kUnreadable, 0, 0, {}},
        {"P3 text", "PPM", B("P3 8192 8192 255\n1 2 3"), kUnreadable, 0, 0, {}},
        {"PAM", "PAM", B("P7\nWIDTH 16384\nHEIGHT 16384\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"), kUnreadable, 0,
         0, {}},
        {"PFM", "PFM", B("Pf\n16384 16384\n-1.0\n"), kUnreadable, 0, 0, {}},
        {"XV thumbnail", "P7", B("P7 332\n16384 16384 255\n"), kUnreadable, 0, 0, {}},
        {"a header alone for 4096 x 4096 opens black", "PPM", B("P6 4096 4096 255\n"), 0, 4096, 4096, {K, K}},
    };
    for (const ReadCase& c : cases)
        Check(c);
    // Half of a 8192 x 2500 bitmap: its rows as far as they go, then white.
    Bytes half = B("P4 8192 2500\n");
    // At 1024 bytes a row these 1250 rows are 1,280,000 bytes, above the 640,000 that are a
    // quarter of the raster, so the claim stands although 8192 x 2500 is more pixels than 4096 x
    // 4096. The filling is black, to stand out against the white of missing rows.
    half.resize(half.size() + 1024 * 1250, 0xFF);
    TQBitmap image;
    ASSERT_EQ(test::ReadAs("PBM", half, image), kReadOk);
    ASSERT_EQ(image.Height, 2500);
    EXPECT_EQ(image.GetPixel(8191, 1249), K);
    EXPECT_EQ(image.GetPixel(0, 1250), W);
    EXPECT_EQ(image.GetPixel(8191, 2499), W);
}

Bytes Write(const char* key, const TQBitmap& source) { return test::WriteAs(key, source); }

TEST(Netpbm, WritersProduceExactBytes)
{
    TQBitmap two;
    two.SetSize(2, 1);
    two.SetPixel(0, 0, Rgb(1, 2, 3));
    two.SetPixel(1, 0, Rgb(30, 60, 90));
    for (const char* key : {"PNM", "PPM"})
        EXPECT_EQ(Write(key, two), Concat({B("P6\r2 1\r255\r"), B("\x01\x02\x03\x1E\x3C\x5A")})) << key;
    // Grey fits the plain mean, (30 + 60 + 90) / 3 = 60 or 0x3C; the common 0.299, 0.587, 0.114
    // weights would give 54. The header ends in a bare CR, so the reader must not swallow a first
    // sample of 10 as a LF.
    EXPECT_EQ(Write("PGM", two), B("P5\r2 1\r255\r\x02\x3C"));

    TQBitmap white;
    // No SetSize is needed: a new TQBitmap is already 1 x 1, as the expected header shows.
    white.SetPixel(0, 0, W);
    EXPECT_EQ(Write("PBM", white), B("P4\r1 1\r\0"));

    TQBitmap ten;
    ten.SetSize(10, 1);
    ten.Fill(K);
    ten.SetPixel(9, 0, W);
    // Nine black pixels are nine set bits: FF, then 80, where the clear bits are the white pixel
    // and the padding.
    EXPECT_EQ(Write("PBM", ten), B("P4\r10 1\r\xFF\x80"));
}

TEST(Netpbm, WrittenFilesReadBack)
{
    const TQBitmap ramp = test::Ramp(37, 5);
    const Bytes p6 = Write("PNM", ramp);
    TQBitmap back;
    ASSERT_EQ(test::ReadAs("PNM", p6, back), kReadOk);
    // Equal counts come first, so that memcmp can't run past the end of back. The comparison takes
    // in alpha, which P6 can't store, so the picture must be opaque.
    ASSERT_EQ(back.PixelCount(), ramp.PixelCount());
    EXPECT_EQ(std::memcmp(back.Data(), ramp.Data(), size_t(ramp.PixelCount()) * 4), 0);
}

TEST(Netpbm, RealFilesFromOtherPrograms)
{
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample folder";
    using test::Match;
    // reference names another sample to compare with where the usual reference won't do; it is
    // empty otherwise.
    const struct {
        const char* sample;
        Match match;
        const char* reference;
    } rows[] = {
        {"netpbm/hopper.pnm", Match::Exact, ""},
        {"netpbm/hopper_8bit_plain.ppm", Match::Exact, ""},
        {"netpbm/hopper_1bit_plain.pbm", Match::Exact, ""},
        {"netpbm/hopper_16bit.pgm", Match::Exact, ""},
        {"netpbm/hopper.p7", Match::Exact, ""},
        {"netpbm/input.p7", Match::Exact, ""},
        // The reference decoder swapped the bytes of each sample; netpbm agrees with us.
        {"netpbm/16_bit_binary.pgm", Match::Structure, ""},
        // The reference takes samples as 0..1 and shows white; these hold 0..255,
        // the same grey picture as the 16-bit file, stored bottom row first.
        {"netpbm/hopper.pfm", Match::Near, "netpbm/hopper_16bit.pgm"},
        {"netpbm/hopper_be.pfm", Match::Near, "netpbm/hopper_16bit.pgm"},
    };
    for (const auto& r : rows)
        test::ExpectSampleMatches(r.sample, r.match, r.reference);
}

} // namespace
} // namespace pelk
