// Simple headed formats: each layout's pixels from hand-built files, the
// writers' bytes, and every writer's file read back to the picture its
// reduction leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/codec_png.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/write_dispatcher.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Be16;
using test::Be32;
using test::Bytes;
using test::Concat;
using test::Le16;
using test::Le32;
using test::ReadCase;

// Checks simple headed picture formats in both directions. Hand-built byte strings go through the
// reader and must give known pixels or a refusal, small pictures go through the writers and must
// give exact bytes, and a round trip joins the two. For the round trip the expected picture starts
// from PrepareWorkImage and is then cut down by the per-format losses in the Kept table, so a
// fault shared by reader and writer can still show. The last test sets the AAI code against
// ImageMagick in both directions.
constexpr TColor W = 0xFFFFFFFF, K = 0xFF000000;
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }
TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(SimpleHeaded, Layouts)
{
    // 640 x 480 x 3 is 921600 bytes, so these bytes are pixels from the very first one: 0, 1, 2
    // form the first pixel and 3, 4, 5 the second. A file one byte longer is refused in a later
    // case.
    Bytes six40(921600);
    for (size_t i = 0; i < six40.size(); ++i)
        six40[i] = uint8_t(i % 251);
    // Channels narrower than a byte are shifted up with zeros below, so full values stop short of
    // 255: 5 bits give 31 << 3 = 248, 6 bits give 63 << 2 = 252. In 233, 0x41 is 010 000 01, hence
    // blue 2 << 5 = 64, green 0 and red 1 << 6 = 64. In SIF, a row code of 0 is followed by packed
    // bits, high bit first: 0xA5 0x80 gives ten pixels starting white, black, white. The refused
    // cases claim sizes that their bytes cannot fill, 60000 x 60000 being more pixels than a
    // signed 32-bit count holds.
    const ReadCase cases[] = {
        {"565: red in the high bits", "565", Concat({B("C565"), Le16({3, 1, 0xF800, 0x07E0, 0x001F})}), 0, 3, 1,
         {Rgb(248, 0, 0), Rgb(0, 252, 0), Rgb(0, 0, 248)}},
        {"AAI: blue, green, red, alpha; 254 is opaque", "AAI", Concat({Le32({2, 1}), {1, 2, 3, 254, 4, 5, 6, 0x80}}), 0, 2,
         1, {Rgb(3, 2, 1), RGBAToColor(6, 5, 4, 0x80)}},
        {"AAI whose fourth bytes are all 0 is opaque", "AAI", Concat({Le32({1, 1}), {1, 2, 3, 0}}), 0, 1, 1,
         {Rgb(3, 2, 1)}},
        {"233: blue in the high bits, red in the low two", "233", Concat({B("Fast 8"), Le16({2, 1}), {0xFF, 0x41}}), 0, 2,
         1, {Rgb(192, 224, 224), Rgb(64, 0, 64)}},
        {"2B: blue in the high bits", "2B", Concat({B("HiBitmap"), Le16({2, 1, 0xF800, 0x001F})}), 0, 2, 1,
         {Rgb(0, 0, 248), Rgb(248, 0, 0)}},
        {"SIF: rows all black, all white, and of bits (1 white)", "SIF",
         Concat({B("***Scanned*Image*Format***"), Le16({10, 3}), {1, 2, 0, 0xA5, 0x80}}), 0, 10, 3,
         {K, K, K, K, K, K, K, K, K, K, W, W, W, W, W, W, W, W, W, W, W, K, W, K, K, W, K, W, W, K}},
        {"3CH: planes of red, green, blue; sizes big-endian", "3CH", Concat({B("3CHANNELS"), Be16({2, 1}), {1, 2, 3, 4, 5, 6}}),
         0, 2, 1, {Rgb(1, 3, 5), Rgb(2, 4, 6)}},
        {"640: 640 x 480 red, green, blue", "640", six40, 0, 640, 480, {Rgb(0, 1, 2), Rgb(3, 4, 5)}},
        {"640 of another size", "640", Bytes(921601), kUnreadable},
        {"B32: blue, green, red, alpha; sizes big-endian", "B32",
         Concat({B("Blue/Green/Red/Alpha"), Be32({1, 1}), {1, 2, 3, 4}}), 0, 1, 1, {RGBAToColor(3, 2, 1, 4)}},
        {"FPI: a code a row", "FPI",
         Concat({B("Fast.Paq"), Le32({2, 6}), {1, 2, 3, 77, 4, 1, 2, 3, 5, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}}), 0, 2,
         6,
         {K, K, W, W, Grey(77), Grey(77), Rgb(1, 2, 3), Rgb(1, 2, 3), Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9),
          Rgb(10, 11, 12)}},
        {"HX3: hexadecimal digits, bad ones 0", "HX3", Text("HEXMAP00030001FF80000a0B0cZZ0000"), 0, 3, 1,
         {Rgb(255, 128, 0), Rgb(10, 11, 12), Rgb(0, 0, 0)}},
        {"I64: the high byte of 16-bit values counts", "I64",
         Concat({B("Image64"), Le32({1, 1}), Le16({0x12FF, 0x3400, 0x5601, 0x7800})}), 0, 1, 1,
         {RGBAToColor(0x12, 0x34, 0x56, 0x78)}},
        {"I99: 0..99 times 2.55, truncated", "I99", Text("imag99000002000001990050000001"), 0, 2, 1,
         {Rgb(252, 0, 127), Rgb(0, 0, 2)}},
        {"M_G: grey bytes", "M_G", Concat({B("M&G"), Le16({2, 1}), {0, 200}}), 0, 2, 1, {Grey(0), Grey(200)}},
        {"AAI of the wrong length", "AAI", Concat({Le32({2, 1}), {1, 2, 3, 4}}), kUnreadable},
        {"AAI claiming a huge picture", "AAI", Concat({Le32({60000, 60000}), {1, 2, 3, 4}}), kUnreadable},
        {"a huge picture without its pixels", "B32", Concat({B("Blue/Green/Red/Alpha"), Be32({10000, 10000}), {1}}),
         kUnreadable},
        {"coded rows claiming more rows than bytes", "SIF",
         Concat({B("***Scanned*Image*Format***"), Le16({4000, 5000}), {1}}), kUnreadable},
    };
    for (const ReadCase& c : cases)
        test::CheckRead(c);
}

