// The outside converters: the real Debian tools read their formats with the
// right pixels, the opening chain's tool order, and fake tools (shell scripts
// in a scratch tools folder) for the time limit, the scratch folder and the
// argument vector.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "formats/codec_bmp.h"
#include "formats/codec_png.h"
#include "formats/external_tools.h"
#include "formats/netpbm.h"
#include "formats/result_codes.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::Bytes;

// A failed encoding is recorded but does not stop the test, so the caller still gets whatever
// bytes were produced.
Bytes PngOf(const TQBitmap& image)
{
    std::vector<uint8_t> png;
    EXPECT_TRUE(EncodePNG(image, 6, png));
    return png;
}

// Options that find only the tools of the scratch folder.
TToolOptions Only(const std::string& toolsFolder)
{
    TToolOptions options;
    options.ToolsFolder = toolsFolder;
    options.SearchPath = "";
    return options;
}

// A fake tool: a shell script that runs body.
void WriteTool(const std::string& folder, const std::string& name, const std::string& body)
{
    // A script of the same name is written over, which lets a test change what a tool does between
    // two calls. The mode is set after the bytes, because without its execute bit the script could
    // not be started as a program.
    const std::string path = folder + "/" + name;
    test::WriteAll(path, Bytes(body.begin(), body.end()));
    ::chmod(path.c_str(), 0755);
}

