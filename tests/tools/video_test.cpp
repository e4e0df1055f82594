// GIF, AVI and frame conversions, checked with files ImageMagick makes and
// with ffprobe's reading of the AVI files written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "formats/animation.h"
#include "formats/codec_gif.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"
#include "tools/avi_video.h"
#include "tools/video_conversions.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// What a command of the test's own making prints.
std::string Output(const std::string& command)
{
    // A command whose pipe can't be opened gives an empty string, and the exit status is not
    // looked at, so callers judge by the text alone.
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // The loop ends when fread returns 0. The bytes are appended by count, so the buffer needs
        // no terminating zero.
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// The tests that call this skip themselves when either program is missing, so a machine without
// them reports a skip and not a failure.
bool HaveTools() { return test::HaveProgram("convert") && test::HaveProgram("ffprobe"); }

// The AVI as ffprobe counts it: "frames rate", e.g. "10 10/1".
std::string Probe(const std::string& avi)
{
    // With -count_frames ffprobe reads the stream through and counts, so the number doesn't rest
    // on what the AVI's header claims.
    std::string out = Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                             "stream=nb_read_frames,r_frame_rate -of csv=p=0 '" +
                             avi + "'");
    // csv gives "10/1,10"
    const size_t comma = out.find(',');
    // Without a comma there is no such pair; the raw output is returned so that the failing
    // comparison shows it.
    if (comma == std::string::npos)
        return out;
    // The count comes last on the line and carries the line end, which is cut off before the two
    // fields change places: "10/1,10" and a newline become "10 10/1".
    std::string frames = out.substr(comma + 1);
    while (!frames.empty() && (frames.back() == '\n' || frames.back() == '\r'))
        frames.pop_back();
    return frames + " " + out.substr(0, comma);
}

// One played frame: the whole screen as it looks at that moment, not just the part the GIF stores
// for it.
struct TFrame {
    TQBitmap Picture;
    int Delay; // hundredths of a second
};

// The frames as the viewer plays them.
std::vector<TFrame> FramesOf(const std::string& gif)
{
    // A file that can't be opened gives an empty list, and a frame that can't be read ends the
    // list with those before it. The tests therefore check the size before they index the result.
    TAnimation animation;
    std::vector<TFrame> out;
    if (animation.Open(gif) != kReadOk)
        return out;
    for (int k = 0; k < animation.FrameCount(); ++k) {
        // Open already leaves frame 0 on the canvas, so Next is called from the second frame on;
        // calling it for k = 0 would skip the first picture.
        if (k > 0 && animation.Next() != kReadOk)
            break;
        // Delay counts in milliseconds, TFrame in hundredths of a second: 200 becomes 20.
        out.push_back({animation.Canvas(), animation.Delay(k) / 10});
    }
    return out;
}

// The channels' differences on average within tolerance; none at all for
// a tolerance of 0.
void ExpectNear(const TQBitmap& ours, const TQBitmap& theirs, double tolerance)
{
    // Unequal sizes must stop the comparison here, as the loops below use our size to read both
    // pictures. ASSERT leaves just this function; the calling test goes on.
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    int64_t sum = 0;
    for (int y = 0; y < ours.Height; ++y)
        for (int x = 0; x < ours.Width; ++x) {
            // The four bytes of a colour are compared one by one, alpha included, so a difference
            // in opacity counts like one in red.
            const TColor a = ours.GetPixel(x, y), b = theirs.GetPixel(x, y);
            for (int shift : {0, 8, 16, 24})
                sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        }
    // A 40 x 30 picture has 1200 * 4 = 4800 channels, so a tolerance of 3 lets the differences add
    // up to 14400.
    const double mean = double(sum) / double(ours.PixelCount() * 4);
    if (tolerance == 0) {
        EXPECT_EQ(sum, 0);
    }
    EXPECT_LE(mean, tolerance);
}

