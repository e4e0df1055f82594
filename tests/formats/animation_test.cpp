// Animated GIF and PNG files built byte by byte (tests/animation_fixtures.h):
// delays, composition of the disposal and blend operations, stepping
// backwards, damaged and cut files, and what the opening chain makes of them.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <zlib.h>

#include "formats/animation.h"
#include "formats/open_chain.h"
#include "formats/result_codes.h"
#include "tests/animation_fixtures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::Apng;
using test::Bytes;
using test::Gif;
using test::GifFile;
using test::GifFrame;
using test::PngFrame;

constexpr TColor White = 0xFFFFFFFF, Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Clear = 0;

// ---- Checks -------------------------------------------------------------

TAnimation& Opened(TAnimation& animation, const Bytes& bytes)
{
    EXPECT_EQ(animation.OpenBytes(bytes), kReadOk);
    return animation;
}

// Every pixel of the canvas: inside the rectangle [x0, x1) x [y0, y1) one
// colour, outside it another.
void ExpectRegion(const TQBitmap& canvas, int x0, int y0, int x1, int y1, TColor inside, TColor outside)
{
    int64_t differing = 0;
    for (int y = 0; y < canvas.Height; ++y)
        for (int x = 0; x < canvas.Width; ++x) {
            const TColor want = x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside;
            if (canvas.GetPixel(x, y) != want && differing++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << canvas.GetPixel(x, y) << " not " << want;
        }
    EXPECT_EQ(differing, 0);
}

uint32_t Checksum(const TQBitmap& b)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.Data()), uInt(b.PixelCount() * 4)));
}

TEST(Animation, DelaysInMilliseconds)
{
    struct {
        uint16_t num, den;
        int ms;
    } png[] = {
        {1, 10, 100}, {5, 0, 50}, // a denominator of 0 means hundredths
        {1, 3, 333},  {2, 3, 667}, {3, 2000, 2}, {5, 2000, 2}, // halves go to the even neighbour
        {0, 10, 100}, // no delay at all plays as 100 ms
    };
    std::vector<PngFrame> frames;
    for (const auto& c : png)
        frames.push_back({0, 0, 2, 2, Red, 0, 0, c.num, c.den});
    TAnimation apng;
    Opened(apng, Apng(2, 2, frames));
    ASSERT_EQ(apng.FrameCount(), int(std::size(png)));
    for (int i = 0; i < apng.FrameCount(); ++i)
        EXPECT_EQ(apng.Delay(i), png[i].ms) << png[i].num << "/" << png[i].den;

    // GIF delays are hundredths; 0, and a frame without a graphic control
    // extension, play as 100 ms.
    TAnimation gif;
    Opened(gif, Gif(2, 2,
                    {{0, 0, 2, 2, 1, 10}, {0, 0, 2, 2, 2, 20}, {0, 0, 2, 2, 3, 30}, {0, 0, 2, 2, 1, 0},
                     {0, 0, 2, 2, 2, -1}})
                    .bytes);
    ASSERT_EQ(gif.FrameCount(), 5);
    const int expected[] = {100, 200, 300, 100, 100};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gif.Delay(i), expected[i]) << "frame " << i;
}

TEST(Animation, PlaysEachFrameForItsDelayAndLoops)
{
    TAnimation gif;
    Opened(gif, Gif(2, 2, {{0, 0, 2, 2, 1, 10}, {0, 0, 2, 2, 2, 20}, {0, 0, 2, 2, 3, 30}}).bytes);
    const struct {
        int frame, delay;
        TColor colour;
    } shown[] = {{0, 100, Red}, {1, 200, Green}, {2, 300, Blue}, {0, 100, Red}, {1, 200, Green}};
    for (size_t i = 0; i < std::size(shown); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(i == 0 || gif.Next() == kReadOk);
        EXPECT_EQ(gif.FrameIndex(), shown[i].frame);
        EXPECT_EQ(gif.Delay(gif.FrameIndex()), shown[i].delay);
        EXPECT_EQ(gif.Canvas().GetPixel(1, 1), shown[i].colour);
    }
    // Backwards from frame 1 wraps from frame 0 to the last.
    const int back[] = {0, 2, 1, 0};
    for (int frame : back) {
        ASSERT_EQ(gif.Previous(), kReadOk);
        EXPECT_EQ(gif.FrameIndex(), frame);
    }
}