// The interpreter line has to be the very first bytes of the file, since that is how the kernel
// knows to hand the script to sh.
std::string Script(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

TEST(ExternalTools, ReadPPMReadsWhatTheToolsWrite)
{
    test::TempDir dir;
    // With maxval 65535 a sample takes two bytes, high byte first, and is brought down to eight
    // bits: 0x1234, 0x5678 and 0x9abc become 0x12, 0x56 and 0x9A. A P5 file has one sample a
    // pixel, which goes into all three channels, so 0x80 gives 0xFF808080.
    struct {
        const char* name;
        Bytes bytes;
        bool ok;
        int width, height;
        TColor first;
    } cases[] = {
        {"P6 with comments", B("P6\n# from a tool\n2 1\n# maxval next\n255\n\x10\x20\x30\x40\x50\x60"), true, 2, 1,
         0xFF102030},
        {"P6 maxval 65535", B("P6 1 1 65535\n\x12\x34\x56\x78\x9a\xbc"), true, 1, 1, 0xFF12569A},
        // A monochrome camera's raw comes back from dcraw as P5.
        {"P5", B("P5 1 2 255\n\x80\x40"), true, 1, 2, 0xFF808080},
        {"width 0", B("P6 0 5 255\n"), false, 0, 0, 0},
        {"empty file", B(""), false, 0, 0, 0},
        {"not a portable map", B("BM\0\0\0\0"), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image;
        ASSERT_EQ(ReadPPM(dir.Write("out.ppm", c.bytes), image), c.ok);
        // A refused file is checked for its result alone; what is left in the image is not looked
        // at.
        if (!c.ok)
            continue;
        EXPECT_EQ(image.Width, c.width);
        EXPECT_EQ(image.Height, c.height);
        EXPECT_EQ(image.GetPixel(0, 0), c.first);
        // These maps carry no alpha, so the reader has to set it itself. A pixel left at alpha 0
        // would have the right colour and still be drawn as nothing.
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                EXPECT_EQ(AlphaOf(image.GetPixel(x, y)), 255);
    }
    // A path that cannot be opened gives false like a malformed file, not an exception.
    TQBitmap image;
    EXPECT_FALSE(ReadPPM(dir.File("missing.ppm"), image));
}

// A two-page PDF: page 1 filled red, page 2 blue, one inch square each.
Bytes TwoPagePdf()
{
    // The operator rg sets the fill colour, and re with f fills a rectangle. The 72 units are
    // points, 72 to the inch, so the rectangle covers the whole MediaBox of its page.
    const std::string red = "1 0 0 rg 0 0 72 72 re f", blue = "0 0 1 rg 0 0 72 72 re f";
    // An object's number is its place in this list plus one, and the references inside the strings
    // count on that: 3 0 R and 4 0 R are the two pages, 5 0 R and 6 0 R their contents. Inserting
    // or moving an entry means renumbering the references.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Contents 6 0 R >>",
        "<< /Length " + std::to_string(red.size()) + " >>\nstream\n" + red + "\nendstream",
        "<< /Length " + std::to_string(blue.size()) + " >>\nstream\n" + blue + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the first digit of
        // its "n 0 obj" line, as the cross-reference table requires.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The table has one entry more than there are objects, because number 0 is the head of the
    // free list. Six objects therefore give a count of 7, and the same 7 goes into /Size below.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // A cross-reference entry is exactly 20 bytes: ten digits, a space, five digits, a space,
        // the letter n, a space and a line feed. The 21st byte holds the terminating zero of
        // snprintf.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return Bytes(pdf.begin(), pdf.end());
}

TQBitmap Filled(int width, int height, TColor c)
{
    TQBitmap image;
    image.SetSize(width, height);
    image.Fill(c);
    return image;
}

TQBitmap Picture2x1(TColor left, TColor right)
{
    TQBitmap image;
    image.SetSize(2, 1);
    image.SetPixel(0, 0, left);
    image.SetPixel(1, 0, right);
    return image;
}

// Four colours, so that a palette format keeps them exactly.
TQBitmap FourColours()
{
    TQBitmap image;
    image.SetSize(9, 5);
    // The colours run in bars two pixels wide that move on by one colour each row: x = 3, y = 2
    // gives 1 + 2 = 3, white. Nine columns leave a bar of a single pixel at the right edge, so
    // rows of an odd width are tried too.
    const TColor colours[] = {0xFFFF0000, 0xFF00C000, 0xFF2040FF, 0xFFFFFFFF};
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            image.SetPixel(x, y, colours[(x / 2 + y) % 4]);
    return image;
}

TEST(ExternalTools, RealToolsReadTheirFormatsWithTheRightPixels)
{
    test::TempDir dir;
    // The source pictures go into the scratch folder first, because the commands of the table name
    // them without a path and are run from there.
    test::WriteAll(dir.File("ramp.png"), PngOf(test::Ramp(23, 11)));
    test::WriteAll(dir.File("four.png"), PngOf(FourColours()));
    test::WriteAll(dir.File("pages.pdf"), TwoPagePdf());
    using TLoader = int (*)(const std::string&, TQBitmap&, const TToolOptions&);
    // The PDF is already written, so its command is just true; one inch at 150 dpi makes 150 x 150
    // pixels. In names.xpm the picture row "ab" is gray14 and then red, and 14 percent of 255 is
    // 35.7, rounded to 36 or 0x24. The video is coded with ffv1, which is lossless, in an RGB
    // pixel format, so that its first frame can be compared exactly.
    const struct {
        const char* name;
        const char* maker; // the program that makes the file
        const char* file;
        const char* make; // shell command in the scratch folder
        TLoader loader;
        TQBitmap expected;
        bool reference = false; // expected is ffmpeg's own decoding, in reference.png
    } cases[] = {
        {"lossless WebP", "cwebp", "ramp.webp", "cwebp -quiet -lossless ramp.png -o ramp.webp", GetWEBP,
         test::Ramp(23, 11)},
        {"XPM through ImageMagick", "convert", "four.xpm", "convert four.png four.xpm", GetConvert, FourColours()},
        // X11 colour names, which ffmpeg's XPM decoder reads as black.
        {"XPM with colour names", "convert", "names.xpm",
         "printf '/* XPM */\\nstatic char *x[] = {\\n\"2 1 2 1\",\\n\"a c gray14\",\\n\"b c red\",\\n\"ab\"};\\n' > "
         "names.xpm",
         GetConvert, Picture2x1(0xFF242424, 0xFFFF0000)},
        {"first page of a PDF at 150 dpi", "pdftoppm", "pages.pdf", "true", GetPDF, Filled(150, 150, 0xFFFF0000)},
        {"first frame of a short video", "ffmpeg", "clip.mkv",
         "ffmpeg -loglevel error -f lavfi -i testsrc=duration=1:size=40x30:rate=5 -c:v ffv1 -pix_fmt bgr0 clip.mkv && "
         "ffmpeg -loglevel error -i clip.mkv -frames:v 1 reference.png",
         GetVideoFrame, TQBitmap(), true},
    };
    TToolOptions options; // the installed tools, found on the search path
    // This folder is never created, so nothing can be found in it and the search path has to
    // supply the tools.
    options.ToolsFolder = dir.File("no-tools");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing program counts as a failure and not as a skip, yet the loop goes on, so one
        // run reports the other formats as well.
        if (!test::HaveProgram(c.maker)) {
            ADD_FAILURE() << c.maker << " is not installed (scripts/packages.sh lists it)";
            continue;
        }
        ASSERT_TRUE(test::Run("cd " + dir.Path() + " && " + c.make));
        // The table is const, so the expected picture is copied; the video case fills its copy
        // from reference.png, which exists only after the command above has run.
        TQBitmap expected = c.expected;
        if (c.reference) {
            ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("reference.png")), expected));
        }
        TQBitmap image;
        ASSERT_EQ(c.loader(dir.File(c.file), image, options), kReadOk);
        test::ExpectSamePixels(image, expected);
        // The opening chain reaches the same tool when nothing built in reads the file.
        const TOpenResult opened = OpenImageFile(dir.File(c.file), MakeToolStep(options));
        // The loader called directly shows that the tool works; this second way also shows that
        // the chain gets as far as that tool and keeps its pixels.
        ASSERT_TRUE(opened.Ok) << opened.Message;
        test::ExpectSamePixels(opened.Image, expected);
    }
}