// A ten-frame GIF of 10 frames a second: a gradient with a square moving.
std::string TenFrames(const test::TempDir& dir)
{
    // Frame i has its square at x = 3 * i in green 25 * i, so no two frames are alike and a frame
    // taken out of order shows. The last square covers x 27 to 33, still inside the 40 columns.
    const std::string gif = dir.File("ten.gif");
    std::string command = "convert -delay 10 -loop 0";
    for (int i = 0; i < 10; ++i)
        command += " \\( -size 40x30 gradient:red-blue -fill 'rgb(0," + std::to_string(25 * i) +
                   ",0)' -draw 'rectangle " + std::to_string(3 * i) + ",5 " + std::to_string(3 * i + 6) + ",12' \\)";
    // With at most 64 colours a frame fits a GIF palette of 256 with room to spare, which lets the
    // uncompressed round trip be compared exactly. EXPECT is used because ASSERT can't stand in a
    // function that returns a value.
    EXPECT_TRUE(test::Run(command + " -colors 64 '" + gif + "'"));
    return gif;
}

// Folders count as one entry and are not looked into, so files made inside a subfolder need a
// check of their own.
int FilesIn(const test::TempDir& dir) { return int(std::distance(fs::directory_iterator(dir.Path()), {})); }

// Takes the ten frames through each codec and back. ffprobe and identify read the results as well,
// so that a mistake shared by our writer and reader would still show.
TEST(Video, GifToAviAndBack)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert and ffprobe";
    test::TempDir dir;
    const std::string gif = TenFrames(dir);
    const std::vector<TFrame> original = FramesOf(gif);
    // The comparison below indexes original up to 2 * 4 = 8, so the count has to be right before
    // it starts.
    ASSERT_EQ(original.size(), 10u);
    const struct {
        const char* Name;
        int Codec;
        double Tolerance; // the mean difference of a channel
    } codecs[] = {{"none", 0, 0}, {"mjpg", 1, 3}};
    // Ties the table to the program's list: a codec added there without a line here fails the
    // test, and the indexes used below stay in range.
    ASSERT_EQ(AviCodecs().size(), std::size(codecs));
    for (const auto& c : codecs) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AviCodecs()[size_t(c.Codec)].Name, std::string(c.Name));
        const std::string avi = dir.File(std::string(c.Name) + ".avi");
        const TToolResult r = GifToAvi(gif, avi, c.Codec);
        ASSERT_TRUE(r.Ok()) << r.Message;
        // Ten frames of 10 hundredths each give 10 frames at 10 a second.
        EXPECT_EQ(Probe(avi), "10 10/1");
        // Back: every second frame, for two frame times.
        const std::string back = dir.File(std::string(c.Name) + ".gif");
        // Frames 0, 2, 4, 6 and 8 are taken and shown for 20 hundredths each, so 5 * 20 plays as
        // long as the 10 * 10 of the original.
        const TToolResult b = AviToGif(avi, back);
        ASSERT_TRUE(b.Ok()) << b.Message;
        const std::vector<TFrame> frames = FramesOf(back);
        ASSERT_EQ(frames.size(), 5u);
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].Delay, 20);
            // Uncompressed frames must come back exactly; JPEG loses detail, so "mjpg" is allowed
            // a mean difference of 3.
            ExpectNear(frames[i].Picture, original[2 * i].Picture, c.Tolerance);
        }
        EXPECT_EQ(Output("identify -format '%T ' '" + back + "'"), "20 20 20 20 20 ");
    }
}

// A GIF of plain frames of the given delays, colour k for frame k.
const TColor kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

std::string PlainFrames(const test::TempDir& dir, const std::string& name, std::initializer_list<int> delays)
{
    const std::string gif = dir.File(name);
    std::string command = "convert -loop 0";
    // k runs along kColours, which has four entries, so a caller may pass at most four delays.
    int k = 0;
    for (int d : delays) {
        char colour[32];
        // The mask drops the alpha byte: 0xFFFF0000 is written as #FF0000.
        std::snprintf(colour, sizeof colour, "#%06X", kColours[k++] & 0xFFFFFF);
        // -delay is a setting for the images that follow it, so it has to stand before the frame
        // it belongs to.
        command += " -delay " + std::to_string(d) + " -size 8x6 xc:'" + colour + "'";
    }
    EXPECT_TRUE(test::Run(command + " '" + gif + "'"));
    return gif;
}

