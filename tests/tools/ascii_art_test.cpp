/*
 * Checks two routes from picture to text. ExportAsciiArt writes one character a pixel to a .txt
 * file, while the TXT write row scales the picture to lines of 160 characters. The first is
 * compared with exact strings; the second is checked for size, character set and shares of each
 * character, in memory through WriteAs and once on disk through SaveImageAs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/ascii_art.h"
#include "formats/save_as.h"
#include "tests/test_support.h"
#include "tools/ascii_art_export.h"

namespace pelk {
namespace {

using test::Bytes;

// Takes the pixels row by row; the list must hold at least width times height of them, as the
// iterator is not checked against its end.
TQBitmap Picture(int width, int height, std::initializer_list<TColor> pixels)
{
    TQBitmap image;
    image.SetSize(width, height);
    auto p = pixels.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, *p++);
    return image;
}

TColor Grey(int v) { return RGBAToColor(v, v, v, 255); }

TEST(AsciiArt, ExportWritesACharacterAPixel)
{
    // The expected texts put the steps at 64, 128 and 192: "$" below 64, then "+", ":" and a
    // blank. The sum 63 + 64 + 64 is 191, whose third is cut to 63 and gives "$"; rounding up to
    // 64 would give "+".
    const struct {
        const char* Name;
        TQBitmap Image;
        const char* Text;
    } cases[] = {
        {"black and white", Picture(2, 1, {Grey(0), Grey(255)}), "$ \r\n"},
        {"the level edges", Picture(4, 2, {Grey(63), Grey(64), Grey(127), Grey(128), Grey(191), Grey(192), 0, Grey(1)}),
         "$++:\r\n: $$\r\n"},
        // (R + G + B) div 3: 85, 170, 63, and alpha plays no part.
        {"colours by their average",
         Picture(3, 1, {RGBAToColor(255, 0, 0, 255), RGBAToColor(255, 255, 0, 0), RGBAToColor(63, 64, 64, 255)}),
         "+:$\r\n"},
        {"grey 128 everywhere", Picture(3, 2, {Grey(128), Grey(128), Grey(128), Grey(128), Grey(128), Grey(128)}),
         ":::\r\n:::\r\n"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The export is asked for .asc but must write .txt instead, so the text is read under the
        // other name and the .asc must not appear.
        const TToolResult r = ExportAsciiArt(dir.File("picture.asc"), c.Image);
        ASSERT_TRUE(r.Ok()) << r.Message;
        const Bytes text = test::ReadAll(dir.File("picture.txt"));
        EXPECT_EQ(std::string(text.begin(), text.end()), c.Text);
        EXPECT_FALSE(std::filesystem::exists(dir.File("picture.asc")));
    }
    // A dot in a folder name is no extension, and only the last extension of a file name is
    // replaced.
    EXPECT_EQ(AsciiArtName("/a.b/picture"), "/a.b/picture.txt");
    EXPECT_EQ(AsciiArtName("x.tar.gz"), "x.tar.txt");
}

TEST(AsciiArt, TxtWriterSizesTheTextForTextCells)
{
    const struct {
        // Pictures of the same proportions get the same number of lines, and a very flat one still
        // gets one.
        int Width, Height, Lines;
    } sizes[] = {{640, 480, 44}, {320, 200, 37}, {160, 100, 37}, {3000, 10, 1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.Width) + "x" + std::to_string(s.Height));
        const Bytes text = test::WriteAs("TXT", test::Ramp(s.Width, s.Height));
        // A line is 160 characters plus CR and LF, the last line included. This has to be an
        // ASSERT, since the slices below would run past the end of a shorter text.
        ASSERT_EQ(text.size(), size_t(s.Lines) * 162);
        for (int line = 0; line < s.Lines; ++line) {
            const std::string row(text.begin() + line * 162, text.begin() + line * 162 + 162);
            EXPECT_EQ(row.substr(160), "\r\n");
            // The first character outside the ramp must be the CR at 160, which proves all the
            // cells before it are ramp characters.
            EXPECT_EQ(row.find_first_not_of(kAsciiRamp), 160u) << "line " << line;
        }
    }
}

TEST(AsciiArt, TxtWriterLevels)
{
    // A plain picture stays plain through the scaling; its grey is one of
    // the four levels, so nothing is diffused.
    const struct {
        int Grey;
        char Shown;
    } levels[] = {{0, '$'}, {64, '+'}, {128, ':'}, {192, ' '}, {255, ' '}};
    for (const auto& l : levels) {
        TQBitmap image;
        image.SetSize(320, 200);
        image.Fill(Grey(l.Grey));
        const Bytes text = test::WriteAs("TXT", image);
        ASSERT_EQ(text.size(), 37u * 162);
        EXPECT_EQ(std::count(text.begin(), text.end(), l.Shown), 37 * 160) << l.Grey;
    }
    // Grey 96 diffuses between "+" and ":", some half of each (the frame,
    // classified by the plain threshold, is "+").
    TQBitmap image;
    image.SetSize(320, 200);
    image.Fill(Grey(96));
    const Bytes text = test::WriteAs("TXT", image);
    const auto plus = std::count(text.begin(), text.end(), '+'), colon = std::count(text.begin(), text.end(), ':');
    // The two counts filling all 5920 cells shows that no third character crept in.
    EXPECT_EQ(plus + colon, 37 * 160);
    // 96 lies midway between 64 and 128, so each share should be near half; the bound of 2368
    // cells, 40 percent, leaves room for the frame.
    EXPECT_GT(plus, 37 * 160 * 4 / 10);
    EXPECT_GT(colon, 37 * 160 * 4 / 10);
}

TEST(AsciiArt, SavedAsTxt)
{
    test::TempDir dir;
    ASSERT_TRUE(CanSave("picture.txt"));
    const TWriteResult r = SaveImageAs(dir.File("picture.txt"), test::Ramp(320, 200));
    ASSERT_TRUE(r.Ok) << r.Error;
    // The same 37 lines that the in-memory writer gives for 320 by 200.
    EXPECT_EQ(test::ReadAll(dir.File("picture.txt")).size(), 37u * 162);
}

} // namespace
} // namespace pelk