TEST(ExternalTools, ToolStepTriesTheLoadersInTheirOrder)
{
    test::TempDir dir;
    // The log lies beside the tools folder, not in it. The scripts change to their own folder
    // first, so ../log and ../picture reach the right files whatever folder they are started in.
    const std::string tools = dir.File("tools"), log = dir.File("log");
    fs::create_directory(tools);
    test::WriteAll(dir.File("picture.ppm"), B("P6 1 1 255\n\x11\x22\x33"));
    const TQBitmap picture = Filled(1, 1, 0xFF112233);
    // The two tools that deliver get pictures of different sizes, 1 x 1 for dcraw and 3 x 2 for
    // convert, so the image that comes back tells whose output was loaded.
    const TQBitmap bmpPicture = test::Ramp(3, 2);
    // The bitmap is put together in memory: the header for this picture, then its pixels just as
    // the image holds them, four bytes each.
    TQFile bmp(":memory", "w");
    const auto header = BmpHeader(bmpPicture);
    bmp.WriteBytes(header.data(), header.size());
    bmp.WriteBytes(bmpPicture.Data(), size_t(bmpPicture.PixelCount()) * 4);
    test::WriteAll(dir.File("picture.bmp"), Bytes(bmp.Data(), bmp.Data() + bmp.Size()));

    // Every tool notes its name; those given an output argument write a picture there.
    const struct {
        const char* name; // plugin-package and Linux names both count
        const char* output;
    } fakes[] = {
        {"pdftoppm", nullptr}, {"dcraw", "cp ../picture.ppm \"$2\""}, {"ffmpeg", nullptr},
        {"nc", nullptr},       {"deark", nullptr},                    {"convert", "cp ../picture.bmp \"$2\""},
        {"recoil2png", nullptr},
    };
    // The name is logged before the output is copied, so a tool that was started is counted even
    // if its copy fails.
    for (const auto& f : fakes)
        WriteTool(tools, f.name,
                  Script(std::string("cd \"$(dirname \"$0\")\"\necho ") + f.name + " >> ../log\n" +
                         (f.output ? f.output : "")));
    // The log column is the exact order of calls, repeats included: for x.pdf ffmpeg is started
    // twice in a row. A list ends at the first tool that delivers, so x.cr2 logs dcraw and nothing
    // after it.
    const struct {
        const char* file;
        const char* log;
        int code;
        const TQBitmap* image;
    } cases[] = {
        // No dwebp: its loader gives up at once and the fixed order follows,
        // the converter before the video-frame step for the extensions it lists.
        {"x.webp", "convert", kReadOk, &bmpPicture},
        {"x.pdf", "pdftoppm ffmpeg ffmpeg nc deark", kUnreadable, nullptr},
        // RECOIL first for any other extension, but only for those of its list.
        {"x.neo", "recoil2png ffmpeg ffmpeg nc deark", kUnreadable, nullptr},
        {"x.cr2", "dcraw", kReadOk, &picture},
        {"x.gif", "convert", kReadOk, &bmpPicture},
        {"x.xpm", "convert", kReadOk, &bmpPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The scripts append to the log, so without this the calls of the case before would be
        // counted again.
        fs::remove(log);
        TQBitmap image;
        EXPECT_EQ(RunToolStep(dir.Write(c.file, B("not a picture")), image, Only(tools)), c.code);
        Bytes called = test::ReadAll(log);
        std::string calls(called.begin(), called.end());
        // Each name was echoed with a line feed, which becomes a space here; "dcraw\n" turns into
        // "dcraw ". That is why the expected text gets a space at its end.
        std::replace(calls.begin(), calls.end(), '\n', ' ');
        EXPECT_EQ(calls, std::string(c.log) + " ");
        if (c.image)
            test::ExpectSamePixels(image, *c.image);
    }
}

TEST(ExternalTools, MissingToolsAreNotRun)
{
    test::TempDir dir;
    // The tools folder is the scratch folder itself, which at this point holds input files but no
    // program.
    TToolOptions options = Only(dir.Path());
    using TLoader = int (*)(const std::string&, TQBitmap&, const TToolOptions&);
    // Every loader is called directly with an extension of its own kind, so each one's answer to a
    // missing tool is seen without the chain's fallbacks.
    const std::pair<const char*, TLoader> cases[] = {
        {"a.pdf", GetPDF},    {"a.flif", GetFLIF},   {"a.webp", GetWEBP},       {"a.bpg", GetBPG},
        {"a.cr2", GetRAW},    {"a.bmf", GetBMF},     {"a.xyz", GetNC},          {"a.xpm", GetConvert},
        {"a.lep", GetLepton}, {"a.avi", GetVideoFrame}, {"a.neo", GetRecoil}, {"a.xyz", GetDeark},
    };
    for (const auto& [file, loader] : cases) {
        SCOPED_TRACE(file);
        TQBitmap image;
        EXPECT_EQ(loader(dir.Write(file, B("data")), image, options), kUnreadable);
    }
    EXPECT_TRUE(FindTool(TTool::Nc, options).empty());
    // The search path knows only Linux names, so netcat never stands in for nc.
    WriteTool(dir.Path(), "nc", Script("exit 0"));
    // With the tools folder cleared, the scratch folder now counts as the search path, where the
    // script called nc must not be taken.
    options.ToolsFolder = "";
    options.SearchPath = dir.Path();
    EXPECT_TRUE(FindTool(TTool::Nc, options).empty());
    WriteTool(dir.Path(), "nconvert", Script("exit 0"));
    // The result is the full path of the program, not just its name.
    EXPECT_EQ(FindTool(TTool::Nc, options), dir.File("nconvert"));
}

TEST(ExternalTools, ToolThatNeverEndsIsKilledAtTheTimeLimit)
{
    test::TempDir dir;
    const std::string tools = dir.File("tools");
    fs::create_directory(tools);
    // dwebp's fourth argument is its output; the script leaves a partial one and
    // a child of its own behind.
    WriteTool(tools, "dwebp",
              Script("printf '%s' \"$4\" > " + dir.File("output") + "\n: > \"$4\"\nsleep 1000 &\necho $! > " +
                     dir.File("child") + "\necho $$ > " + dir.File("tool") + "\nexec sleep 1000"));
    TToolOptions options = Only(tools);
    // Long enough for a loaded machine's shell to reach its last line.
    options.TimeLimit = std::chrono::milliseconds(1500);
    TQBitmap image;
    // The tool has already made its output file by the time it is killed, but the file must not be
    // taken for a picture.
    EXPECT_EQ(GetWEBP(dir.Write("slow.webp", B("RIFF")), image, options), kUnreadable);
    // The script ends in exec, so the process number it noted with $$ is still that of the running
    // sleep. The check is repeated for a while because a killed process may take a moment to
    // disappear.
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("tool")); }));
    // This is the sleep the script put in the background. Ending the script's own process alone
    // would leave it running.
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("child")); }));
    // The script wrote its output path with printf and no line feed, so these bytes are the path
    // exactly. An empty file would mean the script never got that far and would make the next
    // check meaningless.
    const Bytes output = test::ReadAll(dir.File("output"));
    ASSERT_FALSE(output.empty());
    EXPECT_FALSE(fs::exists(fs::path(std::string(output.begin(), output.end())).parent_path()));
}

