/*
 * Checks the way from a picture in memory to a saved file, first in parts and then as a whole.
 * Most WriteDispatcher tests hand PrepareWorkImage a made-up table row and compare the size and
 * pixels of the work image with values worked out here or with the same operations run directly.
 * The SaveAs tests mostly go through SaveImageAs into a temporary folder, then reopen the file or
 * look at what is on the disk. Refused saves are judged by the returned result and by what they
 * leave in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <set>

#include "formats/open_chain.h"
#include "formats/save_as.h"
#include "operations/dither.h"
#include "operations/highcolor.h"
#include "operations/quantize.h"
#include "operations/resample.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Flat;
using test::Pixels;

// A table row that carries just a canvas and a reduction; the rest is a dummy key and null
// pointers. It suits PrepareWorkImage, the one call it is given to here, and must not reach code
// that would use the null members.
TWriteRow Row(TCanvas canvas, TReduction reduction) { return {"X", nullptr, canvas, reduction, nullptr}; }

// A set refuses a second equal string, so the second member of insert's result is false for a
// repeated key, and the failure prints that key.
TEST(WriteDispatcher, KeysAreDistinct)
{
    std::set<std::string> keys;
    for (const TWriteRow* row : WriteTable())
        EXPECT_TRUE(keys.insert(row->Key).second) << row->Key;
}

// The html canvas scales the height with the width once the width passes 512: 700 x 300 gives 300
// x 512 / 700 = 219.4, so 219 rows, and 3000 x 2 gives 0.3, lifted to one row. The text canvas is
// 160 wide in these cases and flatter than the source: 320 x 200 would scale to 160 x 100, but 37
// rows are expected.
TEST(WriteDispatcher, CanvasSizes)
{
    const struct {
        const char* name;
        TCanvas canvas;
        int w, h;         // source
        int width, height; // work image
    } cases[] = {
        {"as is", {}, 37, 11, 37, 11},
        {"fixed", FixedCanvas(320, 200), 37, 11, 320, 200},
        {"fixed from 1x1", FixedCanvas(8, 8), 1, 1, 8, 8},
        {"html narrow keeps the size", kHtmlCanvas, 300, 200, 300, 200},
        {"html wide caps at 512", kHtmlCanvas, 1000, 500, 512, 256},
        {"html rounds the height", kHtmlCanvas, 700, 300, 512, 219},
        {"html keeps one row", kHtmlCanvas, 3000, 2, 512, 1},
        {"text", kTextCanvas, 320, 200, 160, 37},
        {"text rounds", kTextCanvas, 480, 100, 160, 12},
        {"text keeps one row", kTextCanvas, 1000, 1, 160, 1},
        {"own leaves a fresh work image to the writer", kOwnCanvas, 37, 11, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TQBitmap source = test::Ramp(c.w, c.h);
        const TQBitmap work = PrepareWorkImage(Row(c.canvas, TReduction::None), source);
        EXPECT_EQ(work.Width, c.width);
        EXPECT_EQ(work.Height, c.height);
        // Where the size stays and no reduction is asked for, the work image must equal the source
        // pixel for pixel. A resized picture is checked by its size alone.
        if (c.width == c.w && c.height == c.h) {
            EXPECT_EQ(Pixels(work), Pixels(source));
        }
    }
}

// A 0 x 0 source must pass through scaling and reduction without a division by its width or a read
// of a first pixel. The as-is, html and text canvases have no size of their own to fall back on,
// so they stay empty.
TEST(WriteDispatcher, EmptySources)
{
    TQBitmap empty;
    empty.SetSize(0, 0);
    for (TCanvas canvas : {TCanvas {}, kHtmlCanvas, kTextCanvas})
        EXPECT_EQ(PrepareWorkImage(Row(canvas, TReduction::BlackWhite), empty).PixelCount(), 0);
    // A fixed-size format still gets its canvas, transparent black.
    const TQBitmap fixed = PrepareWorkImage(Row(FixedCanvas(6, 4), TReduction::Grey16), empty);
    // 6 x 4 makes 24 pixels, and the grey reduction must leave alpha at 0 too, or they would not
    // equal plain 0.
    EXPECT_EQ(Pixels(fixed), std::vector<TColor>(24, 0));
}

// Stretching a single pixel must repeat it exactly, alpha included, with no blending towards a
// border. For the grey row the average is (10 + 200 + 33) / 3 = 81, with alpha 77 kept.
TEST(WriteDispatcher, OnePixelFillsAFixedCanvas)
{
    const TColor colour = RGBAToColor(10, 200, 33, 77);
    const TQBitmap work = PrepareWorkImage(Row(FixedCanvas(320, 200), TReduction::None), Flat(1, 1, colour));
    ASSERT_EQ(work.PixelCount(), 320 * 200);
    EXPECT_EQ(Pixels(work), std::vector<TColor>(320 * 200, colour));
    const TQBitmap grey = PrepareWorkImage(Row(FixedCanvas(8, 4), TReduction::Grey), Flat(1, 1, colour));
    EXPECT_EQ(Pixels(grey), std::vector<TColor>(32, test::Grey(81, 77)));
}

// Each reduction must give the same pixels as the operation it stands for, run directly on a copy
// of the source with the matching level count or format number.
TEST(WriteDispatcher, ReductionsAreTheOperations)
{
    const TQBitmap source = test::Ramp(23, 17, true);
    auto reduced = [&](TReduction r) { return Pixels(PrepareWorkImage(Row({}, r), source)); };
    // Takes the operation as a plain function pointer, and copies the source first because the
    // operations work in place.
    auto expect = [&](void (*operation)(TQBitmap&, int), int value) {
        TQBitmap image = source;
        operation(image, value);
        return Pixels(image);
    };
    EXPECT_EQ(reduced(TReduction::Grey4), expect(GrayLevelsFloyd, 4));
    EXPECT_EQ(reduced(TReduction::Grey16), expect(GrayLevelsFloyd, 16));
    EXPECT_EQ(reduced(TReduction::Colour565), expect(HighColorFloyd, 565));
    EXPECT_EQ(reduced(TReduction::Colour233), expect(HighColorFloyd, 233));

    // Black and white: the diffused interior, and the frame by threshold.
    TQBitmap diffused = source, grey = source;
    // BinaryFloydSteinberg leaves the outermost rows and columns grey, with diffused error in
    // their red channel. The expected frame below is therefore the threshold of that red value,
    // not of the untouched grey.
    BinaryFloydSteinberg(diffused);
    GrayAverage(grey);
    const std::vector<TColor> bw = reduced(TReduction::BlackWhite), plain = reduced(TReduction::BlackWhitePlain);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const TColor got = bw[size_t(y * 23 + x)], alpha = source.GetPixel(x, y) & 0xFF000000u;
            // The picture is 23 x 17, so the last column is 22 and the last row 16.
            const bool frame = x == 0 || y == 0 || x == 22 || y == 16;
            const TColor inside = diffused.GetPixel(x, y);
            // White is 0xFFFFFF in the low 24 bits, joined to the source's own alpha in the top
            // byte; black adds nothing. The plain variant applies the same threshold of 128 to the
            // averaged grey everywhere, frame included.
            EXPECT_EQ(got, frame ? alpha | (RedOf(inside) >= 128 ? 0xFFFFFFu : 0) : inside);
            EXPECT_EQ(plain[size_t(y * 23 + x)], alpha | (RedOf(grey.GetPixel(x, y)) >= 128 ? 0xFFFFFFu : 0));
        }
}

// Keys are upper case whatever the file name uses. A double extension counts as one key when it is
// known: pic.koa.prg gives KOA.PRG, which can be saved, while a bare PRG cannot, since it does not
// tell which format is meant.
TEST(SaveAs, KeysAndRouting)
{
    EXPECT_EQ(SaveKey("/x/pic.koa.prg"), "KOA.PRG");
    EXPECT_EQ(SaveKey("pic.prg"), "PRG");
    EXPECT_EQ(SaveKey("pic.Pgm"), "PGM");
    EXPECT_TRUE(CanSave("a.JPG"));
    EXPECT_TRUE(CanSave("a.gif"));
    EXPECT_TRUE(CanSave("a.jpeg"));
    EXPECT_TRUE(CanSave("a.pbm"));
    EXPECT_FALSE(CanSave("a.xyz"));
    EXPECT_TRUE(CanSave("a.koa.prg"));
    EXPECT_FALSE(CanSave("a.prg"));
}

// An unknown extension must be refused before a file is opened for writing, so no empty file may
// remain under that name.
TEST(SaveAs, UnknownKeyCreatesNothing)
{
    test::TempDir dir;
    const TWriteResult r = SaveImageAs(dir.File("out.xyz"), test::Ramp(3, 3));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "unsupported output format");
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.xyz")));
}

// A save that fails must leave an existing file of that name as it was, so the target may not be
// truncated before the new content is complete.
TEST(SaveAs, FailedWriteKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string path = dir.Write("keep.png", B("old content"));
    TQBitmap empty;
    empty.SetSize(0, 0);
    EXPECT_FALSE(SaveImageAs(path, empty).Ok); // PNG cannot hold an empty picture
    EXPECT_EQ(test::ReadAll(path), B("old content"));
    EXPECT_FALSE(SaveImageAs(dir.File("no/such/folder/x.pnm"), test::Ramp(2, 2)).Ok);
    // Nothing is left behind in the folder.
    int files = 0;
    // Each regular file adds 1. The one expected is keep.png, so a leftover temporary file would
    // raise the count to 2.
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(SaveAs, WrittenFilesOpenAgain)
{
    test::TempDir dir;
    const TQBitmap ramp = test::Ramp(20, 10, true);
    const mode_t mask = test::CurrentUmask();
    struct {
        const char* name;
        bool exact; // every pixel, alpha included; otherwise opaque and close
    } cases[] = {{"a.png", true}, {"a.bmp", true}, {"a.pnm", false}, {"a.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(SaveImageAs(path, ramp).Ok);
        // The word struct is needed, because the function stat hides the type of the same name.
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The saved file has the rights of any newly created one: a umask of 022 gives 0644. A
        // temporary file made for its owner alone and then renamed without adjusting its mode
        // would fail here.
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
        const TOpenResult back = OpenImageFile(path);
        ASSERT_TRUE(back.Ok) << back.Message;
        ASSERT_EQ(back.Image.Width, 20);
        ASSERT_EQ(back.Image.Height, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const TColor want = ramp.GetPixel(x, y), got = back.Image.GetPixel(x, y);
                if (c.exact) {
                    EXPECT_EQ(got, want);
                } else {
                    EXPECT_EQ(AlphaOf(got), 255);
                    // The loose comparison looks at red only and allows 40 levels, which leaves
                    // room for JPEG's losses and for what becomes of the ramp's alpha.
                    EXPECT_NEAR(RedOf(got), RedOf(want), 40);
                }
            }
    }
}

// Checks of the saved GIF that do not lean on the quantizer it calls: a
// picture of few colours comes back exactly; one of many comes back in at
// most 256 opaque colours, close to the source block by block, and
// dithered, so that many pixels take a palette colour other than their
// nearest one.
TEST(SaveAs, GifHoldsTheDitheredPicture)
{
    test::TempDir dir;
    const TQBitmap few = test::Picture(3, 2, {0xFFFF0000, 0x8000FF00, 0xFF123456, 0x00000000, 0xFFFF0000, 0xFFFFFFFF});
    ASSERT_TRUE(SaveImageAs(dir.File("few.gif"), few).Ok);
    const TOpenResult fewBack = OpenImageFile(dir.File("few.gif"));
    ASSERT_TRUE(fewBack.Ok) << fewBack.Message;
    // The picture has five different colours, well within a GIF palette. Alpha is expected to be
    // dropped, not blended: half-transparent green returns as full green, and transparent black as
    // opaque black.
    std::vector<TColor> opaque = Pixels(few);
    for (TColor& c : opaque)
        c |= 0xFF000000u;
    EXPECT_EQ(Pixels(fewBack.Image), opaque);

    TQBitmap smooth; // 3072 colours
    smooth.SetSize(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            smooth.SetRGBA(x, y, x * 4, y * 5, (x + y) * 2, 255);
    ASSERT_TRUE(SaveImageAs(dir.File("a.GIF"), smooth).Ok);
    const TOpenResult back = OpenImageFile(dir.File("a.GIF"));
    ASSERT_TRUE(back.Ok) << back.Message;
    ASSERT_EQ(back.Image.Width, 64);
    ASSERT_EQ(back.Image.Height, 48);
    const std::vector<TColor> got = Pixels(back.Image);
    // Collected from the pixels that came back, so it holds the colours in use and not unused
    // palette entries.
    const std::set<TColor> palette(got.begin(), got.end());
    EXPECT_LE(palette.size(), 256u);
    for (TColor c : palette)
        EXPECT_EQ(AlphaOf(c), 255);
    // Squared distance over the three colour channels, alpha left out. Its largest value, 3 x 255
    // x 255 = 195075, fits an int with ease.
    auto distance = [](TColor a, TColor b) {
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d += (int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) * (int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
        return d;
    };
    int fartherThanNearest = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const TColor want = smooth.GetPixel(x, y), have = back.Image.GetPixel(x, y);
            int nearest = INT32_MAX;
            for (TColor c : palette)
                nearest = std::min(nearest, distance(want, c));
            // The comparison adds 1 for a pixel whose colour is not the closest one available.
            // Mapping every pixel to its nearest colour would leave the count at 0; more than 307
            // of the 3072 pixels must differ from that.
            fartherThanNearest += distance(want, have) > nearest;
        }
    EXPECT_GT(fartherThanNearest, 64 * 48 / 10);
    for (int by = 0; by < 48; by += 8)
        for (int bx = 0; bx < 64; bx += 8)
            for (int shift = 0; shift < 24; shift += 8) {
                // The differences keep their sign, so dithering errors up and down cancel within a
                // block of 8 x 8. The limit 6 x 64 allows a mean shift of 6 levels per channel,
                // which a wrong palette or a lost error would exceed.
                int sum = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                        sum += int((back.Image.GetPixel(x, y) >> shift) & 0xFF) - int((smooth.GetPixel(x, y) >> shift) & 0xFF);
                EXPECT_LE(std::abs(sum), 6 * 64) << "block " << bx << "," << by;
            }
    TQBitmap empty;
    empty.SetSize(0, 0);
    EXPECT_FALSE(SaveImageAs(dir.File("empty.gif"), empty).Ok);
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.gif")));
}

TEST(WriteDispatcher, APictureGivenUpWritesTheSameFile)
{
    // As-is rows take the picture itself; reduced and fixed rows a copy.
    test::TempDir dir;
    const TQBitmap ramp = test::Ramp(33, 21, true);
    for (const char* name : {"a.ppm", "a.pbm", "a.xbm", "a.koa", "a.png"}) {
        SCOPED_TRACE(name);
        // A fresh copy for every format, since the save may consume the picture it is given; ramp
        // itself has to survive for the next round. The prefixes keep the two files apart without
        // changing the extension that picks the writer.
        TQBitmap given = ramp;
        ASSERT_TRUE(SaveImageAs(dir.File(std::string("kept.") + name), ramp).Ok);
        ASSERT_TRUE(SaveImageAs(dir.File(std::string("given.") + name), std::move(given)).Ok);
        EXPECT_EQ(test::ReadAll(dir.File(std::string("kept.") + name)),
                  test::ReadAll(dir.File(std::string("given.") + name)));
    }
}

} // namespace
} // namespace pelk
