/*
 * Feeds small image files to the BMP, PNG, JPEG, TIFF and GIF decoders and checks the pixels,
 * sizes and refusals that come back. The inputs are built byte by byte, written by the project's
 * own encoders or libtiff, or made by command-line tools, in which case the test skips itself when
 * the tool is absent. Most tests share one shape: build the bytes, decode into a TQBitmap, then
 * compare with expected ARGB colours or with the picture that was encoded. Helpers at the end
 * patch the sizes in otherwise small files, and the last test uses them to check that a decoder
 * refuses a claimed size that the data cannot fill.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <tiffio.h>
#include <zlib.h>

#include "formats/codec_bmp.h"
#include "formats/codec_gif.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/codec_tiff.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;

// Appends the low 16 bits with the low byte first, the order BMP, GIF and "II" TIFF files use.
// Higher bits are dropped, so 0x1234 becomes 34 12.
void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
// A negative value cast to uint32_t passes through as two's complement, which is how Bmp stores a
// height of -1 for a top-down picture.
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

// A Windows bitmap: file header, an info header of the given size, then
// extra (masks or palette) and the pixel bytes.
Bytes Bmp(uint32_t headerSize, int32_t width, int32_t height, int bits, uint32_t compression, const Bytes& extra,
          const Bytes& pixels, uint32_t colours = 0, std::array<uint32_t, 4> masks = {})
{
    Bytes b = B("BM");
    // The pixels start after the 14-byte file header, the info header and the extra bytes. With a
    // 40-byte header and three 4-byte masks that is 14 + 40 + 12 = 66.
    const uint32_t offset = 14 + headerSize + uint32_t(extra.size());
    Put32(b, offset + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, headerSize);
    // The 12-byte core header has 16-bit sizes and ends after the bit depth, so compression,
    // colours and masks have no effect in this branch.
    if (headerSize == 12) {
        Put16(b, uint32_t(width)), Put16(b, uint32_t(height)), Put16(b, 1), Put16(b, uint32_t(bits));
    } else {
        Put32(b, uint32_t(width)), Put32(b, uint32_t(height)), Put16(b, 1), Put16(b, uint32_t(bits));
        Put32(b, compression), Put32(b, uint32_t(pixels.size())), Put32(b, 2835), Put32(b, 2835);
        Put32(b, colours), Put32(b, 0);
        // Headers longer than 40 bytes carry four masks at offsets 40 to 55, then zeros up to
        // headerSize: 124 bytes give 4 mask words and 17 zero words. A 40-byte header skips the
        // loop, so its masks have to be passed in extra.
        for (uint32_t i = 40; i < headerSize; i += 4)
            Put32(b, i < 56 ? masks[(i - 40) / 4] : 0);
    }
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// TColor holds alpha in the top byte, then red, green and blue.
constexpr TColor Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
// Each entry is stored as blue, green, red and a fourth byte. That fourth byte is zero here, yet
// the expected colours are opaque, so it must not be read as alpha.
const Bytes kPalette4 = B("\x00\x00\x00\x00\xFF\xFF\xFF\x00\x00\x00\xFF\x00\x00\xFF\x00\x00"); // black white red green

struct BmpCase {
    const char* name;
    Bytes file;
    int width, height;
    std::vector<TColor> pixels; // top row first
};

TEST(WindowsBitmap, Variants)
{
    // Rows are stored bottom first unless the height is negative, and each is padded to 4 bytes.
    // In the 1-bit case A0 is 101, the bottom row blue, red, blue, and 40 is 010, the top row red,
    // blue, red. In the RLE8 case 04 02 fills the bottom row with red, 00 00 ends it, and 00 03
    // copies indices 1, 3, 1 plus a padding byte. 00 01 then ends the picture, so the fourth pixel
    // of the top row was never written and stays 0.
    const BmpCase cases[] = {
        {"1-bit bottom-up", Bmp(40, 3, 2, 1, 0, B("\x00\x00\xFF\x00\xFF\x00\x00\x00"), B("\xA0\x00\x00\x00\x40\x00\x00\x00")), 3, 2,
         {Red, Blue, Red, Blue, Red, Blue}},
        {"4-bit top-down", Bmp(40, 3, -1, 4, 0, kPalette4, B("\x12\x30\x00\x00")), 3, 1, {White, Red, Green}},
        {"8-bit with two palette colours", Bmp(40, 2, 1, 8, 0, B("\x00\x00\xFF\x00\x00\xFF\x00\x00"), B("\x01\x00\x00\x00"), 2), 2,
         1, {Green, Red}},
        {"RLE8 runs, absolute run, end of line", Bmp(40, 4, 2, 8, 1, kPalette4,
                                                     B("\x04\x02\x00\x00\x00\x03\x01\x03\x01\x00\x00\x01\x00\x01")),
         4, 2, {White, Green, White, 0}},
        {"RLE4 nibble runs", Bmp(40, 4, 1, 4, 2, kPalette4, B("\x04\x12\x00\x01")), 4, 1, {White, Red, White, Red}},
        {"16-bit default 5-5-5", Bmp(40, 2, 1, 16, 0, {}, B("\x00\x7C\xE0\x03")), 2, 1, {Red, Green}},
        {"16-bit 5-6-5 bit fields", Bmp(40, 2, 1, 16, 3, B("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00"), B("\x00\xF8\x1F\x00")),
         2, 1, {Red, Blue}},
        // Fields widen by repeating their bits: red 28 of 31 is 231, green 50 of 63 is 203.
        {"16-bit 5-6-5 fields widen by bit replication",
         Bmp(40, 1, 1, 16, 3, B("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00"), B("\x40\xE6\x00\x00")), 1, 1,
         {RGBAToColor(231, 203, 0, 255)}},
        // 2-10-10-10: ten-bit fields keep their top eight bits, 512 of 1023 is 128.
        {"32-bit ten-bit fields", Bmp(56, 1, 1, 32, 6, {}, B("\x00\x00\x00\xA0"), 0,
                                        {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}),
         1, 1, {RGBAToColor(128, 0, 0, 170)}},
        {"24-bit rows padded", Bmp(40, 1, 2, 24, 0, {}, B("\xFF\x00\x00\x00\x00\x00\xFF\x00")), 1, 2, {Red, Blue}},
        {"32-bit with the fourth byte zero is opaque", Bmp(40, 2, 1, 32, 0, {}, B("\xFF\x00\x00\x00\x00\xFF\x00\x00")), 2, 1,
         {Blue, Green}},
        {"V5 with an alpha mask", Bmp(124, 2, 1, 32, 3, {}, B("\xFF\x00\x00\x80\x00\x00\xFF\x00"), 0,
                                      {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
         2, 1, {0x800000FF, 0x00FF0000}},
        {"OS/2 core header", Bmp(12, 2, 1, 8, 0, B("\x00\x00\xFF\x00\xFF\x00"), B("\x01\x00\x00\x00")), 2, 1, {Green, Red}},
    };
    // ASSERT_TRUE and ASSERT_EQ leave the whole test at the first failure, so later cases do not
    // run. The trace puts the case's name into the failure message.
    for (const BmpCase& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image;
        ASSERT_TRUE(DecodeBMP(c.file, image));
        ASSERT_EQ(image.Width, c.width);
        ASSERT_EQ(image.Height, c.height);
        // The list sets how many pixels are compared. The RLE8 case lists four for a 4 x 2
        // picture, so the loop covers its top row.
        for (size_t i = 0; i < c.pixels.size(); ++i)
            EXPECT_EQ(image.GetPixel(int(i % c.width), int(i / c.width)), c.pixels[i]) << std::hex << "pixel " << i;
    }
}

TEST(WindowsBitmap, DamagedFilesAreRefusedOrCut)
{
    TQBitmap image;
    EXPECT_FALSE(DecodeBMP(B("BM"), image));
    EXPECT_FALSE(DecodeBMP(Bmp(40, 0, 1, 24, 0, {}, {}), image));
    EXPECT_FALSE(DecodeBMP(Bmp(40, 1, 1, 7, 0, {}, B("\x00\x00\x00\x00")), image));
    EXPECT_FALSE(DecodeBMP(Bmp(40, 1 << 20, 1 << 20, 24, 0, {}, {}), image)); // too many pixels
    // A row of two 24-bit pixels takes 6 bytes, padded to 8. Two rows need 16 and only 8 are
    // given, which fill the bottom row with blue and red; the top row is expected to stay 0.
    Bytes cut = Bmp(40, 2, 2, 24, 0, {}, B("\xFF\x00\x00\x00\x00\xFF\x00\x00"));
    ASSERT_TRUE(DecodeBMP(cut, image)); // the stored bottom row only
    EXPECT_EQ(image.GetPixel(0, 1), Blue);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(WindowsBitmap, HeaderOfWrittenFilesAndRoundTrip)
{
    const TQBitmap ramp = test::Ramp(5, 3, true);
    const auto header = BmpHeader(ramp);
    Bytes file(header.begin(), header.end());
    const auto* px = reinterpret_cast<const uint8_t*>(ramp.Data());
    // The pixels go in exactly as they lie in memory, so the header from BmpHeader has to describe
    // that row order and channel layout, alpha included.
    file.insert(file.end(), px, px + ramp.PixelCount() * 4);
    // The headers take 122 bytes and the 5 x 3 pixels 5 * 3 * 4 = 60.
    EXPECT_EQ(file.size(), 122u + 60);
    TQBitmap back;
    ASSERT_TRUE(DecodeBMP(file, back));
    EXPECT_EQ(std::memcmp(back.Data(), ramp.Data(), 60), 0);
}

TEST(Png, RoundTripKeepsAlphaAndBadDataFails)
{
    const TQBitmap ramp = test::Ramp(17, 9, true);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(ramp, 6, png));
    TQBitmap back;
    ASSERT_TRUE(DecodePNG(png, back));
    // Equal counts come first because the memcmp below reads ramp's byte count from both pictures.
    ASSERT_EQ(back.PixelCount(), ramp.PixelCount());
    EXPECT_EQ(std::memcmp(back.Data(), ramp.Data(), size_t(ramp.PixelCount()) * 4), 0);
    // Half a file has a valid start but ends early, and the next check passes the 8-byte signature
    // alone. Both have to be refused, not returned as a partial picture.
    png.resize(png.size() / 2);
    EXPECT_FALSE(DecodePNG(png, back));
    EXPECT_FALSE(DecodePNG(B("\x89PNG\r\n\x1a\n"), back));
}

TEST(Png, InterlacedPalettedAndSixteenBitFiles)
{
    if (!test::HaveProgram("pnmtopng"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    // The picture travels through a PPM, which has no alpha, so the byte comparison below relies
    // on this ramp being opaque.
    const TQBitmap ramp = test::Ramp(23, 11);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(ramp, 6, png));
    test::WriteAll(dir.File("ramp.png"), png);
    const std::string cd = "cd " + dir.Path() + " && pngtopam ramp.png > ramp.ppm && ";
    // The second file is widened to 16 bits a sample. Going from 255 to 65535 multiplies by 257,
    // so 100 becomes 25700 and comes back as exactly 100; that is why the wide file can be
    // compared byte for byte.
    ASSERT_TRUE(test::Run(cd + "pnmtopng -interlace ramp.ppm > interlaced.png && pamdepth 65535 ramp.ppm | pnmtopng > "
                               "wide.png 2>/dev/null"));
    for (const char* name : {"interlaced.png", "wide.png"}) {
        SCOPED_TRACE(name);
        TQBitmap back;
        ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File(name)), back));
        ASSERT_EQ(back.PixelCount(), ramp.PixelCount());
        EXPECT_EQ(std::memcmp(back.Data(), ramp.Data(), size_t(ramp.PixelCount()) * 4), 0);
    }
}

TEST(Jpeg, EncodeDecodeStaysClose)
{
    TQBitmap ramp; // smooth in every channel, as photographs are
    ramp.SetSize(64, 32);
    // The largest values are 63 * 4 = 252, 31 * 8 = 248 and (63 + 31) * 2 = 188, so no channel
    // wraps and there are no sharp edges for JPEG to blur.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.SetRGBA(x, y, x * 4, y * 8, (x + y) * 2, 255);
    for (bool progressive : {false, true}) {
        std::vector<uint8_t> jpg;
        ASSERT_TRUE(EncodeJPEG(ramp, 95, progressive, jpg));
        TQBitmap back;
        ASSERT_TRUE(DecodeJPEG(jpg, back));
        ASSERT_EQ(back.Width, 64);
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const TColor a = ramp.GetPixel(x, y), b = back.GetPixel(x, y);
                EXPECT_EQ(b >> 24, 255u);
                // Shifts of 0, 8 and 16 pick blue, green and red. Alpha is checked exactly above,
                // while the colours only need to stay within a bound because JPEG is lossy.
                for (int s = 0; s < 24; s += 8)
                    worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
            }
        EXPECT_LT(worst, 40);
        TJpegHeader header;
        ASSERT_TRUE(ReadJPEGHeader(jpg, header));
        // The outer parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        EXPECT_EQ((std::array{header.Width, header.Height}), (std::array{64, 32}));
        EXPECT_EQ(header.Progressive, progressive);
        EXPECT_FALSE(header.Cmyk);
        TQBitmap eighth;
        ASSERT_TRUE(DecodeJPEGScaled(jpg, eighth, 8));
        // A divisor of 8 turns 64 x 32 into 8 x 4.
        EXPECT_EQ((std::array{eighth.Width, eighth.Height}), (std::array{8, 4}));
    }
    TQBitmap none;
    // A start marker and an APP0 marker are followed by text. The letters "ga" are read as a
    // segment length of 26465, far beyond the end of the data.
    EXPECT_FALSE(DecodeJPEG(B("\xFF\xD8\xFF\xE0garbage"), none));
}

TEST(Jpeg, CmykFilesAreConverted)
{
    if (!test::HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    test::TempDir dir;
    ASSERT_TRUE(test::Run("convert -size 8x8 xc:'rgb(255,0,0)' -colorspace CMYK " + dir.File("red.jpg")));
    TQBitmap image;
    ASSERT_TRUE(DecodeJPEG(test::ReadAll(dir.File("red.jpg")), image));
    // The limits are loose because the colour passes through CMYK and lossy JPEG. Reading the inks
    // the wrong way round would give black instead of red.
    const TColor c = image.GetPixel(4, 4);
    EXPECT_GT(RedOf(c), 230);
    EXPECT_LT(GreenOf(c), 30);
    EXPECT_LT(BlueOf(c), 30);
}

// A TIFF written by libtiff: the tags, then the rows (or tiles) of samples.
struct TiffLayout {
    // The test tables fill these members by position, so changing their order changes what the
    // cases mean. The sample count includes any extra samples: RGBA is 4 with one entry in extra.
    uint16_t photometric, bits, samples;
    std::vector<uint16_t> extra = {}; // kinds of the extra samples
    uint16_t compression = COMPRESSION_NONE;
    uint32_t tile = 0;           // tile side, 0 for strips
    uint16_t orientation = ORIENTATION_TOPLEFT;
    std::vector<uint16_t> colourMap = {}; // red, green, blue entries one after another
};

// Writes samples through libtiff and returns the finished file's bytes. The samples must be packed
// rows, top to bottom as given, with each row rounded up to whole bytes. Each call overwrites the
// same t.tif, so one directory serves many calls.
Bytes WriteTiff(const test::TempDir& dir, const TiffLayout& l, uint32_t width, uint32_t height, const Bytes& samples)
{
    const std::string path = dir.File("t.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
    if (!l.extra.empty())
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(l.extra.size()), l.extra.data());
    if (!l.colourMap.empty()) {
        const size_t n = l.colourMap.size() / 3;
        // libtiff takes three separate arrays and reads 2^bits entries from each, so the bit depth
        // has to be set before this call and colourMap must hold 3 * 2^bits values.
        TIFFSetField(tif, TIFFTAG_COLORMAP, l.colourMap.data(), l.colourMap.data() + n, l.colourMap.data() + 2 * n);
    }
    // Rounds up to whole bytes: two 4-bit pixels take 1 byte, and so do two 1-bit pixels.
    const size_t rowBytes = (size_t(width) * l.samples * l.bits + 7) / 8;
    if (l.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tile);
        // Tiles are copied pixel by pixel, so a tiled layout needs pixels of whole bytes; the
        // rounding down here gives 0 for a single 4-bit sample.
        const size_t pixelBytes = size_t(l.samples) * l.bits / 8;
        // The tile size is worked out from the tags set so far, so the tile sides have to be set
        // first. Sides of 16 with four 8-bit samples give 1024 bytes.
        Bytes tile(size_t(TIFFTileSize(tif)));
        for (uint32_t ty = 0; ty < height; ty += l.tile)
            for (uint32_t tx = 0; tx < width; tx += l.tile) {
                // Clears what the previous tile left, so the part of an edge tile outside the
                // picture is zero.
                std::fill(tile.begin(), tile.end(), 0);
                // The copy is clipped to the picture. For a width of 20 the tile at tx = 16
                // receives columns 16 to 19 as its columns 0 to 3.
                for (uint32_t y = ty; y < std::min(height, ty + l.tile); ++y)
                    for (uint32_t x = tx; x < std::min(width, tx + l.tile); ++x)
                        std::memcpy(&tile[((y - ty) * l.tile + (x - tx)) * pixelBytes], &samples[y * rowBytes + x * pixelBytes],
                                    pixelBytes);
                // The tile is addressed by the pixel position of its corner, not by its number.
                TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
            }
    } else {
        // One row to a strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
        for (uint32_t y = 0; y < height; ++y)
            TIFFWriteScanline(tif, const_cast<uint8_t*>(&samples[y * rowBytes]), y, 0);
    }
    // Closing writes the directory and flushes the file, so it has to happen before the file is
    // read back.
    TIFFClose(tif);
    return test::ReadAll(path);
}

// 16-bit samples in the machine's order, as libtiff takes them.
Bytes Words(std::initializer_list<uint16_t> values)
{
    Bytes b(values.size() * 2);
    std::memcpy(b.data(), std::data(values), b.size());
    return b;
}

TEST(Tiff, LayoutsAreReadWithTheirOwnAlpha)
{
    const uint16_t rgb = PHOTOMETRIC_RGB, grey = PHOTOMETRIC_MINISBLACK;
    const std::vector<uint16_t> straight = {EXTRASAMPLE_UNASSALPHA}, premultiplied = {EXTRASAMPLE_ASSOCALPHA};
    // Premultiplied colours are divided by their alpha: 20 at alpha 51 gives 20 * 255 / 51 = 100.
    // In 16-bit samples 257 stands for one 8-bit step, so 32896 gives 128, while 128 gives 0. With
    // white as zero, 0xC0 gives 255 - 192 = 63.
    const struct {
        const char* name;
        TiffLayout layout;
        Bytes samples; // two pixels
        std::vector<TColor> pixels;
    } cases[] = {
        // A colour at alpha 3 keeps its channels, which a premultiplied round trip loses.
        {"RGBA, straight alpha", {rgb, 8, 4, straight}, B("\x2C\x00\xD2\x03\xC8\x64\x32\xFF"),
         {RGBAToColor(44, 0, 210, 3), RGBAToColor(200, 100, 50, 255)}},
        {"RGBA, straight alpha, deflate", {rgb, 8, 4, straight, COMPRESSION_ADOBE_DEFLATE},
         B("\x2C\x00\xD2\x03\xC8\x64\x32\x80"), {RGBAToColor(44, 0, 210, 3), RGBAToColor(200, 100, 50, 128)}},
        {"RGBA 16-bit, straight alpha", {rgb, 16, 4, straight},
         Words({44 * 257, 0, 210 * 257, 3 * 257, 65535, 32896, 0, 65535}),
         {RGBAToColor(44, 0, 210, 3), RGBAToColor(255, 128, 0, 255)}},
        {"RGBA, unspecified extra sample as straight alpha", {rgb, 8, 4, {EXTRASAMPLE_UNSPECIFIED}},
         B("\x2C\x00\xD2\x03\x00\x00\x00\x00"), {RGBAToColor(44, 0, 210, 3), 0}},
        {"RGBA, premultiplied alpha", {rgb, 8, 4, premultiplied}, B("\x14\x0A\x32\x33\xC8\x64\x32\xFF"),
         {RGBAToColor(100, 50, 250, 51), RGBAToColor(200, 100, 50, 255)}},
        {"RGB", {rgb, 8, 3}, B("\x01\x02\x03\xFD\xFE\xFF"), {RGBAToColor(1, 2, 3, 255), RGBAToColor(253, 254, 255, 255)}},
        {"RGB 16-bit", {rgb, 16, 3}, Words({257, 514, 771, 65535, 128, 32896}),
         {RGBAToColor(1, 2, 3, 255), RGBAToColor(255, 0, 128, 255)}},
        {"grey", {grey, 8, 1}, B("\x40\xFF"), {RGBAToColor(64, 64, 64, 255), RGBAToColor(255, 255, 255, 255)}},
        {"grey 16-bit", {grey, 16, 1}, Words({32896, 0}), {RGBAToColor(128, 128, 128, 255), RGBAToColor(0, 0, 0, 255)}},
        {"grey with straight alpha", {grey, 8, 2, straight}, B("\x0A\x03\xF0\xFF"),
         {RGBAToColor(10, 10, 10, 3), RGBAToColor(240, 240, 240, 255)}},
        {"grey, white is zero", {PHOTOMETRIC_MINISWHITE, 8, 1}, B("\x00\xC0"),
         {RGBAToColor(255, 255, 255, 255), RGBAToColor(63, 63, 63, 255)}},
        {"palette, 16-bit map", {PHOTOMETRIC_PALETTE, 8, 1, {}, COMPRESSION_NONE, 0, ORIENTATION_TOPLEFT, [] {
             // The map is 256 reds, then 256 greens, then 256 blues. Index 1 gets full red and a
             // green of 32896, which is 128 in 8 bits; index 2 gets full blue.
             std::vector<uint16_t> map(3 * 256, 0);
             map[1] = 65535, map[256 + 1] = 32896, map[512 + 2] = 65535;
             return map;
         }()},
         B("\x01\x02"), {RGBAToColor(255, 128, 0, 255), RGBAToColor(0, 0, 255, 255)}},
        {"palette of 4 bits, two pixels a byte", {PHOTOMETRIC_PALETTE, 4, 1, {}, COMPRESSION_NONE, 0, ORIENTATION_TOPLEFT, [] {
             // Four bits give 16 entries a channel. The byte 0x35 holds index 3 in its high half,
             // the left pixel, and index 5 in its low half, so the pixels are red and then green.
             std::vector<uint16_t> map(3 * 16, 0);
             map[3] = 65535, map[16 + 5] = 65535;
             return map;
         }()},
         B("\x35"), {RGBAToColor(255, 0, 0, 255), RGBAToColor(0, 255, 0, 255)}},
        // Other layouts go through libtiff's RGBA interface.
        {"bilevel", {grey, 1, 1}, B("\x80"), {RGBAToColor(255, 255, 255, 255), RGBAToColor(0, 0, 0, 255)}},
        {"stored bottom row first, one row", {rgb, 8, 3, {}, COMPRESSION_NONE, 0, ORIENTATION_BOTLEFT},
         B("\x01\x02\x03\x04\x05\x06"), {RGBAToColor(1, 2, 3, 255), RGBAToColor(4, 5, 6, 255)}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image;
        ASSERT_TRUE(DecodeTIFF(WriteTiff(dir, c.layout, 2, 1, c.samples), image));
        ASSERT_EQ(image.Width, 2);
        ASSERT_EQ(image.Height, 1);
        EXPECT_EQ(image.GetPixel(0, 0), c.pixels[0]) << std::hex << image.GetPixel(0, 0);
        EXPECT_EQ(image.GetPixel(1, 0), c.pixels[1]) << std::hex << image.GetPixel(1, 0);
    }
    TQBitmap none;
    // The header is valid, but the letters that follow are read as a directory offset far past the
    // end.
    EXPECT_FALSE(DecodeTIFF(B("II*\0garbage!"), none));
}

TEST(Tiff, TilesAndPartTiles)
{
    // 20 x 3 in tiles of 16: the second column of tiles is mostly outside.
    Bytes samples;
    // Red, green and alpha depend on the position, so a pixel put in the wrong place shows up.
    // Alpha runs from 1 to 20, low enough for a detour through premultiplied colour to spoil the
    // exact values.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            samples.insert(samples.end(), {uint8_t(x * 10), uint8_t(y * 50), 7, uint8_t(x + 1)});
    test::TempDir dir;
    TQBitmap image;
    ASSERT_TRUE(DecodeTIFF(WriteTiff(dir, {PHOTOMETRIC_RGB, 8, 4, {EXTRASAMPLE_UNASSALPHA}, COMPRESSION_NONE, 16}, 20, 3,
                                      samples),
                           image));
    ASSERT_EQ(image.Width, 20);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(image.GetPixel(x, y), RGBAToColor(x * 10, y * 50, 7, x + 1)) << x << "," << y;
}

// The data bytes 44 0A hold 3-bit codes, lowest bits first: 4 clears, 0 is red, 1 is the
// transparent index and 5 ends. The transparent pixel must come back as 0, not as blue with zero
// alpha.
TEST(Gif, FirstFrameWithTransparency)
{
    // 2 x 1, palette red and blue, index 1 transparent; codes clear 0 1 end.
    const Bytes gif = B("GIF89a\x02\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\xFF"
                        "\x21\xF9\x04\x01\x00\x00\x01\x00"
                        "\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00"
                        "\x02\x02\x44\x0A\x00\x3B");
    TQBitmap image;
    ASSERT_TRUE(DecodeGIFFirstFrame(gif, image));
    ASSERT_EQ(image.Width, 2);
    EXPECT_EQ(image.GetPixel(0, 0), Red);
    EXPECT_EQ(image.GetPixel(1, 0), 0u);
    // The image descriptor starts at byte 27, so 30 bytes stop three bytes into it, before any
    // pixel data.
    Bytes cut(gif.begin(), gif.begin() + 30);
    EXPECT_FALSE(DecodeGIFFirstFrame(cut, image));
}

// The offset of a JPEG marker's segment length, or 0.
size_t JpegMarker(const Bytes& jpg, uint8_t marker)
{
    // The first match in the raw bytes wins, without walking the segments. A match returns at
    // least 2, so 0 is free to mean not found.
    for (size_t i = 0; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == marker)
            return i + 2;
    return 0;
}

// A JPEG of a flat 16 x 16 picture that claims width x height.
Bytes JpegClaiming(int width, int height, bool progressive)
{
    TQBitmap flat;
    flat.SetSize(16, 16);
    flat.Fill(0xFF808080);
    std::vector<uint8_t> jpg;
    EXPECT_TRUE(EncodeJPEG(flat, 90, progressive, jpg));
    // The frame header is marked C2 in a progressive file and C0 in a baseline one.
    const size_t sof = JpegMarker(jpg, progressive ? 0xC2 : 0xC0);
    EXPECT_NE(sof, 0u);
    // After the marker come a 2-byte length and a 1-byte precision, then the height and the width,
    // high byte first. That puts the height at offset 3 and the width at 5; 4097 is stored as 10
    // 01.
    jpg[sof + 3] = uint8_t(height >> 8), jpg[sof + 4] = uint8_t(height);
    jpg[sof + 5] = uint8_t(width >> 8), jpg[sof + 6] = uint8_t(width);
    return jpg;
}

// A PNG of one pixel whose header claims width x height.
Bytes PngClaiming(uint32_t width, uint32_t height)
{
    TQBitmap one;
    one.SetSize(1, 1);
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePNG(one, 6, png));
    // The 8-byte signature and the chunk's 4-byte length come before the type.
    uint8_t* ihdr = png.data() + 12; // type, then width and height
    for (int i = 0; i < 4; ++i)
        ihdr[4 + i] = uint8_t(width >> (24 - 8 * i)), ihdr[8 + i] = uint8_t(height >> (24 - 8 * i));
    // The checksum covers the 4-byte type and the 13 data bytes, 17 in all, and is stored right
    // behind them. It is computed after the sizes are patched; a stale one would get the file
    // refused for a reason other than its size.
    const uint32_t crc = uint32_t(crc32(0, ihdr, 17));
    for (int i = 0; i < 4; ++i)
        ihdr[17 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

// A little-endian TIFF directory of 8-bit grey, width x height, in one strip
// that lies past the end of the file.
Bytes TiffClaiming(uint32_t width, uint32_t height)
{
    Bytes b = B("II*\0");
    Put32(b, 8);
    // Each entry is a tag, a type and a value, in ascending tag order. Type 3 is a 16-bit value
    // and type 4 a 32-bit one. The file ends at 8 + 2 + 8 * 12 + 4 = 110 bytes, well before the
    // strip offset of 4096.
    const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},    {259, 3, 1},
                                   {262, 3, 1},     {273, 4, 4096},  {278, 4, height}, {279, 4, width * height}};
    Put16(b, 8);
    for (const auto& e : entries) {
        Put16(b, e[0]), Put16(b, e[1]), Put32(b, 1);
        // A 16-bit value sits in the first half of the 4-byte value field, so zeros fill the rest.
        if (e[1] == 3)
            Put16(b, e[2]), Put16(b, 0);
        else
            Put32(b, e[2]);
    }
    // A zero offset ends the chain of directories.
    Put32(b, 0);
    return b;
}

// A GIF of 4097 x 2 black pixels that claims 4097 x 4096, with a comment
// of 3000 bytes so that its size could hold that much.
Bytes GifCutShort()
{
    TIndexedPicture picture;
    picture.Width = 4097, picture.Height = 2;
    picture.Palette.Colours = {0xFF000000, 0xFFFFFFFF};
    picture.Indices.assign(size_t(4097) * 2, 0);
    std::vector<uint8_t> gif;
    EXPECT_TRUE(EncodeGIF(picture, gif));
    // The screen's height, and the frame's after the 6-byte colour table.
    gif[8] = 0x00, gif[9] = 0x10;
    // Confirms that the frame directly follows the 13 header bytes and the 6-byte colour table.
    // The fixed offsets 26 and 27, and the insertion at 19, depend on it.
    EXPECT_EQ(gif[19], 0x2C);
    gif[26] = 0x00, gif[27] = 0x10;
    Bytes comment = B("\x21\xFE");
    // A comment is stored in blocks of at most 255 bytes, each led by its length, and a zero ends
    // it. Twelve blocks of 250 make 3000. It is inserted after the heights are patched because it
    // shifts everything behind it.
    for (int i = 0; i < 12; ++i) {
        comment.push_back(250);
        comment.resize(comment.size() + 250, 'c');
    }
    comment.push_back(0);
    gif.insert(gif.begin() + 19, comment.begin(), comment.end());
    return gif;
}

// Headers that claim more than their bytes can encode, each of which once
// made a picture of 64 MiB to 1 GiB. A codec's stream is bounded by its
// best compression; a GIF or JPEG that ends early is refused when the
// missing part would be a large picture (a small one still opens padded).
TEST(Codecs, HeadersClaimNoMoreThanTheirBytesHold)
{
    using TDecode = bool (*)(std::span<const uint8_t>, TQBitmap&);
    Bytes withComment = JpegClaiming(4097, 4096, false);
    Bytes comment = B("\xFF\xFE\x0B\xBA");
    comment.resize(comment.size() + 3000 - 2, 'c');
    withComment.insert(withComment.begin() + 2, comment.begin(), comment.end());
    Bytes gif = B("GIF89a\x00\x40\x00\x40\x80\x00\x00\xFF\x00\x00\x00\x00\xFF"
                  "\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00"
                  "\x02\x02\x44\x0A\x00\x3B");
    Bytes runs;
    // Each pair repeats index 1 for 255 pixels, so 1000 bytes yield 127,500 pixels out of the
    // 268,435,456 claimed.
    for (int i = 0; i < 500; ++i)
        runs.push_back(0xFF), runs.push_back(1);
    const struct {
        const char* name;
        TDecode decode;
        Bytes bytes;
        // For these cases only the refusal is checked, since the size of the picture left behind
        // is not settled.
        bool sized = false; // the picture is sized before the data runs out
    } cases[] = {
        {"bitmap header alone", DecodeBMP, Bmp(40, 8192, 8192, 24, 0, {}, {})},
        {"1 KB of RLE for 16384 x 16384", DecodeBMP, Bmp(40, 16384, 16384, 8, 1, kPalette4, runs)},
        {"GIF screen of 16384 x 16384 around one row", DecodeGIFFirstFrame, gif},
        {"GIF of 4097 x 4096 whose data ends after two rows", DecodeGIFFirstFrame, GifCutShort(), true},
        {"baseline JPEG", DecodeJPEG, JpegClaiming(16384, 16384, false)},
        {"progressive JPEG", DecodeJPEG, JpegClaiming(16384, 16384, true)},
        {"JPEG of 4097 x 4096 whose scan ends early", DecodeJPEG, withComment, true},
        {"PNG", DecodePNG, PngClaiming(16384, 16384)},
        {"TIFF strip past the end", DecodeTIFF, TiffClaiming(16384, 16384)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image;
        EXPECT_FALSE(c.decode(c.bytes, image));
        if (!c.sized) {
            // A count of 1 shows that no picture of the claimed size was made: 16384 x 16384 at 4
            // bytes a pixel would take 1 GiB.
            EXPECT_EQ(image.PixelCount(), 1);
        }
    }
    // A small JPEG that ends early opens, padded as the codec fills it in.
    Bytes cut = JpegClaiming(64, 64, false);
    // Drops the two-byte end marker. The scan itself already covers only 16 x 16 of the 64 x 64
    // claimed.
    cut.resize(cut.size() - 2);
    TQBitmap image;
    EXPECT_TRUE(DecodeJPEG(cut, image));
    EXPECT_EQ(image.Width, 64);
}

} // namespace
} // namespace pelk
