#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "formats/open_chain.h"
#include "formats/save_as.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;

TEST(SaveAs, KeysAndRouting)
{
    EXPECT_EQ(SaveKey("/x/pic.koa.prg"), "KOA.PRG");
    EXPECT_EQ(SaveKey("pic.prg"), "PRG");
    EXPECT_EQ(SaveKey("pic.Pgm"), "PGM");
    EXPECT_TRUE(CanSave("a.JPG"));
    EXPECT_TRUE(CanSave("a.pbm"));
    EXPECT_FALSE(CanSave("a.xyz"));
    EXPECT_FALSE(CanSave("a.koa.prg"));
}

TEST(SaveAs, UnknownKeyCreatesNothing)
{
    test::TempDir dir;
    const TWriteResult r = SaveImageAs(dir.File("out.xyz"), test::Ramp(3, 3));
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, "unsupported output format");
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.xyz")));
}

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
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(SaveAs, WrittenFilesOpenAgain)
{
    test::TempDir dir;
    const TQBitmap ramp = test::Ramp(20, 10, true);
    const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    struct {
        const char* name;
        bool exact; // every pixel, alpha included; otherwise opaque and close
    } cases[] = {{"a.png", true}, {"a.bmp", true}, {"a.pnm", false}, {"a.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(SaveImageAs(path, ramp).Ok);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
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
                    EXPECT_NEAR(RedOf(got), RedOf(want), 40);
                }
            }
    }
}

} // namespace
} // namespace pelk
