#include <gtest/gtest.h>

#include <cstdlib>

#include "operations/geometry.h"
#include "operations/operation_table.h"
#include "operations/resample.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

using TOperation = void (*)(TQBitmap&);

TQBitmap Applied(const TQBitmap& picture, std::initializer_list<TOperation> steps)
{
    TQBitmap image = picture;
    for (TOperation step : steps)
        step(image);
    return image;
}

// Every channel of a and b within one level.
void ExpectNear(const TQBitmap& a, const TQBitmap& b)
{
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    for (int64_t i = 0; i < a.PixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            ASSERT_LE(std::abs(int((a.Data()[i] >> shift) & 0xFF) - int((b.Data()[i] >> shift) & 0xFF)), 1)
                << "pixel " << i << std::hex << ": " << a.Data()[i] << " against " << b.Data()[i];
}

TEST(Geometry, TurnsAndFlipsComeBackExactly)
{
    const TQBitmap ramp = Ramp(7, 4, true);
    const struct {
        const char* name;
        std::initializer_list<TOperation> steps;
    } cases[] = {
        {"four left turns", {RotateLeft, RotateLeft, RotateLeft, RotateLeft}},
        {"four right turns", {RotateRight, RotateRight, RotateRight, RotateRight}},
        {"left then right", {RotateLeft, RotateRight}},
        {"two half turns", {Rotate180, Rotate180}},
        {"two horizontal flips", {FlipHorizontal, FlipHorizontal}},
        {"two vertical flips", {FlipVertical, FlipVertical}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSamePixels(Applied(ramp, c.steps), ramp);
    }
    ExpectSamePixels(Applied(ramp, {Rotate180}), Applied(ramp, {FlipHorizontal, FlipVertical}));
    ExpectSamePixels(Applied(ramp, {RotateLeft, RotateLeft}), Applied(ramp, {Rotate180}));
    // Large enough for several 64-pixel squares and threads.
    const TQBitmap large = Ramp(300, 130);
    ExpectSamePixels(Applied(large, {RotateRight, RotateRight, RotateRight, RotateRight}), large);
}

TEST(Geometry, SmallPicturesByHand)
{
    // a b c
    // d e f
    const TColor a = 0x01000001, b = 0x02000002, c = 0x03000003, d = 0x04000004, e = 0x05000005, f = 0x06000006;
    const TQBitmap picture = Picture(3, 2, {a, b, c, d, e, f});
    const struct {
        const char* name;
        TOperation operation;
        int width, height;
        std::vector<TColor> pixels;
    } cases[] = {
        {"RotateLeft", RotateLeft, 2, 3, {c, f, b, e, a, d}},
        {"RotateRight", RotateRight, 2, 3, {d, a, e, b, f, c}},
        {"Rotate180", Rotate180, 3, 2, {f, e, d, c, b, a}},
        {"FlipHorizontal", FlipHorizontal, 3, 2, {c, b, a, f, e, d}},
        {"FlipVertical", FlipVertical, 3, 2, {d, e, f, a, b, c}},
        {"Mirror", Mirror, 6, 2, {a, b, c, c, b, a, d, e, f, f, e, d}},
        {"Kaleidoscope", Kaleidoscope, 6, 4, {a, b, c, c, b, a, d, e, f, f, e, d, d, e, f, f, e, d, a, b, c, c, b, a}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const TQBitmap out = Applied(picture, {k.operation});
        EXPECT_EQ(out.Width, k.width);
        EXPECT_EQ(out.Height, k.height);
        EXPECT_EQ(Pixels(out), k.pixels);
    }
}

TEST(Geometry, KaleidoscopeOfQuadrants)
{
    // Four quadrants of a 4 x 2 picture: left half red, right half blue,
    // bottom row darker.
    const TColor r = 0xFFFF0000, b = 0xFF0000FF, rd = 0xFF800000, bd = 0xFF000080;
    const TQBitmap out = Applied(Picture(4, 2, {r, r, b, b, rd, rd, bd, bd}), {Kaleidoscope});
    EXPECT_EQ(Pixels(out), (std::vector<TColor> {r, r, b, b, b, b, r, r,         //
                                                 rd, rd, bd, bd, bd, bd, rd, rd, //
                                                 rd, rd, bd, bd, bd, bd, rd, rd, //
                                                 r, r, b, b, b, b, r, r}));
    EXPECT_EQ(Pixels(Applied(Flat(1, 1, r), {Kaleidoscope})), std::vector<TColor>(4, r));
}

TEST(Geometry, FreeRotation)
{
    // Alpha from 16 up, so that no colour hides under a transparent pixel.
    TQBitmap square = Ramp(9, 9, true);
    for (int64_t i = 0; i < square.PixelCount(); ++i)
        square.Data()[i] |= 0x10000000u;
    for (TRotateSampling sampling : {TRotateSampling::Smooth, TRotateSampling::Nearest}) {
        SCOPED_TRACE(int(sampling));
        auto turned = [&](double degrees) {
            TQBitmap image = square;
            RotateAnyDegree(image, degrees, sampling);
            return image;
        };
        ExpectNear(turned(90), Applied(square, {RotateLeft}));
        ExpectNear(turned(-90), Applied(square, {RotateRight}));
        ExpectNear(turned(180), Applied(square, {Rotate180}));
        ExpectNear(turned(360), square);
        ExpectSamePixels(turned(0), square);
    }

    // A non-square picture keeps its size; the corners it leaves are
    // transparent black, the centre stays.
    TQBitmap wide = Flat(8, 2, 0xFF336699);
    RotateAnyDegree(wide, 90);
    EXPECT_EQ(wide.Width, 8);
    EXPECT_EQ(wide.Height, 2);
    EXPECT_EQ(wide.GetPixel(0, 0), 0u);
    EXPECT_EQ(wide.GetPixel(7, 1), 0u);
    EXPECT_EQ(wide.GetPixel(3, 0), 0xFF336699u);

    // Half way between an opaque and a transparent pixel the colour stays
    // and only alpha falls: the hidden colour does not show.
    TQBitmap pair = Picture(2, 1, {0xFFFF0000, 0x0000FF00});
    RotateAnyDegree(pair, 45);
    for (TColor c : Pixels(pair)) {
        if (AlphaOf(c) > 0) {
            EXPECT_EQ(c & 0xFFFFFF, 0xFF0000u) << std::hex << c;
        }
    }
}

TEST(Geometry, ResizeKernelsByName)
{
    const std::vector<std::string> names = KernelNames();
    EXPECT_EQ(names, (std::vector<std::string> {"Nearest Neighbor", "Cubic", "Mitchell", "Hermite", "Spline",
                                                "Blackman", "Hann", "Hamming", "Lanczos"}));
    // Every name reaches a kernel of its own; the two-fold enlargement of a
    // step tells them apart.
    const TQBitmap step = Picture(4, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF});
    std::vector<std::vector<TColor>> results;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TQBitmap image = step;
        ResizeImage(image, 8, name, 1);
        ASSERT_EQ(image.Width, 8);
        for (const auto& other : results)
            EXPECT_NE(Pixels(image), other);
        results.push_back(Pixels(image));
    }
    TQBitmap image = step;
    ResizeImage(image, 8, "no such kernel", 1);
    EXPECT_EQ(Pixels(image), results.back()) << "Lanczos";
    ResizeImage(image, 0, "Lanczos", 5);
    EXPECT_EQ(image.PixelCount(), 0);

    // Sizes past the pixel cap raise before anything changes.
    image = step;
    EXPECT_THROW(ResizeImage(image, kMaxSizeField, "Lanczos", kMaxSizeField * 2), EImageTooLarge);
    EXPECT_THROW(ResizeCanvas(image, kMaxSizeField, "C", kMaxSizeField * 2), EImageTooLarge);
    EXPECT_EQ(Pixels(image), Pixels(step));

    // The dialog's row: width, kernel name, height.
    image = step;
    FindOperation(-1)(image, {2, "Nearest Neighbor", 3});
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                   0xFFFFFFFF}));
}

