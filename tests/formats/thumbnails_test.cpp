// Thumbnails and the folder's thumbnail cache: pictures of any shape
// squeezed into 100 x 80, the read dispatcher before RECOIL, the cache's
// layout byte for byte, what a visit reuses and makes again, damaged caches,
// folders where the cache cannot be written, and the workers' order and
// cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fcntl.h>
#include <future>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/extension.h"
#include "formats/read_dispatcher.h"
#include "formats/registry.h"
#include "formats/result_codes.h"
#include "formats/thumb_cache.h"
#include "formats/thumb_workers.h"
#include "formats/thumbnails.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::Bytes;

// Written as 0xAARRGGBB, opaque. Each pair differs by at least 192 in some channel, red and blue
// for instance by 0xE0 - 0x10 = 208 in the red one. Near allows less than 40, so JPEG loss cannot
// make it take one colour for another.
constexpr TColor kRed = 0xFFE01010, kBlue = 0xFF1020E0, kGreen = 0xFF10C020;

// Left half one colour, right half another.
TQBitmap Halves(int width, int height, TColor left, TColor right)
{
    TQBitmap image;
    image.SetSize(width, height);
    // width / 2 rounds down, so an odd width gives its middle column to the right colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, x < width / 2 ? left : right);
    return image;
}

// Encodes a picture for a test to write to disk. The check is EXPECT_TRUE because gtest's ASSERT
// macros return without a value and cannot stand in a function that returns one; after a failure
// the test goes on with whatever bytes there are. The helpers below follow the same pattern.
Bytes Png(const TQBitmap& image)
{
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePNG(image, 1, png));
    return png;
}

Bytes Jpeg(const TQBitmap& image, int quality = 90)
{
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(EncodeJPEG(image, quality, false, jpeg));
    return jpeg;
}

bool Near(TColor a, TColor b)
{
    // Each channel may be off by up to 39, which covers JPEG loss and scaling. Alpha is left out
    // of the comparison, so a match says nothing about opacity.
    return std::abs(RedOf(a) - RedOf(b)) < 40 && std::abs(GreenOf(a) - GreenOf(b)) < 40 &&
           std::abs(BlueOf(a) - BlueOf(b)) < 40;
}

TQBitmap Decoded(const std::vector<uint8_t>& jpeg)
{
    TQBitmap image;
    EXPECT_TRUE(DecodeJPEG(jpeg, image));
    return image;
}

// A thumbnail of one colour all over.
Bytes ThumbOf(TColor colour)
{
    // ThumbOfPicture brings the 8 x 8 picture to thumbnail size, so the result is accepted as
    // cache data. The same picture passed through Jpeg stays 8 x 8 and is refused there.
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(ThumbOfPicture(Halves(8, 8, colour, colour), jpeg));
    return jpeg;
}

// No outside tool in reach.
TToolOptions NoTools()
{
    // Returned by value, so a test can point ToolsFolder at its own fake recoil2png without
    // changing the options of other tests.
    TToolOptions options;
    options.ToolsFolder = "";
    options.SearchPath = "";
    return options;
}

// What one visit leaves behind: the entries with their states and pictures, and the counts of
// thumbnails made, reused and failed. Tests check both, since right counts alone would not show
// which picture an entry got.
struct TVisit {
    std::vector<TThumb> List;
    TThumbsReport Report;
};

TVisit Visit(const std::string& folder, bool cache = true)
{
    TThumbsOptions options;
    options.CacheThumbnails = cache;
    options.Tools = NoTools();
    options.Threads = 2;
    // The list has to exist first, because MakeThumbs fills the entries of v.List in place. With
    // cache false an existing cache is still read; just the writing is left out.
    TVisit v{ListThumbFolder(folder), {}};
    v.Report = MakeThumbs(folder, v.List, options);
    return v;
}

// Returns a reference into the list, so the list must outlive it; callers keep the visit or the
// vector in a named variable. A name that is not there records a failure and yields an empty
// static entry, which lets the test run on to its other checks.
const TThumb& Entry(const std::vector<TThumb>& list, const std::string& name)
{
    for (const TThumb& t : list)
        if (BaseName(t.Path) == name)
            return t;
    ADD_FAILURE() << "no entry " << name;
    static const TThumb none;
    return none;
}