// An AVI has one fixed frame time, so unequal delays are kept by repeating frames. The expected
// frame time is the largest that divides the delays: 10, 30 and 20 give 10 hundredths and 1 + 3 +
// 2 = 6 frames, while 4 and 6 give 2 hundredths and 2 + 3 = 5.
TEST(Video, AviKeepsEachFramesDelay)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert and ffprobe";
    test::TempDir dir;
    const struct {
        const char* Name;
        std::initializer_list<int> Delays;
        int Rate, Scale; // frames a second: rate / scale
        // Its size is also the length expected of the AVI, and its values index kColours.
        std::vector<int> Shown; // the frame shown at each frame time
    } cases[] = {
        {"first delay 5: 50 ms a frame", {5, 5}, 20, 1, {0, 1}},
        {"10, 30, 20: a frame time of 10", {10, 30, 20}, 10, 1, {0, 1, 1, 1, 2, 2}},
        {"no delay plays a tenth", {0, 0, 0}, 10, 1, {0, 1, 2}},
        {"4 and 6: 2 hundredths", {4, 6}, 50, 1, {0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string gif = PlainFrames(dir, "plain.gif", c.Delays);
        const std::string avi = dir.File("plain.avi");
        // Codec 0 stores the pixels uncompressed, which allows the exact colour comparison below.
        ASSERT_TRUE(GifToAvi(gif, avi, 0).Ok());
        TAviReader reader;
        ASSERT_TRUE(reader.Open(avi));
        EXPECT_EQ(reader.Rate(), c.Rate);
        EXPECT_EQ(reader.Scale(), c.Scale);
        EXPECT_EQ(reader.Length(), int64_t(c.Shown.size()));
        TQBitmap picture;
        for (size_t t = 0; t < c.Shown.size(); ++t) {
            ASSERT_TRUE(reader.Frame(int64_t(t), picture)) << t;
            EXPECT_EQ(picture.GetPixel(3, 2), kColours[c.Shown[t]]) << "at frame time " << t;
        }
        // The length itself is the first index past the end, and the reader has to refuse it.
        EXPECT_FALSE(reader.Frame(int64_t(c.Shown.size()), picture)) << "nothing after the end";
    }
}

// The AVI comes from TAviWriter itself, so this test needs no outside program and runs on machines
// where others skip.
TEST(Video, AviToGifTakesEverySecondFrame)
{
    test::TempDir dir;
    // A frame lasts TickNum / TickDen seconds and the GIF's delay is two of them: 2 * 100 / 25 = 8
    // hundredths, and 200 * 1001 / 30000 = 6.67, rounded to 7. An odd last frame is dropped, so 7
    // frames give 3, though a single one still gives 1. Long films stop at 1000 GIF frames.
    const struct {
        const char* Name;
        int Frames, TickNum, TickDen;
        size_t GifFrames;
        int Delay;
    } cases[] = {
        {"3000 frames give 1000", 3000, 1, 25, 1000, 8},
        {"25 frames a second: 8 hundredths", 7, 1, 25, 3, 8},
        {"one frame still gives one", 1, 1, 10, 1, 20},
        {"NTSC rate", 4, 1001, 30000, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string avi = dir.File("n.avi"), gif = dir.File("n.gif");
        TAviWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(avi, 2, 2, c.TickNum, c.TickDen, 0, error)) << error;
        TQBitmap picture;
        picture.SetSize(2, 2);
        for (int i = 0; i < c.Frames; ++i) {
            // The low byte goes to red and the rest to green. Frame 1998 has red 206 and green 7,
            // as 7 * 256 + 206 = 1998.
            picture.Fill(RGBAToColor(i & 0xFF, i >> 8, 0, 255)); // the frame's number
            ASSERT_TRUE(writer.Add(picture, i, error)) << error;
        }
        // The AVI must be finished before AviToGif reads it.
        ASSERT_TRUE(writer.Finish(error)) << error;
        std::vector<std::pair<int, int>> steps;
        // Returning true lets the conversion go on; the calls are kept to check the progress
        // reported.
        const TToolResult r = AviToGif(avi, gif, [&](int done, int total) {
            steps.push_back({done, total});
            return true;
        });
        ASSERT_TRUE(r.Ok()) << r.Message;
        const std::vector<TFrame> frames = FramesOf(gif);
        ASSERT_EQ(frames.size(), c.GifFrames);
        for (size_t j = 0; j < frames.size(); ++j) {
            const TColor shown = frames[j].Picture.GetPixel(1, 1);
            // The shift binds tighter than the |, so this puts the two bytes back into the frame's
            // number, which must be 2 * j.
            ASSERT_EQ(RedOf(shown) | GreenOf(shown) << 8, int(2 * j)) << "frame " << j;
            ASSERT_EQ(frames[j].Delay, c.Delay);
        }
        // Progress is reported once for each GIF frame written, and the last report has done equal
        // to total.
        ASSERT_EQ(steps.size(), c.GifFrames);
        EXPECT_EQ(steps.back(), std::make_pair(int(c.GifFrames), int(c.GifFrames)));
    }
}

// Feeds broken or misnamed files to the conversions and checks the message, and that neither an
// output nor a temporary file stays behind.
TEST(Video, DamagedInputsLeaveNothing)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert and ffprobe";
    test::TempDir made;
    const std::string gif = TenFrames(made);
    ASSERT_TRUE(GifToAvi(gif, made.File("good.avi"), 0).Ok());
    // A row takes 40 * 3 = 120 bytes, already a multiple of four and so without padding; a frame
    // is 30 * 120 = 3600 bytes after its 8-byte chunk header. The cut inside frame 8 below counts
    // back from the end with these sizes.
    const Bytes avi = test::ReadAll(made.File("good.avi"));
    const Bytes gifBytes = test::ReadAll(gif);
    const struct {
        const char* Name;
        Bytes Input;
        bool Avi; // converted to a GIF, else a GIF converted to AVI and to frames
        std::string Message;
    } cases[] = {
        {"AVI cut in half", Bytes(avi.begin(), avi.begin() + long(avi.size() / 2)), true, kUnsupportedAvi},
        {"AVI cut in its header", Bytes(avi.begin(), avi.begin() + 100), true, kUnsupportedAvi},
        // Into frame 8 of 40 x 30 BGR rows, the last frame taken: before the
        // index (16 bytes a frame), frame 9 and half of frame 8.
        {"AVI cut inside a frame", Bytes(avi.begin(), avi.end() - (8 + 160) - (8 + 3600) - 1800), true,
         kUnsupportedAvi},
        {"a GIF named AVI", gifBytes, true, kUnsupportedAvi},
        {"an empty AVI", {}, true, kUnsupportedAvi},
        {"GIF cut inside its first frame", Bytes(gifBytes.begin(), gifBytes.begin() + 200), false,
         "Image \"in.gif\" can't be opened"},
        {"an AVI named GIF", avi, false, "Image \"in.gif\" can't be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh folder for each case, so that the count at the end sees nothing from the case
        // before.
        test::TempDir dir;
        if (c.Avi) {
            const std::string input = dir.Write("in.avi", c.Input);
            const TToolResult r = AviToGif(input, dir.File("out.gif"));
            EXPECT_EQ(r.Status, TToolResult::Failed);
            EXPECT_EQ(r.Message, c.Message);
        } else {
            const std::string input = dir.Write("in.gif", c.Input);
            // Both conversions run before the first check, on the same input, and have to fail
            // with the same words.
            for (const TToolResult& r : {GifToAvi(input, dir.File("out.avi"), 0),
                                         GifToFrames(input, dir.File("out[NUM].gif"))}) {
                EXPECT_EQ(r.Status, TToolResult::Failed);
                EXPECT_EQ(r.Message, c.Message);
            }
        }
        EXPECT_EQ(FilesIn(dir), 1) << "only the input is there";
    }
    // A missing file gets the same message as one that can't be understood.
    EXPECT_EQ(AviToGif(made.File("missing.avi"), made.File("out.gif")).Message, kUnsupportedAvi);
    // A GIF cut in half still holds its first frames whole, as the viewer
    // plays them.
    const std::string half = made.Write("half.gif", Bytes(gifBytes.begin(), gifBytes.begin() + long(gifBytes.size() / 2)));
    ASSERT_TRUE(GifToAvi(half, made.File("half.avi"), 0).Ok());
    const std::string frames = Probe(made.File("half.avi"));
    // stoi reads the count and stops at the space before the rate. Where half the bytes fall
    // depends on how well the frames were packed, hence a range and not one number.
    EXPECT_GE(std::stoi(frames), 3);
    EXPECT_LT(std::stoi(frames), 10);
}

// Stops each conversion partway through its progress callback and checks that the folder looks as
// it did before.
TEST(Video, CancelLeavesNothing)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert and ffprobe";
    test::TempDir dir;
    const std::string gif = TenFrames(dir);
    ASSERT_TRUE(GifToAvi(gif, dir.File("ten.avi"), 0).Ok());
    fs::create_directory(dir.File("frames"));
    const std::string old = dir.Write("old.avi", test::B("old"));
    // The callback made here answers false once done reaches step. It also checks the total, which
    // is the GIF's ten frames for both conversions that use it.
    auto cancelAt = [](int step) {
        return [step](int done, int total) {
            EXPECT_EQ(total, 10);
            return done < step;
        };
    };
    // Counted after the inputs, the old file and the subfolder are made, so a later difference can
    // come from the cancelled conversions alone.
    const int before = FilesIn(dir);
    // The target exists already: the new AVI may replace it after success, not while it is being
    // written.
    EXPECT_EQ(GifToAvi(gif, old, 0, cancelAt(3)).Status, TToolResult::Cancelled);
    EXPECT_EQ(test::ReadAll(old), test::B("old")) << "the old file stays";
    // AviToGif reports the five frames it writes and not ten, so it gets a callback of its own
    // that stops at the first call.
    EXPECT_EQ(AviToGif(dir.File("ten.avi"), dir.File("x.gif"), [](int, int) { return false; }).Status,
              TToolResult::Cancelled);
    // Nine of ten frames are reported done by then, and still no frame file may remain in the
    // folder.
    EXPECT_EQ(GifToFrames(gif, dir.File("frames/f[NUM].gif"), cancelAt(9)).Status, TToolResult::Cancelled);
    EXPECT_EQ(FilesIn(dir), before);
    EXPECT_TRUE(fs::is_empty(dir.File("frames")));
}

