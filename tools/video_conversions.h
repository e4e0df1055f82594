// The "Convert video" menu's four conversions between animated GIF files,
// AVI videos and folders of single GIF pictures. Each works on files only
// and writes its output whole or not at all: a damaged or unsupported
// input, a failed write or a cancel leaves no output behind. Every GIF
// written has per frame the 256 colours of the picture around the twenty
// static ones, with Floyd-Steinberg diffusion.
#pragma once

#include <string>
#include <vector>

#include "tools/tool_result.h"

namespace pelk {

// What the dialogs show: caption, and the input and output filters.
struct TVideoDialog {
    const char* Caption;
    const char* InputFilter;
    const char* OutputFilter;
};
extern const TVideoDialog kGifToAviDialog, kAviToGifDialog, kGifToFramesDialog, kFramesToGifDialog;

inline constexpr char kUnsupportedAvi[] = "Conversion Failed. Unsupported codec";
inline constexpr char kNoFrames[] = "No GIF images found";

// The output names as the dialogs make them from the chosen file: the
// extension forced to ".avi" or ".gif"; for the frames the extension
// replaced by "[NUM].gif" (anim.gif -> anim[NUM].gif); for frames to GIF
// the input line, the chosen file's folder followed by "[ALL].gif".
std::string AviName(const std::string& chosen);
std::string GifName(const std::string& chosen);
std::string FramesPattern(const std::string& chosen);
std::string FramesFolderLine(const std::string& chosenFile);
// The folder a frames-to-GIF input line names.
std::string FramesFolder(const std::string& line);
// The pattern's first "[NUM]" replaced by the frame number k.
std::string FrameName(const std::string& pattern, int k);

// Each frame as the GIF shows it (formats/animation.h), opaque over black,
// for as long as it shows it: the frame time is the largest that divides
// every delay (a delay of 0 plays as 100 ms), and a longer frame lasts
// several. A GIF cut short gives the frames it holds whole.
// codec: an index of AviCodecs() (tools/avi_video.h).
TToolResult GifToAvi(const std::string& input, const std::string& output, int codec, const TProgress& progress = {});

// Every second frame, at most 1000, each for two frame times; a file whose
// video cannot be read fails with kUnsupportedAvi.
TToolResult AviToGif(const std::string& input, const std::string& output, const TProgress& progress = {});

// Frame k (from 1) composed as the GIF shows it, opaque over black, written
// under FrameName(pattern, k).
TToolResult GifToFrames(const std::string& input, const std::string& pattern, const TProgress& progress = {});

// The folder's GIF files (any case of ".gif"), ordered by name without
// regard to case and with numbers by value (anim2 before anim10), the
// output itself left out; each file's picture becomes a frame of 7
// hundredths (15 a second). An empty folder fails with kNoFrames.
std::vector<std::string> FrameFiles(const std::string& folder, const std::string& output);
TToolResult FramesToGif(const std::string& folder, const std::string& output, const TProgress& progress = {});

} // namespace pelk
