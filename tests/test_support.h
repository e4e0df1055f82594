// Helpers shared by the library tests: scratch folders, byte fixtures and
// the real sample files when the checkout has them beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace pelk::test {

using Bytes = std::vector<uint8_t>;

// Bytes of a string literal, embedded zeros included: B("P5\n1 1\n255\n\0").
template <size_t N>
Bytes B(const char (&s)[N])
{
    return Bytes(s, s + N - 1);
}
Bytes Concat(std::initializer_list<Bytes> parts);
// Numbers as bytes of the given width and order: Be32({1, 2}) is 8 bytes.
Bytes Be16(std::initializer_list<uint32_t> values);
Bytes Be32(std::initializer_list<uint32_t> values);
Bytes Le16(std::initializer_list<uint32_t> values);
Bytes Le32(std::initializer_list<uint32_t> values);
inline Bytes Be16(uint32_t value) { return Be16({value}); }
inline Bytes Be32(uint32_t value) { return Be32({value}); }
inline Bytes Le16(uint32_t value) { return Le16({value}); }
inline Bytes Le32(uint32_t value) { return Le32({value}); }
// 32-bit floats as bytes, most significant first or last.
Bytes BeFloats(std::initializer_list<float> values);
Bytes LeFloats(std::initializer_list<float> values);

// A fresh folder under the system temp folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const;

private:
    std::string path_;
};

Bytes ReadAll(const std::string& path);
void WriteAll(const std::string& path, const Bytes& bytes);

// The folder of real sample files, or empty when it is not there.
std::string SamplesDir();

// How a decoded sample compares with its reference decoding.
enum class Match {
    Exact,     // every pixel
    Structure, // same size, and pixels that share a colour in one share it in the other
    Near,      // every channel within 8: a reference from another conversion of the picture
    Colour,    // red, green and blue within 8, alpha not compared: a reference decoder that drops
               // alpha, or keeps an alpha that we read as opaque
};

// Decodes a sample with the read dispatcher and its reference with the PNG
// codec (or the read dispatcher, for a reference that is not a PNG) and
// compares them; the reference defaults to the sample's ".ref.png".
void ExpectSampleMatches(const std::string& sample, Match match, const std::string& reference = "");

// Our decoding against another decoder's, compared as match says.
void ExpectMatches(const TQBitmap& ours, const TQBitmap& theirs, Match match);

// Same size and every pixel equal; the first few differences are reported.
void ExpectSamePixels(const TQBitmap& ours, const TQBitmap& theirs);

// The read table's row for an upper-case extension on bytes in memory, as
// the read dispatcher hands a file over (size check included, no
// fallbacks); kUnsupportedFormat when no row claims the extension.
int ReadAs(const std::string& extension, const Bytes& bytes, TQBitmap& image);
// A reader fixture: the bytes that the read table's row for the extension
// gets, and the code, size and pixels (row by row; none to check only the
// size) it must give.
struct ReadCase {
    const char* Name;
    const char* Extension;
    Bytes File;
    int Code;
    int Width = 0, Height = 0;
    std::vector<TColor> Pixels = {};
};
void CheckRead(const ReadCase& c);

// The file a write row makes of source, in memory.
Bytes WriteAs(const std::string& key, const TQBitmap& source);

// Every channel of every pixel within tolerance; the first few differences
// are reported.
void ExpectNearPixels(const TQBitmap& ours, const TQBitmap& theirs, int tolerance);
// Peak signal-to-noise ratio of the red, green and blue channels in dB
// (infinite for equal pictures of equal size, 0 for different sizes).
double Psnr(const TQBitmap& a, const TQBitmap& b);

// The process's umask, read without setting it.
unsigned CurrentUmask();

// Whether the process whose number a file holds has ended: there is no such
// process, or a dead one that its new parent has not reaped yet.
bool ProcessGone(const std::string& pidFile);
// Waits up to five seconds for a condition; true when it came.
bool WaitFor(const std::function<bool()>& condition);

// Runs a shell command of the test's own making; true on exit status 0.
bool Run(const std::string& command);
bool HaveProgram(const std::string& name);
// A Python interpreter that has Pillow, or empty.
std::string PillowPython();
// The picture as a PNG file, for outside programs to read.
void WritePng(const std::string& path, const TQBitmap& image);
// A PNG file an outside program wrote, decoded (false when unreadable).
bool ReadPng(const std::string& path, TQBitmap& image);

// A file an outside program makes in a scratch folder (Make, shell
// commands run there), and that program's own decoding of it, which
// Reference writes there as ref.png.
struct ToolCase {
    std::string Name, File, Make, Reference;
    int Tolerance = 0;
};
using ToolCheck = void (*)(const TQBitmap& ours, const TQBitmap& theirs, int tolerance);
// Each case's file read by the read dispatcher and compared with ref.png by
// check, in the folder dir that holds what the commands start from.
void CheckToolCases(const TempDir& dir, const std::vector<ToolCase>& cases, ToolCheck check = ExpectNearPixels);

// A picture of known, varied pixels for round trips.
TQBitmap Ramp(int width, int height, bool withAlpha = false);

} // namespace pelk::test
