/*
 * Converts between GIF animations, AVI videos and single-frame GIFs, from file to file. Each
 * conversion loops over its frames: get one, make it opaque if it came from a GIF, reduce its
 * colours if it goes into one, write it and ask the progress callback whether to go on. The output
 * is completed by a step after the loop, Finish for an AVI and Commit for GIFs, so an error or a
 * cancel inside the loop returns before that.
 */
#include "tools/video_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "core/file.h"
#include "core/picture_size.h"
#include "formats/animation.h"
#include "formats/codec_gif.h"
#include "formats/extension.h"
#include "formats/open_chain.h"
#include "formats/result_codes.h"
#include "operations/quantize.h"
#include "tools/avi_video.h"
#include "tools/gif_writer.h"
#include "tools/pending_file.h"

namespace pelk {

const TVideoDialog kGifToAviDialog {"GIF to AVI", "GIF - Animated GIF|*.gif", "AVI - Windows AVI|*.avi"};
const TVideoDialog kAviToGifDialog {"AVI to GIF", "AVI - Windows AVI|*.avi", "GIF - Animated GIF|*.gif"};
const TVideoDialog kGifToFramesDialog {"GIF to frames", "GIF - Animated GI|*.gif", "GIF - Animated GIF|*.gif"};
const TVideoDialog kFramesToGifDialog {"Frames to GIF", "GIF - Animated GI|*.gif", "GIF - Animated GIF|*.gif"};

namespace {

constexpr char kNumber[] = "[NUM]";
constexpr char kAll[] = "[ALL].gif";

// 1000 / 15 / 10 hundredths, to the nearest: 15 frames a second.
constexpr int kFramesDelay = 7;

constexpr int kMostAviFrames = 1000;

// The colour reduction of every GIF written here.
TIndexedPicture GifColours(const TQBitmap& picture) { return QuantizePicture(picture, 8, true); }

TToolResult Unreadable(const std::string& name, int code = kUnreadable)
{
    return TToolResult::Fail(MessageForCode(code, name));
}

// A picture as a video frame or a GIF of these conversions holds it:
// opaque, over black where the animation shows nothing.
void MakeOpaque(TQBitmap& picture)
{
    // Colour is scaled by its alpha in whole numbers, as over a black ground: red 200 at alpha 128
    // becomes 200 * 128 / 255 = 100, and alpha 0 gives black.
    for (int64_t i = 0; i < picture.PixelCount(); ++i) {
        const TColor c = picture.Data()[i];
        const int a = AlphaOf(c);
        if (a != 255)
            picture.Data()[i] = RGBAToColor(RedOf(c) * a / 255, GreenOf(c) * a / 255, BlueOf(c) * a / 255, 255);
    }
}

// Only the caller's picture is made opaque, so the animation's own canvas keeps its transparency
// for the frames that follow. GifToAvi uses the filled picture a second time for its last frame.
const TQBitmap& OpaqueCanvas(const TAnimation& animation, TQBitmap& picture)
{
    picture = animation.Canvas();
    MakeOpaque(picture);
    return picture;
}

// The input of a conversion from a GIF; false with the failure.
bool OpenAnimation(const std::string& input, TAnimation& animation, TToolResult& failure)
{
    const int code = animation.Open(input);
    if (code != kReadOk)
        failure = Unreadable(input, code);
    return code == kReadOk;
}

TToolResult CannotWrite(const std::string& name, const std::string& why)
{
    return TToolResult::Fail("Cannot write \"" + BaseName(name) + "\": " + why);
}

TToolResult Cancelled() { return {TToolResult::Cancelled, {}}; }

// Without a callback the work goes on; with one, false from it means cancel.
bool Continue(const TProgress& progress, int done, int total) { return !progress || progress(done, total); }

// The file's bytes; false with the failure when it cannot be read.
bool ReadInput(const std::string& name, ByteArr& bytes, TToolResult& failure)
{
    try {
        TQFile file(name, "r", MaxPictureFileSize());
        bytes.assign(file.Data(), file.Data() + file.Size());
        return true;
    } catch (const EFOpenError& e) {
        failure = TToolResult::Fail(e.what());
        return false;
    }
}

// Names in order without regard to case, runs of digits by their value.
bool NaturalLess(const std::string& a, const std::string& b)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            std::string x = a.substr(i, ei - i), y = b.substr(j, ej - j);
            // Leading zeros are dropped, so 007 and 7 count as equal here, and a run of zeros
            // alone becomes empty and sorts before other numbers. With the zeros gone the longer
            // run is the larger number, so 2 comes before 10. Nothing is converted to an integer,
            // so a long run cannot overflow.
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
            i = ei, j = ej;
            continue;
        }
        const char x = LowerCase(std::string(1, a[i]))[0], y = LowerCase(std::string(1, b[j]))[0];
        if (x != y)
            return x < y;
        ++i, ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names that differ only in case or leading zeros still need a fixed order, so the bytes
    // decide: a01 comes before a1. Only identical names compare as equal.
    return a < b;
}

} // namespace