TEST(SimpleHeaded, EverySignatureIsChecked)
{
    for (const TWriteRow* row : WriteTable()) {
        // Rows that share FPI's writer function are the ones tested here, so a format added to
        // that function is picked up without editing this test. AAI starts directly with its width
        // and 640 with its pixels, so neither has a signature to damage.
        if (row->Writer != FindWriter("FPI")->Writer || std::string(row->Key) == "AAI" ||
            std::string(row->Key) == "640")
            continue;
        SCOPED_TRACE(row->Key);
        Bytes file = test::WriteAs(row->Key, test::Ramp(3, 2));
        TQBitmap image;
        // The undamaged file must read first; otherwise the refusal below could come from
        // something other than the changed byte.
        ASSERT_EQ(test::ReadAs(row->Key, file, image), kReadOk);
        // Flipping one bit keeps the file's length. For a letter it only changes the case, such as
        // H to h, so signatures must match case as well.
        file[0] ^= 0x20;
        EXPECT_EQ(test::ReadAs(row->Key, file, image), kUnreadable);
    }
}

// Builds a picture from literal rows, top row first. The width is taken from the first row, so
// there must be at least one row and the others should have the same length.
TQBitmap Rows(std::initializer_list<std::initializer_list<TColor>> rows)
{
    TQBitmap image;
    image.SetSize(int(rows.begin()->size()), int(rows.size()));
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (TColor c : row)
            image.SetPixel(x++, y, c);
        ++y;
    }
    return image;
}