TEST(Geometry, CanvasAnchors)
{
    const TColor a = 0x10000001, b = 0x20000002, c = 0x30000003, d = 0x40000004, W = 0xFFFFFFFF;
    const TQBitmap picture = Picture(2, 2, {a, b, c, d});
    const struct {
        const char* anchor;
        int x, y; // where the picture lands in the 4 x 4 canvas
    } cases[] = {
        {"TL", 0, 0}, {"T", 1, 0}, {"TR", 2, 0}, {"L", 0, 1}, {"C", 1, 1},
        {"R", 2, 1},  {"BL", 0, 2}, {"B", 1, 2}, {"BR", 2, 2}, {"elsewhere", 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.anchor);
        TQBitmap image = picture;
        ResizeCanvas(image, 4, k.anchor, 4);
        std::vector<TColor> want(16, W);
        want[size_t(k.y * 4 + k.x)] = a, want[size_t(k.y * 4 + k.x + 1)] = b;
        want[size_t(k.y * 4 + k.x + 4)] = c, want[size_t(k.y * 4 + k.x + 5)] = d;
        EXPECT_EQ(Pixels(image), want);
    }
    EXPECT_EQ(AnchorNames(), (std::vector<std::string> {"TL", "T", "TR", "L", "C", "R", "BL", "B", "BR"}));

    // Smaller canvases crop around the anchor; -1 div 2 is 0.
    const TQBitmap ramp = Ramp(10, 10);
    TQBitmap image = ramp;
    ResizeCanvas(image, 5, "BR", 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(image.GetPixel(x, y), ramp.GetPixel(x + 5, y + 5));
    image = ramp;
    ResizeCanvas(image, 9, "C", 9);
    EXPECT_EQ(image.GetPixel(0, 0), ramp.GetPixel(0, 0));
    EXPECT_EQ(image.GetPixel(8, 8), ramp.GetPixel(8, 8));
    // The row passes width, anchor, height; the fill is opaque white.
    image = picture;
    FindOperation(79)(image, {3, "TL", 2});
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {a, b, W, c, d, W}));
    image = picture;
    ResizeCanvas(image, 3, "R", 1, 0x00123456);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {0xFF123456, a, b}));
}