TEST(Video, FramesFolderRoundTrip)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert";
    test::TempDir dir;
    // Twelve frames, some of them smaller than the screen and placed in it.
    const std::string gif = dir.File("anim.gif");
    std::string command = "convert -loop 0 -delay 10 -size 30x20 xc:white";
    // Square i lies at (2 * i, i); the last covers x 22 to 26 and y 11 to 14, inside the 30 x 20
    // screen. As the frames are partial, a splitter that copied them without composing would fail.
    for (int i = 1; i < 12; ++i)
        command += " \\( -size 5x4 xc:'rgb(" + std::to_string(20 * i) + ",0,100)' -set page +" + std::to_string(2 * i) +
                   "+" + std::to_string(i) + " \\)";
    ASSERT_TRUE(test::Run(command + " '" + gif + "'"));
    // -coalesce makes ImageMagick compose the full screen for each frame, which gives a reference
    // independent of our own player.
    ASSERT_TRUE(test::Run("convert '" + gif + "' -coalesce '" + dir.File("ref%d.png") + "'"));
    const std::vector<TFrame> original = FramesOf(gif);
    ASSERT_EQ(original.size(), 12u);

    fs::create_directory(dir.File("frames"));
    const std::string pattern = FramesPattern(dir.File("frames/anim.gif"));
    EXPECT_EQ(pattern, dir.File("frames/anim[NUM].gif"));
    ASSERT_TRUE(GifToFrames(gif, pattern).Ok());
    // File names count from 1, frames and reference pictures from 0: anim1.gif holds original[0]
    // and is compared with ref0.png.
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const Bytes frame = test::ReadAll(dir.File("frames/anim" + std::to_string(k) + ".gif"));
        TQBitmap picture;
        ASSERT_TRUE(DecodeGIFFirstFrame(frame, picture));
        test::ExpectSamePixels(picture, original[size_t(k - 1)].Picture);
        // Composed as ImageMagick composes it.
        TQBitmap reference;
        // The reference goes through GIF as well, so that the same decoder reads both sides.
        ASSERT_TRUE(test::Run("convert '" + dir.File("ref" + std::to_string(k - 1) + ".png") + "' '" +
                              dir.File("ref.gif") + "'"));
        ASSERT_TRUE(DecodeGIFFirstFrame(test::ReadAll(dir.File("ref.gif")), reference));
        test::ExpectSamePixels(picture, reference);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("frames")), {}), 12);

    // Back into one GIF: anim10 after anim9, 7 hundredths each.
    const std::string back = dir.File("frames/back.gif");
    // Choosing one frame's file stands for its whole folder: anim3.gif becomes "[ALL].gif", and
    // from that the folder is taken.
    EXPECT_EQ(FramesFolder(FramesFolderLine(dir.File("frames/anim3.gif"))), dir.File("frames/"));
    ASSERT_TRUE(FramesToGif(FramesFolder(FramesFolderLine(dir.File("frames/anim3.gif"))), back).Ok());
    const std::vector<TFrame> frames = FramesOf(back);
    ASSERT_EQ(frames.size(), 12u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // The original's delay of 10 does not come back; the frames joined from a folder play for
        // 7.
        EXPECT_EQ(frames[i].Delay, 7);
        test::ExpectSamePixels(frames[i].Picture, original[i].Picture);
    }
    // Made again, the output of the first run is not one of the frames.
    ASSERT_TRUE(FramesToGif(dir.File("frames"), back).Ok());
    // back.gif lies among its own inputs, so 13 frames here would mean that it had been read as
    // one of them.
    EXPECT_EQ(FramesOf(back).size(), 12u);
}

