#include <gtest/gtest.h>

#include <unistd.h>

#include "formats/codec_jpeg.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;

Bytes SmallJpeg()
{
    std::vector<uint8_t> jpg;
    EXPECT_TRUE(EncodeJPEG(test::Ramp(8, 4), 90, false, jpg));
    return jpg;
}

TEST(ReadDispatcher, FileChecksComeFirst)
{
    test::TempDir dir;
    TQBitmap image;
    EXPECT_EQ(ReadImageFile(dir.File("missing.ppm"), image), kFileMissing);
    EXPECT_EQ(ReadImageFile(dir.Path(), image), kFileMissing);
    EXPECT_EQ(ReadImageFile(dir.Write("empty.ppm", {}), image), kFileEmpty);

    // Exactly the limit is read; one byte more is refused unopened.
    const std::string atLimit = dir.Write("limit.pgm", B("P5 1 1 255\n\x7F"));
    ASSERT_EQ(::truncate(atLimit.c_str(), kMaxReadFileSize), 0);
    EXPECT_EQ(ReadImageFile(atLimit, image), kReadOk);
    const std::string over = dir.Write("over.pgm", B("P5 1 1 255\n\x7F"));
    ASSERT_EQ(::truncate(over.c_str(), kMaxReadFileSize + 1), 0);
    EXPECT_EQ(ReadImageFile(over, image), kFileTooLarge);
    ASSERT_EQ(::truncate(over.c_str(), int64_t(3) << 30), 0);
    EXPECT_EQ(ReadImageFile(over, image), kFileTooLarge);
}

TEST(ReadDispatcher, ExtensionsAndContentFallback)
{
    test::TempDir dir;
    const Bytes jpeg = SmallJpeg();
    TQBitmap image;
    struct {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"noextension", jpeg, kReadOk},
        {"noextension.", B("plain text"), kUnreadable},
        {"photo.JpG", jpeg, kReadOk},              // not in the table: found by content
        {"pixels.PpM", B("P6 1 1 255\n\x01\x02\x03"), kReadOk},
        {"folder.d/file", B("P6 1 1 255\n\x01\x02\x03"), kUnreadable}, // a dot in a folder is no extension
        {"unknown.xyz", B("hello"), kUnreadable},
        {"broken.ppm", B("P9 nonsense"), kUnreadable},
        {"misnamed.ppm", jpeg, kReadOk},
    };
    ASSERT_EQ(::mkdir(dir.File("folder.d").c_str(), 0755), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadImageFile(dir.Write(c.name, c.bytes), image), c.code);
    }
    ASSERT_EQ(ReadImageFile(dir.Write("pixels.pnm", B("P6 1 1 255\n\x01\x02\x03")), image), kReadOk);
    EXPECT_EQ(image.GetPixel(0, 0), RGBAToColor(1, 2, 3, 255));
}

TEST(ReadDispatcher, JpegSearchStartsWhereTheReaderStopped)
{
    // A thumbnail cache whose first entry is not a JPEG: the reader stops
    // after 1524 bytes of header, and the JPEG behind them is found from there.
    test::TempDir dir;
    Bytes tdb = B("PelkViewerThumbnails\xDC\x05");
    tdb.resize(tdb.size() + 1500, 'n');
    tdb.insert(tdb.end(), {0, 0, 'X', 'X'});
    const Bytes jpeg = SmallJpeg();
    tdb.insert(tdb.end(), jpeg.begin(), jpeg.end());
    TQBitmap image;
    ASSERT_EQ(ReadImageFile(dir.Write("cache.tdb", tdb), image), kReadOk);
    EXPECT_EQ(image.Width, 8);

    // The same JPEG 1500 bytes past the stopping point is out of reach.
    Bytes far = B("PelkViewerThumbnails\x00\x00\x00\x00XX");
    far.resize(far.size() + 1500, 'n');
    far.insert(far.end(), jpeg.begin(), jpeg.end());
    EXPECT_EQ(ReadImageFile(dir.Write("far.tdb", far), image), kUnreadable);
}

TEST(ReadDispatcher, ReaderCodesSurviveFailingFallbacks)
{
    test::TempDir dir;
    TQBitmap image;
    EXPECT_EQ(ReadImageFile(dir.Write("cmyk.pam", B("P7\nWIDTH 1\nHEIGHT 1\nTUPLTYPE CMYK\nENDHDR\n")), image),
              kUnsupportedSubformat);
    EXPECT_EQ(ReadImageFile(dir.Write("huge.ppm", B("P6 70000 70000 255\n")), image), kTooBig);
}

TEST(ReadDispatcher, RowSizesComeBeforeTheReader)
{
    // A Koala file is exactly 10003 bytes: one more never reaches the reader,
    // and the fallbacks find nothing in it.
    test::TempDir dir;
    TQBitmap image;
    EXPECT_EQ(ReadImageFile(dir.Write("exact.koa", Bytes(10003, 0)), image), kReadOk);
    EXPECT_EQ(ReadImageFile(dir.Write("long.koa", Bytes(10004, 0)), image), kUnreadable);
}

} // namespace
} // namespace pelk