TEST(Animation, DefaultImageBeforeTheFirstFrameControlIsNeverShown)
{
    TAnimation apng;
    Opened(apng, Apng(8, 6, {{0, 0, 8, 6, Green}, {2, 2, 3, 3, Blue, 0, 1}}, Red));
    ASSERT_EQ(apng.FrameCount(), 2);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(step == 0 || apng.Next() == kReadOk);
        if (apng.FrameIndex() == 0)
            ExpectRegion(apng.Canvas(), 0, 0, 0, 0, Green, Green);
        else
            ExpectRegion(apng.Canvas(), 2, 2, 5, 5, Blue, Green);
    }
}

// Frame 0 white over the whole canvas, frame 1 red on (10, 10)-(30, 30)
// with the disposal under test, frame 2 a transparent pixel drawn over,
// which shows what the disposal left.
TEST(Animation, DisposalOfTheFramesRegion)
{
    const struct {
        const char* name;
        Bytes file;
        TColor region; // in frame 1's region at frame 2
    } cases[] = {
        {"APNG dispose 0 leaves it",
         Apng(40, 40, {{0, 0, 40, 40, White}, {10, 10, 20, 20, Red, 0}, {0, 0, 1, 1, Clear, 0, 1}}), Red},
        {"APNG dispose 1 clears it",
         Apng(40, 40, {{0, 0, 40, 40, White}, {10, 10, 20, 20, Red, 1}, {0, 0, 1, 1, Clear, 0, 1}}), Clear},
        {"APNG dispose 2 restores it",
         Apng(40, 40, {{0, 0, 40, 40, White}, {10, 10, 20, 20, Red, 2}, {0, 0, 1, 1, Clear, 0, 1}}), White},
        {"GIF disposal 1 leaves it", Gif(40, 40, {{0, 0, 40, 40, 0}, {10, 10, 20, 20, 1, 10, 1}, {0, 0, 1, 1, 0, 10, 0, 0}}).bytes,
         Red},
        {"GIF disposal 2 clears it", Gif(40, 40, {{0, 0, 40, 40, 0}, {10, 10, 20, 20, 1, 10, 2}, {0, 0, 1, 1, 0, 10, 0, 0}}).bytes,
         Clear},
        {"GIF disposal 3 restores it",
         Gif(40, 40, {{0, 0, 40, 40, 0}, {10, 10, 20, 20, 1, 10, 3}, {0, 0, 1, 1, 0, 10, 0, 0}}).bytes, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAnimation animation;
        Opened(animation, c.file);
        ASSERT_EQ(animation.Next(), kReadOk);
        ExpectRegion(animation.Canvas(), 10, 10, 30, 30, Red, White);
        ASSERT_EQ(animation.Next(), kReadOk);
        ExpectRegion(animation.Canvas(), 10, 10, 30, 30, c.region, White);
    }
}

TEST(Animation, FirstFrameDisposedToPreviousLeavesAnEmptyCanvas)
{
    for (const Bytes& file : {Apng(4, 4, {{0, 0, 4, 4, Red, 2}, {1, 1, 1, 1, Blue, 0, 1}}),
                              Gif(4, 4, {{0, 0, 4, 4, 1, 10, 3}, {1, 1, 1, 1, 3}}).bytes}) {
        TAnimation animation;
        Opened(animation, file);
        ASSERT_EQ(animation.Next(), kReadOk);
        ExpectRegion(animation.Canvas(), 1, 1, 2, 2, Blue, Clear);
    }
}

TEST(Animation, BlendOperations)
{
    // Straight alpha composited in 8-bit steps, as ffmpeg's APNG decoder does.
    const struct {
        TColor source, backdrop, result;
    } over[] = {
        {0x800000FF, Red, 0xFF7F0080},        // half blue over opaque red
        {0x800000FF, 0x80FF0000, 0xC05400AA}, // over half red: alpha 192
        {0x000000FF, Red, Red},               // nothing drawn
        {Blue, 0x80FF0000, Blue},             // opaque replaces
        {0x400000FF, Clear, 0x400000FF},      // over nothing keeps the source
    };
    for (const auto& c : over)
        EXPECT_EQ(BlendOver(c.source, c.backdrop), c.result) << std::hex << c.source << " over " << c.backdrop;

    // Through files: frame 1 half blue over opaque red, blended or copied.
    const struct {
        uint8_t blend;
        TColor result;
    } files[] = {{1, 0xFF7F0080}, {0, 0x800000FF}};
    for (const auto& c : files) {
        TAnimation apng;
        Opened(apng, Apng(3, 3, {{0, 0, 3, 3, Red}, {1, 1, 1, 1, 0x800000FF, 0, c.blend}}));
        ASSERT_EQ(apng.Next(), kReadOk);
        ExpectRegion(apng.Canvas(), 1, 1, 2, 2, c.result, Red);
    }
}

TEST(Animation, SteppingBackwardsShowsThePictureAtEachFrame)
{
    // A canvas of 16 MiB keeps only a few key canvases, so that stepping
    // back recomposes from one of them; small frames move about it with
    // every disposal.
    std::vector<GifFrame> frames;
    for (int i = 0; i < 14; ++i)
        frames.push_back({(i * 37) % 2000, (i * 53) % 2000, 40, 30, i % 4, 5, i % 4, i % 3 == 0 ? 0 : -1});
    const Bytes file = Gif(2048, 2048, frames).bytes;
    TAnimation animation;
    Opened(animation, file);
    std::vector<uint32_t> forwards;
    for (int i = 0; i < animation.FrameCount(); ++i) {
        ASSERT_TRUE(i == 0 || animation.Next() == kReadOk);
        forwards.push_back(Checksum(animation.Canvas()));
    }
    for (int i = animation.FrameCount() - 2; i >= 0; --i) {
        ASSERT_EQ(animation.Previous(), kReadOk);
        EXPECT_EQ(Checksum(animation.Canvas()), forwards[size_t(i)]) << "back to frame " << i;
    }
    for (int frame : {9, 3, 13, 12, 0, 7}) {
        ASSERT_EQ(animation.ShowFrame(frame), kReadOk);
        EXPECT_EQ(Checksum(animation.Canvas()), forwards[size_t(frame)]) << "frame " << frame;
    }
}

TEST(Animation, DamagedAndCutFiles)
{
    const std::vector<GifFrame> three = {{0, 0, 4, 4, 1}, {1, 1, 2, 2, 2}, {0, 0, 4, 4, 3}};
    const GifFile gif = Gif(4, 4, three);
    // The image data begins after the separator, the descriptor and the
    // LZW code size: its first block's length, then codes.
    auto badCodes = [&gif](size_t image) {
        Bytes b = gif.bytes;
        b[gif.images[image] + 12] = b[gif.images[image] + 13] = 0xFF; // a code beyond the table
        return b;
    };
    const Bytes apng = Apng(4, 4, {{0, 0, 4, 4, Red}, {1, 1, 2, 2, Green}, {0, 0, 4, 4, Blue}});
    // The nth chunk of a type with a byte of it (counted from its data)
    // changed, its CRC left or made right again.
    auto patched = [&apng](const char* type, int nth, int offset, uint8_t value, bool fixCrc = false) {
        Bytes b = apng;
        for (size_t p = 8, seen = 0; p + 8 <= b.size(); p += 12 + (b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3])) {
            const size_t length = b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3];
            if (std::memcmp(&b[p + 4], type, 4) != 0 || int(seen++) != nth)
                continue;
            b[size_t(int64_t(p) + 8 + offset)] ^= value;
            if (fixCrc) {
                const uint32_t crc = uint32_t(crc32(0, &b[p + 4], uInt(length + 4)));
                for (int i = 0; i < 4; ++i)
                    b[p + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
            }
            break;
        }
        return b;
    };
    const struct {
        const char* name;
        Bytes file;
        int open;   // Open's result
        int frames; // then the frame count
        int failing = -1; // the frame whose step fails
    } cases[] = {
        {"GIF whose frame 1 has codes beyond its table", badCodes(1), kReadOk, 3, 1},
        {"GIF whose frame 0 has codes beyond its table", badCodes(0), kUnreadable, 0},
        {"GIF cut inside its last image", Bytes(gif.bytes.begin(), gif.bytes.begin() + long(gif.images[2] + 14)), kReadOk,
         2},
        {"GIF without its trailer", Bytes(gif.bytes.begin(), gif.bytes.end() - 1), kReadOk, 3},
        {"GIF of no image", Bytes(gif.bytes.begin(), gif.bytes.begin() + long(gif.images[0])), kUnreadable, 0},
        {"APNG with a wrong CRC on frame 1's data", patched("fdAT", 0, 6, 0x01), kReadOk, 3, 1},
        {"APNG whose frame 2's data is no zlib stream", patched("fdAT", 1, 4, 0xFF, true), kReadOk, 3, 2},
        {"APNG with a wrong CRC on a frame control", patched("fcTL", 1, 8, 0x01), kUnreadable, 0},
        {"APNG cut inside its last frame", Bytes(apng.begin(), apng.end() - 20), kReadOk, 2},
        {"APNG without IEND", Bytes(apng.begin(), apng.end() - 12), kReadOk, 2},
        {"PNG without acTL", patched("acTL", 0, -1, 0x20), kUnreadable, 0}, // renamed acTl, a chunk of no meaning
        {"nothing", {}, kUnreadable, 0},
        {"GIF claiming a screen of 65535 x 65535",
         [&] {
             Bytes b = gif.bytes;
             b[6] = b[7] = b[8] = b[9] = 0xFF;
             return b;
         }(),
         kUnreadable, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAnimation animation;
        ASSERT_EQ(animation.OpenBytes(c.file), c.open);
        if (c.open != kReadOk)
            continue;
        ASSERT_EQ(animation.FrameCount(), c.frames);
        for (int i = 1; i < c.frames; ++i) {
            const int code = animation.Next();
            EXPECT_EQ(code, i == c.failing ? kUnreadable : kReadOk) << "frame " << i;
            if (code != kReadOk) {
                EXPECT_EQ(animation.FrameIndex(), -1);
                // The next step starts again at frame 0.
                ASSERT_EQ(animation.Next(), kReadOk);
                EXPECT_EQ(animation.FrameIndex(), 0);
                break;
            }
        }
    }
}

TEST(Animation, OpeningChainPlaysGifAndApngFiles)
{
    test::TempDir dir;
    const Bytes apng = Apng(8, 6, {{0, 0, 8, 6, Green}, {2, 2, 3, 3, Blue}}, Red);
    const Bytes damaged = [] {
        GifFile g = Gif(4, 4, {{0, 0, 4, 4, 1}, {0, 0, 4, 4, 2}});
        g.bytes[g.images[1] + 12] = g.bytes[g.images[1] + 13] = 0xFF;
        return g.bytes;
    }();
    const struct {
        const char* name;
        Bytes bytes;
        bool plays;
        TColor shown; // at (0, 0)
    } cases[] = {
        {"two.gif", Gif(4, 4, {{0, 0, 4, 4, 1}, {0, 0, 4, 4, 2}}).bytes, true, Red},
        {"one.gif", Gif(4, 4, {{0, 0, 4, 4, 3}}).bytes, false, Blue},
        {"anim.apng", apng, true, Green},
        // Only the format word "APNG" plays: a .png shows its default image.
        {"anim.png", apng, false, Red},
        {"one.apng", Apng(4, 4, {{0, 0, 4, 4, Blue}}, Red), false, Blue},
        {"damaged.gif", damaged, true, Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.bytes);
        const TOpenResult r = OpenImageFile(path);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Image.GetPixel(0, 0), c.shown);
        ASSERT_EQ(r.Animation != nullptr, c.plays);
        if (!c.plays)
            continue;
        EXPECT_EQ(r.Animation->FrameIndex(), 0);
        const int code = r.Animation->Next();
        // A frame found damaged while playing reads as the opening chain's message.
        if (std::string(c.name) == "damaged.gif")
            EXPECT_EQ(MessageForCode(code, path), "Image \"damaged.gif\" can't be opened");
        else
            EXPECT_EQ(code, kReadOk);
    }
}

} // namespace
} // namespace pelk