TEST(Video, FramesAreOpaque)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs ImageMagick's convert";
    test::TempDir dir;
    // A red screen; a blue square put back afterwards, a green one cleared
    // afterwards, which leaves nothing there, a yellow pixel.
    const std::string gif = dir.File("d.gif");
    ASSERT_TRUE(test::Run("convert -size 10x10 xc:red -dispose previous \\( -size 4x4 xc:blue -set page +1+1 \\) "
                          "-dispose background \\( -size 2x2 xc:lime -set page +6+6 \\) -dispose none "
                          "\\( -size 1x1 xc:yellow -set page +0+0 \\) '" +
                          gif + "'"));
    const TColor red = 0xFFFF0000, blue = 0xFF0000FF, lime = 0xFF00FF00, yellow = 0xFFFFFF00, black = 0xFF000000;
    // The colours at three places after each frame. (2, 2) lies in the blue square, which is
    // undone before frame 2; (6, 6) lies in the green one, which is cleared before frame 3 and
    // comes out as opaque black; (0, 0) takes the yellow pixel.
    const struct {
        TColor At00, At22, At66;
    } shown[] = {{red, red, red}, {red, blue, red}, {red, red, lime}, {yellow, red, black}};
    ASSERT_TRUE(GifToFrames(gif, dir.File("f[NUM].gif")).Ok());
    ASSERT_TRUE(GifToAvi(gif, dir.File("d.avi"), 0).Ok());
    TAviReader avi;
    ASSERT_TRUE(avi.Open(dir.File("d.avi")));
    for (size_t k = 0; k < std::size(shown); ++k) {
        SCOPED_TRACE(k);
        TQBitmap frame, video;
        ASSERT_TRUE(DecodeGIFFirstFrame(test::ReadAll(dir.File("f" + std::to_string(k + 1) + ".gif")), frame));
        // The GIF sets no delays, so its frames last equally long and frame k of the AVI is frame
        // k of the GIF.
        ASSERT_TRUE(avi.Frame(int64_t(k), video));
        for (const TQBitmap* p : {&frame, &video}) {
            EXPECT_EQ(p->GetPixel(0, 0), shown[k].At00);
            EXPECT_EQ(p->GetPixel(2, 2), shown[k].At22);
            EXPECT_EQ(p->GetPixel(6, 6), shown[k].At66);
        }
    }
}

