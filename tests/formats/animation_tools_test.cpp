// GIF and animated PNG files written by ImageMagick, ffmpeg and Pillow,
// every frame of them as an independent decoder shows it: ImageMagick's
// coalesce for GIF, ffmpeg's APNG decoder for animated PNG. Frames are
// checked playing forwards and again stepping backwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "formats/animation.h"
#include "formats/codec_png.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

// Debian's Python, where python3-pil installs Pillow.
constexpr const char* kPython = "/usr/bin/python3";

// Pillow's part: frames with transparent and half-transparent parts that
// move and change, written with the disposal and blend given per frame.
constexpr const char* kPillowScript = R"(import sys
from PIL import Image, ImageDraw
kind, name = sys.argv[1], sys.argv[2]
frames = []
for i in range(6):
    im = Image.new('RGBA', (40, 30), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([2 + 4 * i, 3, 14 + 4 * i, 12], fill=(200, 30 * i, 40, 255))
    d.ellipse([20 - 2 * i, 10 + i, 34 - 2 * i, 26], fill=(20, 180, 40 * i, 160 if kind == 'apng' else 255))
    if i % 2:
        d.rectangle([0, 22, 12, 29], fill=(250, 250, 0, 90 if kind == 'apng' else 255))
    frames.append(im)
durations = [100, 200, 300, 50, 120, 80]
if kind == 'gif':
    frames[0].save(name, save_all=True, append_images=frames[1:], duration=durations, disposal=[0, 1, 2, 3, 2, 1], loop=0)
elif kind == 'apng':
    frames[0].save(name, save_all=True, append_images=frames[1:], duration=durations, disposal=[0, 1, 2, 0, 2, 1],
                   blend=[0, 1, 1, 0, 1, 1], loop=0)
elif kind == 'palette':
    # One palette for every frame, index 0 transparent; Pillow cannot
    # dispose of a palette frame to the background.
    paletted = []
    for i in range(6):
        im = Image.new('P', (40, 30), 0)
        im.putpalette([0, 0, 0, 255, 0, 0, 0, 200, 0, 0, 0, 255, 250, 250, 0] + [9] * 753)
        d = ImageDraw.Draw(im)
        d.rectangle([2 + 4 * i, 3, 14 + 4 * i, 12], fill=1 + i % 3)
        d.ellipse([20 - 2 * i, 10 + i, 34 - 2 * i, 26], fill=4 if i % 2 else 0)
        paletted.append(im)
    paletted[0].save(name, save_all=True, append_images=paletted[1:], duration=durations, disposal=[0, 2, 2, 0, 2, 0],
                     blend=[0, 1, 1, 0, 1, 1], transparency=0, loop=0)
else:
    Image.new('RGBA', (40, 30), (255, 0, 255, 255)).save(name, save_all=True, append_images=frames, default_image=True,
                                                          duration=durations, blend=1, disposal=2)
)";

struct ToolCase {
    const char* name;
    const char* make;   // shell command writing file.gif or file.png in the scratch folder
    const char* needs;  // the program that makes it
    std::vector<int> delays = {}; // in milliseconds, when the maker was told them
};