TEST(Geometry, ResizeDialogArithmetic)
{
    using U = TSizeUnit;
    const struct {
        int edited;
        TSizeUnit unit;
        int editedSide, otherSide;
        std::optional<int> other;
    } aspect[] = {
        {320, U::Pixels, 640, 480, 240}, // width 320 of 640 x 480
        {240, U::Pixels, 480, 640, 320}, // height 240 of the same
        {2, U::Pixels, 3, 2, 1},         // 1.33
        {2, U::Pixels, 4, 1, 0},         // 0.5 goes to the even 0
        {2, U::Pixels, 4, 3, 2},         // 1.5 goes to the even 2
        {75, U::Percent, 640, 480, 75},
        {0, U::Pixels, 640, 480, std::nullopt},   // the other field keeps its value
        {100, U::Pixels, 0, 480, std::nullopt},   // nothing to keep the aspect of
        {16000, U::Pixels, 1, 16000, kMaxSizeField},
    };
    for (const auto& k : aspect)
        EXPECT_EQ(KeepAspect(k.edited, k.unit, k.editedSide, k.otherSide), k.other)
            << k.edited << " of " << k.editedSide << " x " << k.otherSide;

    EXPECT_EQ(PixelSize(50, U::Percent, 101), 50); // 50.5 goes to the even 50
    EXPECT_EQ(PixelSize(150, U::Percent, 3), 4);   // 4.5 likewise
    EXPECT_EQ(PixelSize(150, U::Percent, 5), 8);   // 7.5 to 8
    EXPECT_EQ(PixelSize(123, U::Pixels, 5), 123);
}

} // namespace
} // namespace pelk