TEST(Video, FrameFilesOrder)
{
    test::TempDir dir;
    // The signature is enough for listing the files, which doesn't decode them, and too little for
    // a picture, which the last check relies on.
    const Bytes gif = test::B("GIF89a");
    for (const char* name : {"b.gif", "A.gif", "c.GIF", "x10.gif", "x2.gif", "x02b.gif", "d.png", "gif"})
        dir.Write(name, gif);
    // A folder with a matching name must not be taken for a frame.
    fs::create_directory(dir.File("sub.gif"));
    std::vector<std::string> names;
    for (const std::string& f : FrameFiles(dir.Path(), dir.File("out.gif")))
        names.push_back(fs::path(f).filename().string());
    // Case is ignored and runs of digits compare as numbers, so x2 comes before x10. In x2.gif and
    // x02b.gif the numbers are equal and the next character decides, "." before "b".
    EXPECT_EQ(names, (std::vector<std::string> {"A.gif", "b.gif", "c.GIF", "x2.gif", "x02b.gif", "x10.gif"}));
    EXPECT_EQ(FrameFiles(dir.Path(), dir.File("b.gif")).size(), 5u) << "the output is left out";

    test::TempDir empty;
    const TToolResult r = FramesToGif(empty.Path(), empty.File("out.gif"));
    EXPECT_EQ(r.Message, "No GIF images found");
    EXPECT_FALSE(fs::exists(empty.File("out.gif")));
    // A file that is not a GIF among the frames.
    EXPECT_EQ(FramesToGif(dir.Path(), dir.File("out.gif")).Message, "Image \"A.gif\" can't be opened");
    EXPECT_FALSE(fs::exists(dir.File("out.gif")));
}

// These helpers work on the text of the names alone. A name without an extension gets one, and a
// frame's number replaces [NUM] without leading zeros.
TEST(Video, DialogNames)
{
    EXPECT_EQ(AviName("/v/clip.gif"), "/v/clip.avi");
    EXPECT_EQ(GifName("/v/clip"), "/v/clip.gif");
    EXPECT_EQ(FramesPattern("/v/anim.gif"), "/v/anim[NUM].gif");
    EXPECT_EQ(FrameName("/v/anim[NUM].gif", 12), "/v/anim12.gif");
    EXPECT_EQ(FramesFolderLine("/v/frames/a.gif"), "/v/frames/[ALL].gif");
    EXPECT_EQ(FramesFolder("/v/frames/[ALL].gif"), "/v/frames/");
    EXPECT_STREQ(kGifToAviDialog.Caption, "GIF to AVI");
    EXPECT_STREQ(kFramesToGifDialog.InputFilter, "GIF - Animated GI|*.gif");
}

} // namespace
} // namespace pelk