// Transparent pixels are equal by their alpha alone: what colour a decoder
// leaves under alpha 0 is not seen.
void ExpectSameFrame(const TQBitmap& ours, const TQBitmap& theirs)
{
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    int64_t differing = 0;
    for (int y = 0; y < ours.Height; ++y)
        for (int x = 0; x < ours.Width; ++x) {
            const TColor a = ours.GetPixel(x, y), b = theirs.GetPixel(x, y);
            if (a != b && (AlphaOf(a) != 0 || AlphaOf(b) != 0) && differing++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << a << " vs " << b;
        }
    EXPECT_EQ(differing, 0);
}

class AnimationTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::HaveProgram("convert") || !test::HaveProgram("ffmpeg"))
            GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
        pillow_ = test::Run(std::string(kPython) + " -c 'import PIL' 2>/dev/null");
        test::WriteAll(dir_.File("frames.py"), test::Bytes(kPillowScript, kPillowScript + std::strlen(kPillowScript)));
    }

    // Makes each file, decodes its frames with the reference decoder into
    // ref-000.png onwards and compares every frame.
    void Check(std::initializer_list<ToolCase> cases, bool gif)
    {
        const std::string file = gif ? "file.gif" : "file.png";
        const std::string reference =
            gif ? "convert file.gif -coalesce PNG32:ref-%03d.png"
                : "ffmpeg -v error -f apng -i file.png -fps_mode passthrough -pix_fmt rgba -start_number 0 ref-%03d.png";
        for (const ToolCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (std::string(c.needs) == "pillow" ? !pillow_ : !test::HaveProgram(c.needs)) {
                std::printf("skipped: %s (no %s)\n", c.name, c.needs);
                continue;
            }
            const std::string cd = "cd " + dir_.Path() + " && rm -f ref-*.png " + file + " && ";
            ASSERT_TRUE(test::Run(cd + c.make + " >/dev/null 2>&1"));
            ASSERT_TRUE(test::Run("cd " + dir_.Path() + " && " + reference));
            std::vector<TQBitmap> frames;
            while (true) {
                char name[16];
                std::snprintf(name, sizeof name, "ref-%03d.png", int(frames.size()));
                if (!std::filesystem::exists(dir_.File(name)))
                    break;
                ASSERT_TRUE(DecodePNG(test::ReadAll(dir_.File(name)), frames.emplace_back()));
            }
            TAnimation animation;
            ASSERT_EQ(animation.Open(dir_.File(file)), kReadOk);
            ASSERT_EQ(animation.Kind(), gif ? TAnimation::GIF : TAnimation::APNG);
            ASSERT_EQ(animation.FrameCount(), int(frames.size()));
            for (int i = 0; i < animation.FrameCount(); ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                ASSERT_TRUE(i == 0 || animation.Next() == kReadOk);
                ExpectSameFrame(animation.Canvas(), frames[size_t(i)]);
                if (!c.delays.empty()) {
                    EXPECT_EQ(animation.Delay(i), c.delays[size_t(i)]);
                }
            }
            for (int i = animation.FrameCount() - 2; i >= 0; --i) {
                SCOPED_TRACE("back to frame " + std::to_string(i));
                ASSERT_EQ(animation.Previous(), kReadOk);
                ExpectSameFrame(animation.Canvas(), frames[size_t(i)]);
            }
        }
    }

    test::TempDir dir_;
    bool pillow_ = false;
};

TEST_F(AnimationTools, GifAgainstImageMagick)
{
    Check(
        {
            // Each disposal in turn, frames at offsets, a transparent one.
            {"ImageMagick, every disposal",
             "convert -delay 10 -dispose none -size 40x30 xc:skyblue -dispose background -page +5+5 -size 12x10 xc:red "
             "-delay 20 -dispose previous -page +20+8 -size 14x12 xc:yellow -dispose none -page +10+15 "
             "\\( -size 10x10 xc:none -fill green -draw 'circle 5,5 5,1' \\) -delay 30 -dispose background "
             "-page +0+0 \\( -size 16x16 xc:none -fill blue -draw 'rectangle 2,2 8,8' \\) -loop 0 file.gif",
             "convert", {100, 100, 200, 200, 300}},
            // Full frames that ImageMagick cuts to what changes, with
            // transparency for what stays.
            {"ImageMagick, optimized layers",
             "convert -size 48x36 xc:lightgrey \\( +clone -fill red -draw 'rectangle 5,5 15,15' \\) "
             "\\( +clone -fill blue -draw 'rectangle 20,10 30,25' \\) \\( -clone 0 -fill green -draw 'circle 24,18 24,8' \\) "
             "\\( -clone 1 -fill white -draw 'line 0,35 47,0' \\) -set delay 20 -layers Optimize file.gif",
             "convert", {200, 200, 200, 200, 200}},
            {"ffmpeg, offsets and transparency", "ffmpeg -f lavfi -i testsrc=size=64x48:rate=10:duration=1 file.gif",
             "ffmpeg"},
            {"Pillow, every disposal", "/usr/bin/python3 frames.py gif file.gif", "pillow", {100, 200, 300, 50, 120, 80}},
        },
        true);
}

TEST_F(AnimationTools, AnimatedPngAgainstFfmpeg)
{
    Check(
        {
            {"ffmpeg, opaque", "ffmpeg -f lavfi -i testsrc=size=48x32:rate=10:duration=0.8 -plays 0 -f apng file.png",
             "ffmpeg"},
            // Alpha that varies across the picture and over time.
            {"ffmpeg, partial alpha",
             "ffmpeg -f lavfi -i testsrc2=size=48x32:rate=10:duration=0.8 -vf "
             "\"format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='clip(X*5+40*sin(N+Y/4),0,255)'\" "
             "-plays 0 -f apng file.png",
             "ffmpeg"},
            {"Pillow, every dispose and blend op", "/usr/bin/python3 frames.py apng file.png", "pillow",
             {100, 200, 300, 50, 120, 80}},
            {"Pillow, a palette with a transparent index", "/usr/bin/python3 frames.py palette file.png", "pillow",
             {100, 200, 300, 50, 120, 80}},
            {"Pillow, a default image before the animation", "/usr/bin/python3 frames.py default file.png", "pillow",
             {100, 200, 300, 50, 120, 80}},
        },
        false);
}

} // namespace
} // namespace pelk
