/*
 * Shared plumbing for tests that compares decoded, encoded and saved pictures with known answers.
 * Byte builders make fixtures, ReadAs and WriteAs pass them through one row of the read or write
 * table in memory, and the Expect functions walk two pictures pixel by pixel. Shell helpers let
 * outside programs make files and reference decodings inside a TempDir. An ASSERT that fails in a
 * void helper leaves only that helper, so the calling test carries on unless it checks for the
 * failure itself.
 */
#include "tests/test_support.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "formats/codec_png.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/write_dispatcher.h"

namespace pelk::test {

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

namespace {

// Shifts each value down byte by byte, so bits above the width are dropped. With width 2, 0x0102
// gives 01 02 big-endian (shifts 8, 0) and 02 01 little-endian (shifts 0, 8).
Bytes Numbers(std::initializer_list<uint32_t> values, int width, bool bigEndian)
{
    Bytes out;
    for (uint32_t v : values)
        for (int i = 0; i < width; ++i)
            out.push_back(uint8_t(v >> (8 * (bigEndian ? width - 1 - i : i))));
    return out;
}

} // namespace

Bytes Be16(std::initializer_list<uint32_t> values) { return Numbers(values, 2, true); }
Bytes Be32(std::initializer_list<uint32_t> values) { return Numbers(values, 4, true); }
Bytes Le16(std::initializer_list<uint32_t> values) { return Numbers(values, 2, false); }
Bytes Le32(std::initializer_list<uint32_t> values) { return Numbers(values, 4, false); }

Bytes BeFloats(std::initializer_list<float> values)
{
    Bytes out;
    // The bit pattern is kept and not the numeric value: 1.0f becomes 3F 80 00 00.
    for (float f : values)
        out = Concat({out, Be32(std::bit_cast<uint32_t>(f))});
    return out;
}

Bytes LeFloats(std::initializer_list<float> values)
{
    Bytes out;
    for (float f : values)
        out = Concat({out, Le32(std::bit_cast<uint32_t>(f))});
    return out;
}

void CheckRead(const ReadCase& c)
{
    SCOPED_TRACE(c.Name);
    TQBitmap image;
    ASSERT_EQ(ReadAs(c.Extension, c.File, image), c.Code);
    // For an expected failure only the code counts; the size and pixels of the case are not looked
    // at.
    if (c.Code != kReadOk)
        return;
    ASSERT_EQ(image.Width, c.Width);
    ASSERT_EQ(image.Height, c.Height);
    // The index runs row by row: at width 3, pixel 4 is x 1, y 1. The list may stop before the
    // picture does, but a case that lists pixels needs a width above 0, as it is the divisor.
    for (size_t i = 0; i < c.Pixels.size(); ++i)
        EXPECT_EQ(image.GetPixel(int(i % size_t(c.Width)), int(i / size_t(c.Width))), c.Pixels[i])
            << std::hex << "pixel " << std::dec << i;
}

int ReadAs(const std::string& extension, const Bytes& bytes, TQBitmap& image)
{
    const TReadRow* row = FindReader(extension);
    if (!row)
        return kUnsupportedFormat;
    TQFile file{std::span(bytes)};
    return ReadWithRow(*row, "x." + extension, file, image);
}

Bytes WriteAs(const std::string& key, const TQBitmap& source)
{
    const TWriteRow* row = FindWriter(key);
    // ASSERT needs a function returning void, so an unknown key is recorded here and the null row
    // is turned away by hand, giving empty bytes.
    EXPECT_NE(row, nullptr) << key;
    if (!row)
        return {};
    TQFile out(":memory", "w");
    WriteImageStream(*row, source, out);
    return Bytes(out.Data(), out.Data() + out.Size());
}

TempDir::TempDir()
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which then
    // holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelk_test_XXXXXX").string();
    // Going on with an empty path_ would make File("a") name "/a", in the root folder.
    if (!::mkdtemp(pattern.data()))
        std::abort();
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const
{
    const std::string path = File(name);
    WriteAll(path, bytes);
    return path;
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

unsigned CurrentUmask()
{
    // The umask call can only read the mask by replacing it, for the whole process, so the
    // kernel's status text is used. The number is octal: "0022" parses to 18, and stoul skips the
    // blank before it.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return unsigned(std::stoul(line.substr(6), nullptr, 8));
    ADD_FAILURE() << "no Umask line in /proc/self/status";
    return 022;
}

bool ProcessGone(const std::string& pidFile)
{
    const Bytes text = ReadAll(pidFile);
    const int pid = std::atoi(std::string(text.begin(), text.end()).c_str());
    // A file that is missing, empty or without a leading number counts as not gone, so polling
    // goes on until the number is there.
    if (pid <= 0)
        return false;
    const Bytes stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const std::string line(stat.begin(), stat.end());
    // The program name stands in parentheses and may hold spaces or parentheses itself, so the
    // state letter is sought after the last one: "12 (a) b) Z 1" is still seen as a zombie. An
    // empty text means there is no such entry in /proc.
    const size_t close = line.rfind(')');
    return line.empty() || (close != std::string::npos && line.compare(close, 4, ") Z ") == 0);
}

bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last of the 500 sleeps of 10 ms, so a condition met during that
    // sleep still counts.
    return condition();
}

std::string SamplesDir()
{
    const char* env = std::getenv("PELK_SAMPLES");
    // The environment variable wins over the built-in folder, but one set to nothing counts as
    // unset.
    std::string dir = env && *env ? env : PELK_SAMPLES_DIR;
    return std::filesystem::is_directory(dir) ? dir : std::string();
}

void ExpectSampleMatches(const std::string& sample, Match match, const std::string& reference)
{
    SCOPED_TRACE(sample);
    const std::string dir = SamplesDir();
    ASSERT_FALSE(dir.empty());
    TQBitmap ours, theirs;
    ASSERT_EQ(ReadImageFile(dir + "/" + sample, ours), 0);
    const std::string ref = dir + "/" + (reference.empty() ? sample + ".ref.png" : reference);
    // The name alone decides: only a ".ref.png" ending goes straight to the PNG codec, and a plain
    // "x.png" takes the dispatcher. The size test keeps the unsigned subtraction from wrapping.
    if (ref.size() > 8 && ref.compare(ref.size() - 8, 8, ".ref.png") == 0)
        ASSERT_TRUE(DecodePNG(ReadAll(ref), theirs));
    else
        ASSERT_EQ(ReadImageFile(ref, theirs), 0);
    ExpectMatches(ours, theirs, match);
}

void ExpectMatches(const TQBitmap& ours, const TQBitmap& theirs, Match match)
{
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    std::map<TColor, TColor> forward, backward;
    int64_t bad = 0;
    for (int y = 0; y < ours.Height; ++y)
        for (int x = 0; x < ours.Width; ++x) {
            const TColor a = ours.GetPixel(x, y), b = theirs.GetPixel(x, y);
            bool ok = a == b;
            // emplace keeps an earlier entry, so each colour is held to its first partner. Both
            // directions are needed: after the pairs 1-5 and 2-5, forward accepts 2-5, but
            // backward already has 5 tied to 1.
            if (match == Match::Structure)
                ok = forward.emplace(a, b).first->second == b && backward.emplace(b, a).first->second == a;
            if (match == Match::Near || match == Match::Colour) {
                ok = true;
                // Alpha is the top byte, so stopping at bit 24 leaves it out for Colour.
                for (int s = 0; s < (match == Match::Near ? 32 : 24); s += 8)
                    ok = ok && std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) <= 8;
            }
            // The counter moves only on a mismatch: ten bad pixels give three messages, and the
            // total shows in the final check.
            if (!ok && bad++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": " << a << " vs " << b;
        }
    EXPECT_EQ(bad, 0);
}

void ExpectSamePixels(const TQBitmap& ours, const TQBitmap& theirs)
{
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    int64_t differing = 0;
    for (int y = 0; y < ours.Height; ++y)
        for (int x = 0; x < ours.Width; ++x)
            if (ours.GetPixel(x, y) != theirs.GetPixel(x, y) && differing++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << ours.GetPixel(x, y) << " vs "
                              << theirs.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Alpha is held to the tolerance too, and a tolerance of 0 demands equal pixels.
void ExpectNearPixels(const TQBitmap& ours, const TQBitmap& theirs, int tolerance)
{
    ASSERT_EQ(ours.Width, theirs.Width);
    ASSERT_EQ(ours.Height, theirs.Height);
    int64_t differing = 0;
    for (int y = 0; y < ours.Height; ++y)
        for (int x = 0; x < ours.Width; ++x) {
            const TColor a = ours.GetPixel(x, y), b = theirs.GetPixel(x, y);
            bool near = true;
            for (int s = 0; s < 32; s += 8)
                near = near && std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) <= tolerance;
            if (!near && differing++ < 3)
                ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << a << " vs " << b;
        }
    EXPECT_EQ(differing, 0);
}

double Psnr(const TQBitmap& a, const TQBitmap& b)
{
    if (a.Width != b.Width || a.Height != b.Height || a.PixelCount() == 0)
        return 0;
    double sum = 0;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            for (int s = 0; s < 24; s += 8) {
                const double d = double((a.GetPixel(x, y) >> s) & 0xFF) - double((b.GetPixel(x, y) >> s) & 0xFF);
                sum += d * d;
            }
    // Averaged over three channels a pixel. If every channel is off by 1, mse is 1 and the result
    // about 48.1 dB; an mse of 0 is answered before the division.
    const double mse = sum / (3.0 * double(a.PixelCount()));
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The name goes into the shell command unquoted, so it must be a plain word.
bool HaveProgram(const std::string& name) { return Run("command -v " + name + " >/dev/null 2>&1"); }

std::string PillowPython()
{
    // Debian's python3-pil belongs to the system interpreter, which another
    // python3 earlier on the search path may hide.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (Run(std::string(python) + " -c 'import PIL' >/dev/null 2>&1"))
            return python;
    return {};
}

void WritePng(const std::string& path, const TQBitmap& image)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(image, 6, png));
    WriteAll(path, png);
}

bool ReadPng(const std::string& path, TQBitmap& image) { return DecodePNG(ReadAll(path), image); }

void CheckToolCases(const TempDir& dir, const std::vector<ToolCase>& cases, ToolCheck check)
{
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each Run starts a new shell, so the folder change is repeated. The braces put all of a
        // case's commands under one redirection, and since a semicolon is added after them, Make
        // and Reference must not end in one.
        const std::string cd = "cd " + dir.Path() + " && ";
        ASSERT_TRUE(Run(cd + "{ " + c.Make + "; } 2>/dev/null"));
        ASSERT_TRUE(Run(cd + "{ " + c.Reference + "; } 2>/dev/null"));
        TQBitmap ours, theirs;
        ASSERT_EQ(ReadImageFile(dir.File(c.File), ours), 0);
        // All cases share the folder and the name ref.png, so each must be read before the next
        // case's commands run.
        ASSERT_TRUE(ReadPng(dir.File("ref.png"), theirs));
        check(ours, theirs, c.Tolerance);
    }
}

TQBitmap Ramp(int width, int height, bool withAlpha)
{
    TQBitmap image;
    image.SetSize(width, height);
    // The first two channels climb from 0 to 255 across and down, the third wraps at 256, and
    // alpha climbs along the diagonal. At width 3 the first channel is 0, 127, 255. The max calls
    // avoid dividing by zero when a side is 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGBA(x, y, x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1),
                          (x * 7 + y * 13) & 0xFF, withAlpha ? (x + y) * 255 / std::max(width + height - 2, 1) : 255);
    return image;
}

} // namespace pelk::test