std::string AviName(const std::string& chosen) { return ReplaceExtension(chosen, ".avi"); }
std::string GifName(const std::string& chosen) { return ReplaceExtension(chosen, ".gif"); }
std::string FramesPattern(const std::string& chosen) { return ReplaceExtension(chosen, std::string(kNumber) + ".gif"); }

std::string FramesFolderLine(const std::string& chosenFile)
{
    const size_t slash = chosenFile.rfind('/');
    return (slash == std::string::npos ? std::string() : chosenFile.substr(0, slash + 1)) + kAll;
}

std::string FramesFolder(const std::string& line)
{
    // Undoes FramesFolderLine: /x/[ALL].gif gives /x/, and a bare [ALL].gif the current folder. A
    // line without that ending is taken as the folder itself.
    if (!line.ends_with(kAll))
        return line;
    const std::string folder = line.substr(0, line.size() - std::strlen(kAll));
    return folder.empty() ? "." : folder;
}

std::string FrameName(const std::string& pattern, int k)
{
    std::string name = pattern;
    // A pattern without the mark comes back unchanged and would give all frames one name, which is
    // why GifToFrames refuses it beforehand.
    const size_t at = name.find(kNumber);
    if (at != std::string::npos)
        name.replace(at, std::strlen(kNumber), std::to_string(k));
    return name;
}

TToolResult GifToAvi(const std::string& input, const std::string& output, int codec, const TProgress& progress)
{
    TAnimation animation;
    TToolResult failure;
    if (!OpenAnimation(input, animation, failure))
        return failure;
    const int count = animation.FrameCount();
    // Since gcd(0, x) is x, starting at 0 lets the first delay set the value. Delays of 100, 40
    // and 60 ms give a tick of 20 ms, so the pictures go in at positions 0, 5 and 7.
    int tick = 0; // milliseconds
    for (int k = 0; k < count; ++k)
        tick = std::gcd(tick, animation.Delay(k));
    TAviWriter avi;
    std::string error;
    if (!avi.Open(output, animation.Width(), animation.Height(), tick, 1000, codec, error))
        return CannotWrite(output, error);
    TQBitmap picture;
    int64_t at = 0;
    for (int k = 0; k < count; ++k) {
        // The first frame is on the canvas after Open, so only later ones need Next.
        if (k > 0 && animation.Next() != kReadOk)
            return Unreadable(input);
        if (!avi.Add(OpaqueCanvas(animation, picture), at, error))
            return CannotWrite(output, error);
        // With the delays 100, 40 and 60, the last picture starts at 7 and at becomes 10, so its
        // repeat goes in at 9. A last picture of a single tick needs none.
        at += animation.Delay(k) / tick;
        // The file's length ends with the last picture: it is repeated at
        // the end of its time, so that it lasts as long as the others.
        if (k + 1 == count && animation.Delay(k) > tick && !avi.Add(picture, at - 1, error))
            return CannotWrite(output, error);
        if (!Continue(progress, k + 1, count))
            return Cancelled();
    }
    if (!avi.Finish(error))
        return CannotWrite(output, error);
    return {};
}

