/*
 * Checks the screen saver writer against exact bytes. The expected file is the projector program
 * unchanged, then a 32-bit BMP, then the BMP's length in four little-endian bytes, by which the
 * image can be found from the end. The projector is accepted only when its size, its program
 * headers and its SHA-256 digest pass, and a refused one must leave the target as it was. The
 * projectors are small synthetic byte strings whose digests are mostly computed on the spot.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/extension.h"
#include "tests/test_support.h"
#include "tools/screen_saver.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Le16;
using test::Le32;

// A program as far as the checks look: the MZ header pointing at a PE
// signature at 0x40.
Bytes Projector(size_t size = 200)
{
    Bytes p(size, 0x90);
    p[0] = 'M', p[1] = 'Z';
    // The header offset is a little-endian 32-bit number at 0x3C, here 0x40.
    p[0x3C] = 0x40, p[0x3D] = 0, p[0x3E] = 0, p[0x3F] = 0;
    p[0x40] = 'P', p[0x41] = 'E', p[0x42] = 0, p[0x43] = 0;
    return p;
}

// The expected values are the well-known digests of "abc" and of empty input.
TEST(ScreenSaver, DigestIsSha256)
{
    EXPECT_EQ(Sha256Hex(B("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ScreenSaver, FileLayout)
{
    test::TempDir dir;
    const Bytes projector = Projector();
    const std::string digest = Sha256Hex(projector);
    TQBitmap image;
    image.SetSize(2, 1);
    image.SetPixel(0, 0, 0x80112233);
    image.SetPixel(1, 0, 0xFF445566);
    ASSERT_TRUE(WriteScreenSaver(dir.File("a.scr"), projector, digest, image).Ok());
    // The size 62 is 14 + 40 bytes of headers and two pixels of four bytes. The height of -1 marks
    // rows stored from the top down. Each pixel is stored blue, green, red, alpha, so 0x80112233
    // becomes 33 22 11 80 and its alpha is kept.
    const Bytes bmp = Concat({B("BM"), Le32({62, 0, 54, 40, 2, uint32_t(-1)}), Le16({1, 32}), Le32({0, 8, 0, 0, 0, 0}),
                              B("\x33\x22\x11\x80\x66\x55\x44\xFF")});
    ASSERT_EQ(bmp.size(), 62u);
    EXPECT_EQ(test::ReadAll(dir.File("a.scr")), Concat({projector, bmp, Le32({62})}));

    // The image part is 54 + width * height * 4. For 100 by 50 that is 20054, or 0x4E56, hence the
    // trailer 56 4E 00 00.
    const struct {
        int Width, Height;
        size_t ImagePart;
        Bytes Trailer;
    } sizes[] = {{1, 1, 58, B("\x3A\x00\x00\x00")}, {100, 50, 20054, B("\x56\x4E\x00\x00")}};
    for (const auto& s : sizes) {
        image.SetSize(s.Width, s.Height);
        image.Fill(0xFF000000);
        ASSERT_TRUE(WriteScreenSaver(dir.File("b.scr"), projector, digest, image).Ok());
        const Bytes file = test::ReadAll(dir.File("b.scr"));
        ASSERT_EQ(file.size(), projector.size() + s.ImagePart + 4);
        EXPECT_EQ(Bytes(file.end() - 4, file.end()), s.Trailer);
        // A reader finds the image by the last four bytes.
        EXPECT_EQ(Bytes(file.end() - 4 - long(s.ImagePart), file.end() - long(s.ImagePart) - 2), B("BM"));
    }
}

TEST(ScreenSaver, RefusesProjectorsThatAreNotTheOne)
{
    const Bytes good = Projector();
    const std::string digest = Sha256Hex(good);
    // The copies with damaged headers are checked against their own digests below, so only the
    // header check can refuse them.
    Bytes noMz = good, farPe = good, noPe = good, changed = good;
    noMz[0] = 'Z';
    // The offset becomes 0x1040, or 4160, in a file of 200 bytes.
    farPe[0x3D] = 0x10; // PE header past the end
    noPe[0x41] = 'X';
    // Byte 150 lies beyond both signatures, so the file still looks like a program and only the
    // digest of the good one can tell.
    changed[150] ^= 1;
    const struct {
        const char* Name;
        Bytes Projector;
        std::string Digest;
        TProjectorCheck Check;
    } cases[] = {
        {"good", good, digest, TProjectorCheck::Ok},
        {"digest in upper case with blanks", good, " " + UpperCase(digest) + "\n", TProjectorCheck::Ok},
        {"empty", {}, Sha256Hex({}), TProjectorCheck::WrongSize},
        {"shorter than a DOS header", Bytes(good.begin(), good.begin() + 63), digest, TProjectorCheck::WrongSize},
        {"larger than a projector", Projector(size_t(kMaxProjectorSize) + 1), digest, TProjectorCheck::WrongSize},
        {"no MZ", noMz, Sha256Hex(noMz), TProjectorCheck::NotAProgram},
        {"PE offset past the end", farPe, Sha256Hex(farPe), TProjectorCheck::NotAProgram},
        {"no PE signature", noPe, Sha256Hex(noPe), TProjectorCheck::NotAProgram},
        {"a byte changed", changed, digest, TProjectorCheck::WrongDigest},
        {"no digest set", good, "", TProjectorCheck::NoDigest},
    };
    test::TempDir dir;
    const TQBitmap image = test::Ramp(3, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckProjector(c.Projector, c.Digest), c.Check);
        const std::string target = dir.File("saver.scr");
        // The cases share one target, so a file written by an accepted case must not be there when
        // a later refusal is checked.
        std::filesystem::remove(target);
        const TToolResult r = WriteScreenSaver(target, c.Projector, c.Digest, image);
        EXPECT_EQ(r.Ok(), c.Check == TProjectorCheck::Ok);
        if (c.Check != TProjectorCheck::Ok) {
            // Every kind of refusal gives this same message; only CheckProjector tells them apart.
            EXPECT_EQ(r.Message, "Could not download required compontents");
            EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

TEST(ScreenSaver, ReplacesAnOldFileOrLeavesItWhole)
{
    test::TempDir dir;
    const std::string target = dir.Write("saver.scr", B("old"));
    const Bytes projector = Projector();
    // "00" is too short to be a SHA-256 digest, so the projector is refused and the old file must
    // keep its content.
    EXPECT_FALSE(WriteScreenSaver(target, projector, "00", test::Ramp(2, 2)).Ok());
    EXPECT_EQ(test::ReadAll(target), B("old"));
    EXPECT_TRUE(WriteScreenSaver(target, projector, Sha256Hex(projector), test::Ramp(2, 2)).Ok());
    // The image part is 54 bytes of headers and 2 * 2 pixels of four bytes; the last 4 are its
    // length.
    EXPECT_EQ(test::ReadAll(target).size(), projector.size() + 54 + 16 + 4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

} // namespace
} // namespace pelk