TEST(SimpleHeaded, WritersBytes)
{
    // Uniform rows take a code and at most three colour bytes.
    const TQBitmap fpi = Rows({{K, K}, {W, W}, {Grey(77), Grey(77)}, {Rgb(1, 2, 3), Rgb(1, 2, 3)},
                               {Rgb(1, 2, 3), Rgb(4, 5, 6)}});
    // Row by row: 1 is black, 2 is white, 3 takes one grey byte, 4 takes one colour for the whole
    // row, and 5 is followed by every pixel. The reader also accepts 0 for a row of full pixels,
    // but the writer uses 5.
    EXPECT_EQ(test::WriteAs("FPI", fpi),
              Concat({B("Fast.Paq"), Le32({2, 5}), {1, 2, 3, 77, 4, 1, 2, 3, 5, 1, 2, 3, 4, 5, 6}}));
    // A black row is one byte; bits beyond the width repeat the last column.
    const TQBitmap sif = Rows({{K, K, K}, {W, K, W}});
    // The second row is 1, 0, 1; repeating the final 1 over the five spare bits gives 10111111,
    // which is 0xBF.
    EXPECT_EQ(test::WriteAs("SIF", sif), Concat({B("***Scanned*Image*Format***"), Le16({3, 2}), {1, 0, 0xBF}}));
    // The first pixel has distinct channels and a partial alpha, so swapped channels show, as does
    // whether a format stores alpha or drops it.
    const TQBitmap two = Rows({{RGBAToColor(255, 10, 171, 0x40), Rgb(0, 1, 2)}});
    EXPECT_EQ(test::WriteAs("HX3", two), Text("HEXMAP00020001FF0AAB000102"));
    // Each channel is divided by 2.56 and truncated to two digits: 255 gives 99, 10 gives 3, 171
    // gives 66, and 1 and 2 give 0.
    EXPECT_EQ(test::WriteAs("I99", two), Text("imag99000002000001990366000000"));
    EXPECT_EQ(test::WriteAs("I64", two),
              Concat({B("Image64"), Le32({2, 1}), Le16({0xFF00, 0x0A00, 0xAB00, 0x4000, 0, 0x100, 0x200, 0xFF00})}));
    EXPECT_EQ(test::WriteAs("B32", two), Concat({B("Blue/Green/Red/Alpha"), Be32({2, 1}), {171, 10, 255, 0x40, 2, 1, 0, 255}}));
    EXPECT_EQ(test::WriteAs("AAI", two), Concat({Le32({2, 1}), {171, 10, 255, 0x40, 2, 1, 0, 255}}));
    EXPECT_EQ(test::WriteAs("3CH", two), Concat({B("3CHANNELS"), Be16({2, 1}), {255, 0, 10, 1, 171, 2}}));
    // Fixed canvases: a one-pixel picture fills 640 x 480.
    const Bytes olpc = test::WriteAs("565", Rows({{Rgb(255, 128, 8)}}));
    // The header takes 8 bytes: four of signature and two 16-bit sizes. The first pixel packs as
    // 31 << 11 | 32 << 5 | 1, which is 0xFC01.
    ASSERT_EQ(olpc.size(), 8u + 640 * 480 * 2);
    EXPECT_EQ(Bytes(olpc.begin(), olpc.begin() + 10), Concat({B("C565"), Le16({640, 480, 0xFC01})}));
    EXPECT_EQ(test::WriteAs("640", Rows({{Rgb(1, 2, 3)}})).size(), 921600u);
}

// What a channel keeps of its byte in a format.
struct Kept {
    const char* key;
    int bits[3];    // red, green, blue; 8 keeps all
    bool decimal;   // 0..99
    bool alpha;     // the format stores alpha
};