// The colour in the middle of an entry's thumbnail.
TColor Middle(const TThumb& t)
{
    // The point (50, 40) is the centre of a 100 x 80 thumbnail. An entry without a picture gives
    // 0, which Near finds unlike red, blue and green, so a missing thumbnail fails a colour check
    // instead of slipping through.
    return t.State == kThumbWithPicture ? Decoded(t.Picture).GetPixel(50, 40) : 0;
}

// One cache record: a 16-bit little-endian name length, the name without a terminator, a 16-bit
// data length, the data. For "a.png" it starts 05 00 61 2E 70 6E 67. Both lengths have to fit in
// 16 bits.
Bytes Record(const std::string& name, const Bytes& data)
{
    return test::Concat({test::Le16({uint32_t(name.size())}), Bytes(name.begin(), name.end()),
                         test::Le16({uint32_t(data.size())}), data});
}

// The records follow the magic directly, with no count and no end mark. They are joined unchecked,
// so a test can pass fragments such as a lone length to build a damaged cache.
Bytes Cache(std::initializer_list<Bytes> records)
{
    Bytes magic(kThumbCacheMagic.begin(), kThumbCacheMagic.end());
    Bytes out = magic;
    for (const Bytes& r : records)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}

struct TParsed {
    TThumbCacheKind Kind;
    std::vector<std::string> Names;
};

TParsed Parse(const Bytes& bytes)
{
    TParsed p;
    // The callback runs once per record accepted, in file order, and copies the name out of the
    // view. Names gathered before a fault therefore stay in the result even when the returned kind
    // is Damaged.
    p.Kind = ParseThumbCache(bytes, [&](std::string_view name, std::span<const uint8_t>) { p.Names.emplace_back(name); });
    return p;
}

void SetModified(const std::string& path, timespec when)
{
    // The first time is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time. Nanoseconds are passed on because some tests set a file and its cache one
    // nanosecond apart.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A file dated long before any cache, so that a cache made now is newer.
std::string Old(const std::string& path)
{
    // 1000 seconds after the start of 1970. Without this a picture written just before the visit
    // could carry a time too close to the cache's for a reuse count to be dependable.
    SetModified(path, {1000, 0});
    return path;
}

// Drops count bytes from the end. The count must not exceed the size, or the end of the range
// would lie before its beginning.
Bytes Cut(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.end() - ptrdiff_t(count)); }