// Half the frames are written for twice the time each, so the speed stays about the same: at 25
// frames a second the delay is 200 / 25 = 8 hundredths, at 30 it is 6.67, rounded to 7. A length
// of 7 gives frames 0, 2 and 4.
TToolResult AviToGif(const std::string& input, const std::string& output, const TProgress& progress)
{
    TAviReader avi;
    if (!avi.Open(input) || avi.Length() < 1)
        return TToolResult::Fail(kUnsupportedAvi);
    // A video of a single frame still gives one.
    const int count = int(std::min<int64_t>(std::max<int64_t>(avi.Length() / 2, 1), kMostAviFrames));
    // 1000 / f / 10 * 2 hundredths at f = rate / scale frames a second.
    const int delay = int(std::nearbyint(200.0 * avi.Scale() / avi.Rate()));
    TPendingFile out;
    TGifWriter gif;
    std::string error;
    if (!out.Create(output, error))
        return CannotWrite(output, error);
    if (!gif.Open(out, avi.Width(), avi.Height()))
        return CannotWrite(output, "the video is larger than a GIF can be");
    TQBitmap frame;
    for (int i = 0; i < count; ++i) {
        if (!avi.Frame(2 * int64_t(i), frame))
            return TToolResult::Fail(kUnsupportedAvi);
        if (!gif.Add(GifColours(frame), delay))
            return CannotWrite(output, "the frame cannot be encoded");
        if (!Continue(progress, i + 1, count))
            return Cancelled();
    }
    // Close has to come before Commit, and a failed Close keeps Commit from running. Close gives
    // no text of its own, so an empty error gets a general one.
    if (!gif.Close() || !out.Commit(error))
        return CannotWrite(output, error.empty() ? "the GIF cannot be finished" : error);
    return {};
}

TToolResult GifToFrames(const std::string& input, const std::string& pattern, const TProgress& progress)
{
    if (pattern.find(kNumber) == std::string::npos)
        return TToolResult::Fail("The output name has no [NUM] for the frame number");
    TAnimation animation;
    TToolResult failure;
    if (!OpenAnimation(input, animation, failure))
        return failure;
    // All frames under temporary names first, then all renamed.
    std::vector<TPendingFile> files;
    std::string error;
    TQBitmap picture;
    const int count = animation.FrameCount();
    for (int k = 1; k <= count; ++k) {
        if (k > 1 && animation.Next() != kReadOk)
            return Unreadable(input);
        std::vector<uint8_t> encoded;
        const std::string name = FrameName(pattern, k);
        // The reference is good only until the next emplace_back, which may move the files, so it
        // is used within this pass alone.
        TPendingFile& file = files.emplace_back();
        if (!EncodeGIF(GifColours(OpaqueCanvas(animation, picture)), encoded))
            return CannotWrite(name, "the frame cannot be encoded");
        if (!file.Create(name, error) || !file.Write(encoded.data(), encoded.size()) || !file.Finish(error))
            return CannotWrite(name, error);
        if (!Continue(progress, k, count))
            return Cancelled();
    }
    // Reached only when each frame has been encoded and written under its temporary name, so a bad
    // frame or a cancel in the loop above gives none of them its final name.
    for (TPendingFile& file : files)
        if (!file.Commit(error))
            return CannotWrite(file.Target(), error);
    return {};
}

std::vector<std::string> FrameFiles(const std::string& folder, const std::string& output)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // fs::equivalent compares the files and not the spelling of their paths. It may report an
        // error, for example when the output does not exist yet; that is cleared below, or the
        // loop would stop there.
        if (ExtensionKey(name) == ".gif" && it->is_regular_file(error) && !fs::equivalent(it->path(), output, error))
            names.push_back(name);
        error.clear();
    }
    // Sorted as bare names, before the folder is put in front.
    std::sort(names.begin(), names.end(), NaturalLess);
    for (std::string& name : names)
        name = (fs::path(folder) / name).string();
    return names;
}

TToolResult FramesToGif(const std::string& folder, const std::string& output, const TProgress& progress)
{
    // Listed before the temporary output is created, so that file cannot turn up as a frame.
    const std::vector<std::string> files = FrameFiles(folder, output);
    if (files.empty())
        return TToolResult::Fail(kNoFrames);
    TPendingFile out;
    TGifWriter gif;
    std::string error;
    if (!out.Create(output, error))
        return CannotWrite(output, error);
    for (size_t i = 0; i < files.size(); ++i) {
        ByteArr bytes;
        TToolResult failure;
        if (!ReadInput(files[i], bytes, failure))
            return failure;
        TQBitmap picture;
        if (!DecodeGIFFirstFrame(bytes, picture))
            return Unreadable(files[i]);
        MakeOpaque(picture);
        // The first picture sets the size of the GIF, so the writer is opened only after that
        // picture has been decoded.
        if (i == 0 && !gif.Open(out, picture.Width, picture.Height))
            return CannotWrite(output, "the picture is larger than a GIF can be");
        if (!gif.Add(GifColours(picture), kFramesDelay))
            return CannotWrite(output, "the frame cannot be encoded");
        if (!Continue(progress, int(i + 1), int(files.size())))
            return Cancelled();
    }
    if (!gif.Close() || !out.Commit(error))
        return CannotWrite(output, error.empty() ? "the GIF cannot be finished" : error);
    return {};
}

} // namespace pelk