TEST(ExternalTools, ACancelledStepStopsItsToolAndTriesNoOther)
{
    test::TempDir dir;
    const std::string tools = dir.File("tools");
    fs::create_directory(tools);
    // dwebp runs until killed, leaving a child of its own; the tools after
    // it would log that they ran.
    WriteTool(tools, "dwebp",
              Script("printf '%s' \"$4\" > " + dir.File("output") + "\nsleep 1000 &\necho $! > " + dir.File("child") +
                     "\necho $$ > " + dir.File("tool.part") + "\nmv " + dir.File("tool.part") + " " +
                     dir.File("tool") + "\nexec sleep 1000"));
    // The list holds tools the step would otherwise try after dwebp, so a single line in the log
    // shows that it went on after the cancel.
    for (const char* later : {"dcraw", "ffmpeg", "nc", "deark", "convert"})
        WriteTool(tools, later, Script(std::string("echo ") + later + " >> " + dir.File("log")));
    // The thread takes the options by reference, so cancelling them here reaches the step already
    // running there.
    TToolOptions options = Only(tools);
    const std::string input = dir.Write("slow.webp", B("RIFF"));
    int code = -1;
    std::thread step([&] {
        TQBitmap image;
        code = RunToolStep(input, image, options);
    });
    // The wait lasts at most 1000 times 10 ms, about ten seconds. The script renames its finished
    // file to this name as its last step before sleeping, so once the name exists the process
    // number in it is complete. Cancelling earlier could stop the step before there was a tool to
    // kill.
    for (int i = 0; i < 1000 && !fs::exists(dir.File("tool")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    options.Cancel.Cancel();
    // The join comes before the result is read, since the other thread writes code without a lock.
    step.join();
    EXPECT_EQ(code, kUnreadable);
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("tool")); }));
    EXPECT_TRUE(test::WaitFor([&] { return test::ProcessGone(dir.File("child")); }));
    EXPECT_FALSE(fs::exists(dir.File("log")));
    const Bytes output = test::ReadAll(dir.File("output"));
    ASSERT_FALSE(output.empty());
    EXPECT_FALSE(fs::exists(fs::path(std::string(output.begin(), output.end())).parent_path()));
    // Once cancelled, nothing more is started.
    EXPECT_EQ(RunAndWait({tools + "/convert"}, std::chrono::seconds(5), options.Cancel), TRunResult::NotStarted);
    // The fake convert would have logged its name, so an absent log confirms that it was not
    // started.
    EXPECT_FALSE(fs::exists(dir.File("log")));
}