timespec Modified(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

TEST(Thumbnails, EveryPictureIsSqueezedToFillTheFrame)
{
    test::TempDir dir;
    // Masking with 0xFFFFFF clears the alpha and keeps the colours. The thumbnail has to show red
    // and blue all the same, since a JPEG has no alpha to carry.
    TQBitmap hidden = Halves(40, 30, kRed & 0xFFFFFF, kBlue & 0xFFFFFF); // alpha 0 all over
    struct {
        const char* name;
        const char* file;
        Bytes bytes;
    } cases[] = {
        {"a 4000 x 1000 PNG", "wide.png", Png(Halves(4000, 1000, kRed, kBlue))},
        {"a 4000 x 1000 JPEG, decoded at an eighth", "wide.jpg", Jpeg(Halves(4000, 1000, kRed, kBlue))},
        {"a 1000 x 4000 JPEG", "tall.jpeg", Jpeg(Halves(1000, 4000, kRed, kBlue))},
        {"a 10 x 6 picture stretched up", "small.png", Png(Halves(10, 6, kRed, kBlue))},
        {"a JPEG misnamed as PNG", "misnamed.png", Jpeg(Halves(640, 480, kRed, kBlue))},
        {"a JPEG under an extension without a reader", "photo", Jpeg(Halves(300, 200, kRed, kBlue))},
        {"colours under transparency show, as in a 24-bit copy", "hidden.png", Png(hidden)},
        {"a PPM through its reader", "map.ppm",
         test::Concat({B("P6 4 2 255\n"), B("\xE0\x10\x10\xE0\x10\x10\x10\x20\xE0\x10\x20\xE0"),
                       B("\xE0\x10\x10\xE0\x10\x10\x10\x20\xE0\x10\x20\xE0")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(MakeThumb(dir.Write(c.file, c.bytes), jpeg, NoTools()));
        TJpegHeader header;
        ASSERT_TRUE(ReadJPEGHeader(jpeg, header));
        EXPECT_EQ(header.Width, kThumbWidth);
        EXPECT_EQ(header.Height, kThumbHeight);
        EXPECT_TRUE(header.Progressive);
        const TQBitmap thumb = Decoded(jpeg);
        // Corners included: no bars of a kept aspect ratio.
        for (int y : {1, 40, 78}) {
            // Columns 2 and 97 and rows 1 and 78 lie close to the edges of the 100 x 80 frame.
            // With the aspect ratio kept, the 4000 x 1000 picture would be 25 rows high and the
            // 1000 x 4000 one 20 columns wide, so these points would fall on bars. Staying a
            // little inside avoids the blur at the border.
            EXPECT_TRUE(Near(thumb.GetPixel(2, y), kRed)) << std::hex << thumb.GetPixel(2, y) << " row " << y;
            EXPECT_TRUE(Near(thumb.GetPixel(97, y), kBlue)) << std::hex << thumb.GetPixel(97, y) << " row " << y;
        }
    }
}

TEST(Thumbnails, FilesThatGiveNoThumbnail)
{
    test::TempDir dir;
    // A folder whose name ends like a picture's: the extension alone must not lead to a thumbnail.
    fs::create_directory(dir.File("folder.png"));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"text", dir.Write("notes.txt", B("hello"))},
        {"an empty file", dir.Write("empty.png", {})},
        {"a PNG cut short", dir.Write("cut.png", Bytes(Cut(Png(Halves(50, 50, kRed, kBlue)), 60)))},
        {"a missing file", dir.File("gone.png")},
        {"a folder", dir.File("folder.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to check that a failed MakeThumb leaves the caller's buffer as it was,
        // neither cleared nor half written.
        std::vector<uint8_t> jpeg{1, 2, 3};
        EXPECT_FALSE(MakeThumb(c.path, jpeg, NoTools()));
        EXPECT_EQ(jpeg, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(Thumbnails, RecoilReadsWhatTheReadDispatcherCannot)
{
    test::TempDir dir, tools;
    // A fake recoil2png: "-o OUT.png IN" copies a green picture to OUT.png.
    const std::string green = tools.Write("green.png", Png(Halves(16, 16, kGreen, kGreen)));
    // The arguments are -o, OUT and IN, so $2 is the output path. The input is not looked at: a
    // green thumbnail proves that the tool made it, whatever the file holds.
    const std::string script = "#!/bin/sh\ncp '" + green + "' \"$2\"\n";
    test::WriteAll(tools.File("recoil2png"), Bytes(script.begin(), script.end()));
    ::chmod(tools.File("recoil2png").c_str(), 0755);
    TToolOptions options = NoTools();
    options.ToolsFolder = tools.Path();
    // Guards the first case. If a reader were registered for SPU, the file might no longer reach
    // RECOIL and the case would prove nothing.
    ASSERT_TRUE(ReadersFor("SPU").empty());
    // The colour tells who read the file. The 10003 zero bytes come out black, so the dispatcher
    // had its turn before the tool; the short Koala file comes out green, so a refusal by the
    // reader hands the file on. For the text file the colour is a mere filler.
    const struct {
        const char* name;
        std::string path;
        bool made;
        TColor colour;
    } cases[] = {
        {"a format only RECOIL reads", dir.Write("picture.spu", B("not ours")), true, kGreen},
        {"a file of RECOIL's list that the dispatcher reads", dir.Write("black.koa", Bytes(10003, 0)), true, 0xFF000000},
        {"a Koala file its reader refuses", dir.Write("short.koa", B("short")), true, kGreen},
        {"an extension outside RECOIL's list", dir.Write("notes.txt", B("hello")), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> jpeg;
        ASSERT_EQ(MakeThumb(c.path, jpeg, options), c.made);
        if (c.made) {
            const TColor middle = Decoded(jpeg).GetPixel(50, 40);
            EXPECT_TRUE(Near(middle, c.colour)) << std::hex << middle;
        }
    }
}

// Three outcomes are told apart: Whole, Foreign when the magic does not match and no record is
// read, and Damaged when a record is faulty. After a fault reading stops for good, because the
// next record's place is known just from the lengths before it: c.png is not reported although its
// record is sound.
TEST(ThumbCache, RecordsAreReadUpToTheFirstBadOne)
{
    const Bytes thumb = ThumbOf(kRed);
    // A sound JPEG, but 8 x 8 instead of thumbnail size, which is enough to make its record count
    // as a fault.
    const Bytes small = Jpeg(Halves(8, 8, kRed, kRed));
    const Bytes good = Record("a.png", thumb);
    const struct {
        const char* name;
        Bytes bytes;
        TThumbCacheKind kind;
        std::vector<std::string> names;
    } cases[] = {
        {"the magic alone", Cache({}), TThumbCacheKind::Whole, {}},
        {"two records", Cache({good, Record("b.png", thumb)}), TThumbCacheKind::Whole, {"a.png", "b.png"}},
        {"a name of length 0 is no fault", Cache({Record("", thumb)}), TThumbCacheKind::Whole, {""}},
        {"another magic", test::Concat({B("PelkViewerThumbnailz"), good}), TThumbCacheKind::Foreign, {}},
        {"shorter than the magic", B("PelkViewer"), TThumbCacheKind::Foreign, {}},
        {"the last record's data cut short", Cut(Cache({good, Record("b.png", thumb)}), 1), TThumbCacheKind::Damaged,
         {"a.png"}},
        {"a name length past the end", Cache({good, test::Le16({400}), B("b.png")}), TThumbCacheKind::Damaged, {"a.png"}},
        {"a lone byte after the last record", Cache({good, B("\x05")}), TThumbCacheKind::Damaged, {"a.png"}},
        {"a name without its data length", Cache({good, test::Le16({5}), B("b.png\x10")}), TThumbCacheKind::Damaged,
         {"a.png"}},
        {"data that is no JPEG, before a good record", Cache({good, Record("b.png", B("hello")), Record("c.png", thumb)}),
         TThumbCacheKind::Damaged, {"a.png"}},
        {"a JPEG of another size", Cache({good, Record("b.png", small)}), TThumbCacheKind::Damaged, {"a.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TParsed p = Parse(c.bytes);
        EXPECT_EQ(int(p.Kind), int(c.kind));
        EXPECT_EQ(p.Names, c.names);
    }
}

TEST(ThumbCache, AFolderWithoutPicturesGetsTheMagicAlone)
{
    test::TempDir dir;
    dir.Write("notes.txt", B("hello"));
    fs::create_directory(dir.File("sub"));
    const TVisit first = Visit(dir.Path());
    EXPECT_EQ(first.Report.Made, 0);
    // The one failure is notes.txt, which was tried and gave no picture. Folders are not tried and
    // do not count.
    EXPECT_EQ(first.Report.Failed, 1);
    EXPECT_TRUE(first.Report.CacheWritten);
    EXPECT_EQ(test::ReadAll(dir.File(kThumbCacheName)), Bytes(kThumbCacheMagic.begin(), kThumbCacheMagic.end()));
    // The cache itself is listed as a cache, and stays so.
    const TVisit second = Visit(dir.Path());
    EXPECT_EQ(Entry(second.List, kThumbCacheName).State, kThumbCache);
    EXPECT_EQ(Entry(second.List, "sub").State, kThumbFolder);
    EXPECT_EQ(Entry(second.List, "..").State, kThumbFolder);
    EXPECT_EQ(Entry(second.List, "notes.txt").State, kThumbFile);
    // Still one: the cache file that the first visit added is not tried as a picture.
    EXPECT_EQ(second.Report.Failed, 1);
}

TEST(ThumbCache, AWrittenCacheReadsBackByteForByte)
{
    test::TempDir dir;
    Old(dir.Write("a.png", Png(Halves(64, 48, kRed, kRed))));
    Old(dir.Write("b.jpg", Jpeg(Halves(640, 480, kBlue, kBlue))));
    Old(dir.Write("c.ppm", B("P6 1 1 255\n\x10\xC0\x20")));
    dir.Write("d.txt", B("no picture"));
    const TVisit first = Visit(dir.Path());
    EXPECT_EQ(first.Report.Made, 3);
    EXPECT_EQ(first.Report.Reused, 0);
    const Bytes written = test::ReadAll(dir.File(kThumbCacheName));
    // The bytes rebuilt from the list match the file, so a failed entry such as d.txt leaves no
    // trace in the cache.
    EXPECT_EQ(ThumbCacheBytes(first.List), written);
    EXPECT_EQ(Parse(written).Names, (std::vector<std::string>{"a.png", "b.jpg", "c.ppm"}));

    // This list gets its pictures from the cache alone, with no call to MakeThumbs. Turning it
    // back into the same bytes shows that reading loses nothing and keeps the order.
    std::vector<TThumb> fresh = ListThumbFolder(dir.Path());
    const TThumbCacheRead read = ReadThumbCache(dir.Path(), fresh);
    EXPECT_EQ(int(read.Kind), int(TThumbCacheKind::Whole));
    EXPECT_EQ(read.Taken, 3);
    for (const char* name : {"a.png", "b.jpg", "c.ppm"})
        EXPECT_EQ(Entry(fresh, name).Picture, Entry(first.List, name).Picture) << name;
    EXPECT_EQ(ThumbCacheBytes(fresh), written);

    const TVisit second = Visit(dir.Path());
    EXPECT_EQ(second.Report.Made, 0);
    EXPECT_EQ(second.Report.Reused, 3);
    // d.txt has no record that would remember its failure, so it is tried again on each visit.
    EXPECT_EQ(second.Report.Failed, 1);
    EXPECT_EQ(test::ReadAll(dir.File(kThumbCacheName)), written);
    EXPECT_TRUE(Near(Middle(Entry(second.List, "b.jpg")), kBlue));
}

TEST(ThumbCache, ARenamedFileIsMadeAgainUnderItsNewName)
{
    test::TempDir dir;
    dir.Write("a.png", Png(Halves(20, 20, kRed, kRed)));
    Visit(dir.Path());
    // A rename keeps the modification time, so the file's date cannot be the reason for the new
    // thumbnail; the record's name no longer matches. The old record must also vanish from the
    // rewritten cache.
    fs::rename(dir.File("a.png"), dir.File("b.png"));
    const TVisit second = Visit(dir.Path());
    EXPECT_EQ(second.Report.Made, 1);
    EXPECT_EQ(second.Report.Reused, 0);
    EXPECT_EQ(Parse(test::ReadAll(dir.File(kThumbCacheName))).Names, std::vector<std::string>{"b.png"});
}

TEST(ThumbCache, WithCachingOffTheCacheIsReadButNotRewritten)
{
    test::TempDir dir;
    Old(dir.Write("a.png", Png(Halves(20, 20, kRed, kRed))));
    const TVisit off = Visit(dir.Path(), false);
    EXPECT_EQ(off.Report.Made, 1);
    EXPECT_FALSE(fs::exists(dir.File(kThumbCacheName)));

    Visit(dir.Path());
    const Bytes cache = test::ReadAll(dir.File(kThumbCacheName));
    // Older than the cache, yet without a record there. It is made for this visit, while a.png is
    // still reused, and the unchanged cache bytes below show that it was not recorded.
    Old(dir.Write("b.png", Png(Halves(20, 20, kBlue, kBlue))));
    const TVisit second = Visit(dir.Path(), false);
    EXPECT_EQ(second.Report.Reused, 1);
    EXPECT_EQ(second.Report.Made, 1);
    EXPECT_FALSE(second.Report.CacheWritten);
    EXPECT_EQ(test::ReadAll(dir.File(kThumbCacheName)), cache);
}

TEST(ThumbCache, AFileChangedAfterTheCacheGetsANewThumbnail)
{
    test::TempDir dir;
    Old(dir.Write("a.png", Png(Halves(20, 20, kRed, kRed))));
    Old(dir.Write("same.png", Png(Halves(20, 20, kGreen, kGreen))));
    Visit(dir.Path());
    // The cache is dated 2000 s and a.png one nanosecond later. A comparison by whole seconds
    // would find them equal and show the old red picture; same.png, dated 1000 s, stays reusable.
    SetModified(dir.File(kThumbCacheName), {2000, 0});
    dir.Write("a.png", Png(Halves(20, 20, kBlue, kBlue)));
    SetModified(dir.File("a.png"), {2000, 1});
    const TVisit second = Visit(dir.Path());
    EXPECT_EQ(second.Report.Made, 1);
    EXPECT_EQ(second.Report.Reused, 1);
    EXPECT_TRUE(Near(Middle(Entry(second.List, "a.png")), kBlue));
    // The second visit replaced the cache, so a.png now has a current record and both pictures can
    // be taken without being made.
    std::vector<TThumb> third = ListThumbFolder(dir.Path());
    EXPECT_EQ(ReadThumbCache(dir.Path(), third).Taken, 2);
    EXPECT_TRUE(Near(Middle(Entry(third, "a.png")), kBlue));
}

TEST(ThumbCache, AFileChangedWhileTheFolderIsVisitedIsMadeAgainNextTime)
{
    test::TempDir dir;
    const std::string a = Old(dir.Write("a.png", Png(Halves(20, 20, kRed, kRed))));
    std::vector<TThumb> list = ListThumbFolder(dir.Path());
    // There is no cache yet, but the read also notes the time of the visit, which the later write
    // needs.
    const TThumbCacheRead visit = ReadThumbCache(dir.Path(), list);
    // The list holds ".." and a.png, with the file last, so back() is the picture's entry.
    std::vector<uint8_t>& picture = list.back().Picture;
    ASSERT_TRUE(MakeThumb(a, picture, NoTools()));
    list.back().State = kThumbWithPicture;
    // Changed after its thumbnail was made, before the cache was written.
    timespec during = visit.Visit;
    during.tv_nsec += 1;
    SetModified(a, during);
    std::string error;
    // The cache is dated by the start of the visit, not by the moment of writing. Dated by the
    // writing, it would look newer than the change made in between, and the old thumbnail would be
    // reused from then on.
    ASSERT_TRUE(WriteThumbCache(dir.Path(), list, visit.Visit, error)) << error;
    const timespec dated = Modified(dir.File(kThumbCacheName));
    EXPECT_EQ(dated.tv_sec, visit.Visit.tv_sec);
    EXPECT_EQ(dated.tv_nsec, visit.Visit.tv_nsec);
    std::vector<TThumb> next = ListThumbFolder(dir.Path());
    EXPECT_EQ(ReadThumbCache(dir.Path(), next).Taken, 0);
}

TEST(ThumbCache, ADamagedCacheIsReadUpToItsFaultAndRewritten)
{
    // The cache holds a red picture for a.png while the file itself is green, so the colour shows
    // where a thumbnail came from.
    const Bytes red = ThumbOf(kRed), blue = ThumbOf(kBlue);
    const Bytes a = Record("a.png", red), b = Record("b.png", blue);
    const struct {
        const char* name;
        Bytes cache;
        int reused;
    } cases[] = {
        {"a truncated last record", Cut(Cache({a, b}), 10), 1},
        {"a data length past the end", Cache({a, test::Le16({5}), B("b.png"), test::Le16({60000}), B("\xFF\xD8")}), 1},
        {"data that is no JPEG", Cache({a, Record("x.png", B("not a JPEG")), b}), 1},
        {"a JPEG larger than a thumbnail", Cache({a, Record("b.png", Jpeg(Halves(64, 64, kBlue, kBlue)))}), 1},
        {"a bad first record", Cache({Record("a.png", B("\xFF\xD8\xFF")), a, b}), 0},
        {"a sound cache", Cache({a, b}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Old(dir.Write("a.png", Png(Halves(20, 20, kGreen, kGreen))));
        Old(dir.Write("b.png", Png(Halves(20, 20, kBlue, kBlue))));
        dir.Write(kThumbCacheName, c.cache);
        const TVisit v = Visit(dir.Path());
        EXPECT_EQ(v.Report.Reused, c.reused);
        // The folder has two pictures, and what is not reused must be made: one good record before
        // the fault gives 1 and 1, a bad first record 0 and 2 although sound records follow it.
        EXPECT_EQ(v.Report.Made, 2 - c.reused);
        // What came from the cache is the cache's own picture: red, not the file's green.
        EXPECT_EQ(Near(Middle(Entry(v.List, "a.png")), kRed), c.reused > 0);
        const TParsed rewritten = Parse(test::ReadAll(dir.File(kThumbCacheName)));
        EXPECT_EQ(int(rewritten.Kind), int(TThumbCacheKind::Whole));
        // The rewritten cache is built from the folder's files, so x.png, which was just a record,
        // is gone.
        EXPECT_EQ(rewritten.Names, (std::vector<std::string>{"a.png", "b.png"}));
    }
}

TEST(ThumbCache, RecordsGoToFilesOfTheirNameOnly)
{
    test::TempDir dir;
    // Needs a file system that tells a.png from A.png; otherwise both names are one file.
    for (const char* f : {"a.png", "A.png", "b.png"})
        Old(dir.Write(f, Png(Halves(20, 20, kGreen, kGreen))));
    fs::create_directory(dir.File("sub"));
    // "B.PNG" has no file of its exact name, so b.png takes it; "a.png" is
    // a.png's, not A.png's. The cache and a folder take no record.
    dir.Write(kThumbCacheName, Cache({Record("a.png", ThumbOf(kRed)), Record("B.PNG", ThumbOf(kBlue)),
                                      Record(kThumbCacheName, ThumbOf(kRed)), Record("sub", ThumbOf(kRed)),
                                      Record("../a.png", ThumbOf(kRed))}));
    std::vector<TThumb> list = ListThumbFolder(dir.Path());
    // Two of five records are taken. "../a.png" is compared as a whole and does not reach a.png
    // through its last part.
    EXPECT_EQ(ReadThumbCache(dir.Path(), list).Taken, 2);
    EXPECT_TRUE(Near(Middle(Entry(list, "a.png")), kRed));
    EXPECT_TRUE(Near(Middle(Entry(list, "b.png")), kBlue));
    EXPECT_EQ(Entry(list, "A.png").State, kThumbFile);
    EXPECT_EQ(Entry(list, kThumbCacheName).State, kThumbCache);
    EXPECT_EQ(Entry(list, "sub").State, kThumbFolder);
}

TEST(ThumbCache, AFolderWhereTheCacheCannotBeWrittenStillGetsItsThumbnails)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> prepare;
        const char* skip; // why the case cannot run here, or null
    } cases[] = {
        {"the cache's name taken by a folder", [](const std::string& d) { fs::create_directory(d + "/Thumbs.tdb"); },
         nullptr},
        {"a folder without write permission", [](const std::string& d) { ::chmod(d.c_str(), 0555); },
         ::geteuid() == 0 ? "permissions do not stop root" : nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip) {
            // Printed and passed over with continue, because GTEST_SKIP would leave the test and
            // drop the cases that can still run.
            std::printf("skipped \"%s\": %s\n", c.name, c.skip);
            continue;
        }
        test::TempDir dir;
        dir.Write("a.png", Png(Halves(20, 20, kRed, kRed)));
        // Runs after a.png is written, since a folder without write permission would refuse the
        // file.
        c.prepare(dir.Path());
        const TVisit v = Visit(dir.Path());
        ::chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(v.Report.Made, 1);
        EXPECT_FALSE(v.Report.CacheWritten);
        EXPECT_FALSE(v.Report.CacheError.empty());
        EXPECT_TRUE(Near(Middle(Entry(v.List, "a.png")), kRed));
        for (const fs::directory_entry& e : fs::directory_iterator(dir.Path())) // no temporary file left
            EXPECT_TRUE(e.path().filename() == "a.png" || e.path().filename() == kThumbCacheName) << e.path();
    }
}

// Jobs for files that do not exist finish at once, with no thumbnail.
std::vector<TThumbJob> Missing(int count)
{
    std::vector<TThumbJob> jobs;
    for (int i = 0; i < count; ++i)
        jobs.push_back({i, "/nonexistent/" + std::to_string(i) + ".png"});
    return jobs;
}

TEST(ThumbWorkers, EveryJobIsReportedOnce)
{
    test::TempDir dir;
    std::vector<TThumbJob> jobs = Missing(40);
    // Real pictures at 0, 8, 16, 24 and 32, which makes the five pictures counted at the end. The
    // other 35 jobs are reported too, with an empty picture.
    for (int i = 0; i < 40; i += 8)
        jobs[size_t(i)].Path = dir.Write(std::to_string(i) + ".png", Png(Halves(30, 20, kRed, kBlue)));
    std::vector<int> seen(40);
    std::set<uint64_t> batches;
    int pictures = 0;
    // Four workers share these plain counters without a lock, so the test relies on callbacks
    // being run one at a time.
    TThumbWorkers workers(
        [&](uint64_t batch, int index, std::vector<uint8_t> picture) {
            ++seen[size_t(index)];
            batches.insert(batch);
            pictures += !picture.empty();
        },
        NoTools(), 4);
    const uint64_t batch = workers.Start(jobs);
    workers.Wait();
    EXPECT_EQ(seen, std::vector<int>(40, 1));
    EXPECT_EQ(batches, std::set<uint64_t>{batch});
    EXPECT_EQ(pictures, 5);
}

TEST(ThumbWorkers, PreferredJobsComeNext)
{
    // The callback for job 0 sets started and then blocks on go. That holds the single worker in
    // place while the test reorders the queue.
    std::promise<void> started, go;
    std::vector<int> order;
    TThumbWorkers workers(
        [&](uint64_t, int index, std::vector<uint8_t>) {
            order.push_back(index);
            if (index == 0) {
                started.set_value();
                go.get_future().wait();
            }
        },
        NoTools(), 1);
    workers.Start(Missing(6));
    // Without this wait Prefer could run before job 0 is taken, and 4 would come first.
    started.get_future().wait();
    const int preferred[] = {4, 2, 99}; // 99 is not queued
    workers.Prefer(preferred);
    // Six jobs less the one now in its callback. The unknown 99 adds nothing.
    EXPECT_EQ(workers.Queued(), 5u);
    go.set_value();
    workers.Wait();
    // The preferred jobs run in the order given, 4 then 2, and the rest keep their old order.
    EXPECT_EQ(order, (std::vector<int>{0, 4, 2, 1, 3, 5}));
}

TEST(ThumbWorkers, CancellingDropsWhatIsQueued)
{
    // Each callback cancels or starts anew from inside, on the worker's thread.
    const struct {
        const char* name;
        bool restart;
        std::vector<int> reported;
    } cases[] = {
        {"cancel", false, {0}},
        {"a new batch", true, {0, 100, 101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> reported;
        std::set<uint64_t> batches;
        // The callback needs the workers before they are constructed, so it goes through this
        // pointer. It is set before Start, and no callback can run earlier and find it null.
        TThumbWorkers* self = nullptr;
        TThumbWorkers workers(
            [&](uint64_t batch, int index, std::vector<uint8_t>) {
                reported.push_back(index);
                batches.insert(batch);
                if (index != 0)
                    return;
                if (c.restart)
                    self->Start({{100, "/nonexistent/a"}, {101, "/nonexistent/b"}});
                else
                    self->Cancel();
            },
            NoTools(), 1);
        self = &workers;
        workers.Start(Missing(20));
        workers.Wait();
        // The 19 jobs still queued behind job 0 are dropped in both cases. Wait also covers a
        // batch started from inside a callback, so 100 and 101 are in the list by now.
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(batches.size(), c.restart ? 2u : 1u);
        EXPECT_EQ(workers.Queued(), 0u);
    }
}

TEST(ThumbWorkers, NoCallbackRunsAfterCancelReturns)
{
    std::atomic<bool> cancelled{false}, late{false};
    std::atomic<int> reported{0};
    TThumbWorkers workers(
        [&](uint64_t, int, std::vector<uint8_t>) {
            if (cancelled)
                late = true;
            ++reported;
        },
        NoTools(), 4);
    workers.Start(Missing(20000));
    // Lets the run get well under way, so that Cancel meets busy workers and a long queue.
    while (reported < 100)
        std::this_thread::yield();
    workers.Cancel();
    // Set just after Cancel returns. A callback that began later would see it and set late, so
    // Cancel has to wait for callbacks already running as well as empty the queue.
    cancelled = true;
    workers.Wait();
    EXPECT_FALSE(late);
    EXPECT_LT(reported, 20000);
}

TEST(ThumbWorkers, CancellingStopsARunningTool)
{
    const struct {
        const char* name;
        bool destroy; // the workers go instead of cancelling
    } cases[] = {{"Cancel", false}, {"the workers destroyed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir, tools;
        // A RECOIL that takes half a minute, unless it is stopped.
        const std::string script = "#!/bin/sh\necho $$ > '" + dir.File("pid") + "'\nsleep 30\ntouch '" +
                                   dir.File("finished") + "'\n";
        test::WriteAll(tools.File("recoil2png"), Bytes(script.begin(), script.end()));
        ::chmod(tools.File("recoil2png").c_str(), 0755);
        TToolOptions options = NoTools();
        options.ToolsFolder = tools.Path();
        std::atomic<int> reported{0};
        // Held by pointer so that one case can destroy the workers while the tool is running.
        auto workers = std::make_unique<TThumbWorkers>([&](uint64_t, int, std::vector<uint8_t>) { ++reported; },
                                                       options, 1);
        workers->Start({{0, dir.Write("slow.spu", B("not ours"))}});
        // The shell creates the pid file before echo fills it, so existence alone is not enough;
        // the size shows that the number can be read.
        ASSERT_TRUE(test::WaitFor([&] { return fs::exists(dir.File("pid")) && fs::file_size(dir.File("pid")) > 0; }));
        if (c.destroy) {
            workers.reset();
        } else {
            workers->Cancel();
            workers->Wait();
        }
        EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("pid")); }));
        // The script touches this file after its sleep, so its absence shows that the tool was
        // stopped and did not run to its end.
        EXPECT_FALSE(fs::exists(dir.File("finished")));
        EXPECT_EQ(reported, 0);
    }
}

} // namespace
} // namespace pelk
