/*
 * Opens files from a scratch folder through the whole chain and checks what the user gets: a
 * picture, or a message naming the file without its folder. The chain is expected to get past a
 * misleading extension and to find a JPEG buried in another file. GetJPG, GetEmbeddedJPG and
 * MessageForCode are also called directly, to pin their own results.
 */
#include <gtest/gtest.h>

#include "formats/codec_bmp.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/open_chain.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;

TEST(OpenChain, MessagesInTheUsersWords)
{
    test::TempDir dir;
    struct {
        const char* name;
        Bytes bytes; // empty with create false: the file is missing
        bool create;
        const char* message;
    } cases[] = {
        {"cat.png", {}, false, "File \"cat.png\" does not exist"},
        {"notes.zip", B("PK"), true, "File \"notes.zip\" is not an image"},
        {"empty.ppm", {}, true, "File \"empty.ppm\" is empty"},
        {"text.xyz", B("hello"), true, "Image \"text.xyz\" can't be opened"},
        {"cmyk.pam", B("P7\nWIDTH 1\nHEIGHT 1\nTUPLTYPE CMYK\nENDHDR\n"), true, "Image \"cmyk.pam\" is in unsupported subformat"},
        {"huge.pgm", B("P5 70000 70000 255\n"), true, "Image \"huge.pgm\" is too big. Max supported is 3000x3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file is still created, so it gets its own message and isn't taken for a missing
        // one.
        const std::string path = c.create ? dir.Write(c.name, c.bytes) : dir.File(c.name);
        const TOpenResult r = OpenImageFile(path);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Message, c.message);
    }
    // Codes are mapped without touching the disk; one with no wording of its own, such as 99,
    // falls back to the general message.
    EXPECT_EQ(MessageForCode(1, "/a/b.x"), "Image \"b.x\" is in unsupported format");
    EXPECT_EQ(MessageForCode(20, "b.x"), "Image \"b.x\" is too big");
    EXPECT_EQ(MessageForCode(99, "b.x"), "Failed to open \"b.x\"");
}

TEST(OpenChain, BuiltinDecodersByExtensionAndMisnamedFiles)
{
    test::TempDir dir;
    std::vector<uint8_t> jpg, png;
    ASSERT_TRUE(EncodeJPEG(test::Ramp(6, 4), 90, false, jpg));
    ASSERT_TRUE(EncodePNG(test::Ramp(5, 3, true), 6, png));
    // The pictures are 6, 5 and 4 wide, so the width alone tells which was decoded. That is how
    // d.png and f.tif show that their JPEG content won over their names.
    const TQBitmap small = test::Ramp(4, 2);
    const auto header = BmpHeader(small);
    Bytes bmp(header.begin(), header.end());
    // Four bytes a pixel keep every row a multiple of four, so the pixels can follow the header
    // without BMP row padding.
    bmp.insert(bmp.end(), reinterpret_cast<const uint8_t*>(small.Data()),
               reinterpret_cast<const uint8_t*>(small.Data()) + small.PixelCount() * 4);
    struct {
        const char* name;
        const Bytes& bytes;
        int width;
    } cases[] = {
        {"a.JPG", jpg, 6}, {"b.Jpeg", jpg, 6}, {"c.png", png, 5}, {"d.png", jpg, 6}, {"e.bmp", bmp, 4}, {"f.tif", jpg, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TOpenResult r = OpenImageFile(dir.Write(c.name, c.bytes));
        ASSERT_TRUE(r.Ok) << r.Message;
        EXPECT_EQ(r.Image.Width, c.width);
    }
    EXPECT_EQ(OpenImageFile(dir.Write("g.jpeg", jpg)).FormatWord, "JPEG");
    TQBitmap unused;
    // Uses the a.JPG written by the loop above: a JPEG asked for as PNG is refused.
    EXPECT_EQ(GetJPG(dir.File("a.JPG"), "PNG", unused), kUnreadable);
}

TEST(OpenChain, EmbeddedJpegIsFoundInsideOtherFiles)
{
    test::TempDir dir;
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(EncodeJPEG(test::Ramp(7, 3), 90, false, jpg));
    Bytes wrapped = B("some container header");
    // The JPEG starts at offset 3000 and has 100 bytes after it. Neither filler is FF, the byte
    // that begins a JPEG marker, so the search can't stop early on a false start.
    wrapped.resize(3000, 0x11);
    wrapped.insert(wrapped.end(), jpg.begin(), jpg.end());
    wrapped.insert(wrapped.end(), 100, 0x22);
    const std::string path = dir.Write("camera.nef", wrapped);
    TQBitmap image;
    ASSERT_EQ(GetEmbeddedJPG(path, image), kReadOk);
    EXPECT_EQ(image.Width, 7);
    const TOpenResult r = OpenImageFile(path);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Image.Height, 3);
    EXPECT_EQ(GetEmbeddedJPG(dir.Write("none.raw", B("no marker here")), image), kUnreadable);
}

} // namespace
} // namespace pelk