TEST(ExternalTools, ArgumentsReachTheToolUnchangedAndItsFolderGoes)
{
    test::TempDir dir;
    const std::string tools = dir.File("tools");
    fs::create_directory(tools);
    // The two outputs lead through both endings of a loader, a picture and a refusal, and the
    // temporary folder has to go after either.
    test::WriteAll(dir.File("good.ppm"), B("P6 1 1 255\n\x01\x02\x03"));
    test::WriteAll(dir.File("bad.ppm"), B("P6 0 0 255\n"));
    const struct {
        const char* name;
        const char* source; // what the tool writes as its output
        int code;
    } cases[] = {
        {"decoded", "good.ppm", kReadOk},
        {"output unreadable", "bad.ppm", kUnreadable},
    };
    // The name mixes a space, both kinds of quote, a semicolon, two forms of command substitution
    // and a wildcard. A shell would split or expand it, so it arrives whole only if it is passed
    // as one argument of its own.
    const std::string name = dir.File("it's a \"quoted\"; rm -rf x $(touch pwned) `id` *.webp");
    test::WriteAll(name, B("RIFF"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTool(tools, "dwebp",
                  Script("printf '%s\\0' \"$@\" > " + dir.File("args") + "\ncp " + dir.File(c.source) + " \"$4\""));
        TQBitmap image;
        EXPECT_EQ(GetWEBP(name, image, Only(tools)), c.code);
        // The script ends each argument with a zero byte, the one byte an argument cannot contain,
        // so spaces and quotes in the name cannot be mistaken for a border.
        const Bytes args = test::ReadAll(dir.File("args"));
        std::vector<std::string> got;
        // For the bytes a 0 b 0 the ends found are 1 and 3; then start is 4, the search finds
        // nothing and returns the size, and the loop stops.
        for (size_t start = 0, end; (end = size_t(std::find(args.begin() + start, args.end(), 0) - args.begin())) <
                                    args.size();
             start = end + 1)
            got.emplace_back(args.begin() + start, args.begin() + end);
        // The checks below index four entries, so a wrong count has to end the test here.
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0], name);
        EXPECT_EQ(got[1], "-ppm");
        EXPECT_EQ(got[2], "-o");
        EXPECT_EQ(fs::path(got[3]).filename(), "TmpImg.ppm");
        EXPECT_FALSE(fs::exists(fs::path(got[3]).parent_path()));
        if (c.code == kReadOk) {
            EXPECT_EQ(image.GetPixel(0, 0), 0xFF010203);
        }
    }
    EXPECT_FALSE(fs::exists(dir.File("pwned")));
}

} // namespace
} // namespace pelk