TEST(SimpleHeaded, WrittenFilesReadBackToTheReducedPicture)
{
    // SIF and M_G are listed with all 8 bits because their loss to black and white or to grey has
    // already happened in PrepareWorkImage; only losses made while packing belong here.
    const Kept rows[] = {
        {"565", {5, 6, 5}, false, false}, {"AAI", {8, 8, 8}, false, true},  {"233", {2, 3, 3}, false, false},
        {"2B", {5, 6, 5}, false, false},  {"SIF", {8, 8, 8}, false, false}, {"3CH", {8, 8, 8}, false, false},
        {"640", {8, 8, 8}, false, false}, {"B32", {8, 8, 8}, false, true},  {"FPI", {8, 8, 8}, false, false},
        {"HX3", {8, 8, 8}, false, false}, {"I64", {8, 8, 8}, false, true},  {"I99", {8, 8, 8}, true, false},
        {"M_G", {8, 8, 8}, false, false},
    };
    // A width of 45 is no multiple of 8, so SIF's padded last byte is exercised too.
    TQBitmap source = test::Ramp(45, 17, true);
    source.SetPixel(3, 3, RGBAToColor(255, 255, 255, 254)); // AAI's opaque value stays itself
    for (const Kept& k : rows) {
        SCOPED_TRACE(k.key);
        // The comparison starts from the writer's own prepared picture, since the fixed canvases
        // of 565 and 640 do not keep the source's 45 x 17 size.
        TQBitmap expected = PrepareWorkImage(*FindWriter(k.key), source), back;
        ASSERT_EQ(test::ReadAs(k.key, test::WriteAs(k.key, source), back), kReadOk);
        for (int64_t i = 0; i < expected.PixelCount(); ++i) {
            const TColor c = expected.Data()[i];
            int v[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
            // Keeping 5 bits masks with 0xF8, so 171 becomes 168. The decimal format goes to 0..99
            // and back: 171 / 2.56 truncates to 66, and 66 * 2.55 is 168.3.
            for (int j = 0; j < 3; ++j)
                v[j] = k.decimal ? ClampByteF(int(v[j] / 2.56) * 2.55) : v[j] & (0xFF << (8 - k.bits[j]) & 0xFF);
            // Formats without alpha read back opaque. AAI turns a stored 254 into 255, which the
            // pixel set at 3, 3 exercises, while B32 and I64 must return 254 unchanged.
            const int a = !k.alpha ? 255 : std::string(k.key) == "AAI" && AlphaOf(c) == 254 ? 255 : AlphaOf(c);
            expected.Data()[i] = RGBAToColor(v[0], v[1], v[2], a);
        }
        test::ExpectSamePixels(back, expected);
    }
}

TEST(SimpleHeaded, ImageMagickReadsOurDuneImages)
{
    if (!test::HaveProgram("/usr/bin/convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    test::TempDir dir;
    test::WriteAll(dir.File("out.aai"), test::WriteAs("AAI", test::Ramp(23, 7, true)));
    // A depth of 8 makes the reference PNG hold byte channels, so the pixels can be compared
    // exactly.
    ASSERT_TRUE(test::Run("/usr/bin/convert " + dir.File("out.aai") + " -depth 8 " + dir.File("ref.png")));
    TQBitmap ours, theirs;
    ASSERT_EQ(ReadImageFile(dir.File("out.aai"), ours), kReadOk);
    ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("ref.png")), theirs));
    test::ExpectSamePixels(ours, theirs);
    // And we read ImageMagick's, whose opaque alpha is 254.
    ASSERT_TRUE(test::Run("/usr/bin/convert " + dir.File("ref.png") + " " + dir.File("im.aai")));
    // The second AAI file was made from ref.png, so the picture already decoded into theirs
    // remains the reference and only ours is read anew.
    ASSERT_EQ(ReadImageFile(dir.File("im.aai"), ours), kReadOk);
    test::ExpectSamePixels(ours, theirs);
}

} // namespace
} // namespace pelk
