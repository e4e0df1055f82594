// The outside converters that read what the built-in decoders cannot: each
// loader runs one tool into a scratch folder and reads the picture it wrote
// back. A tool is looked for in the tools folder "PelkViewer" beside the
// program (under its plugin-package name or its usual Linux name), then on
// the search path under its Linux name.
#pragma once

#include <string>

#include "core/bitmap.h"
#include "formats/open_chain.h"
#include "formats/run_and_wait.h"

namespace pelk {

enum class TTool { Recoil, Convert, Dcraw, Dwebp, Bpgdec, Flif, Pdftoppm, Lepton, Ffmpeg, Deark, Bmf, Nc };

struct TToolOptions {
    std::string ToolsFolder = DefaultToolsFolder();
    std::string SearchPath = EnvironmentPath(); // folders separated by ':', searched after the tools folder
    std::chrono::milliseconds TimeLimit = kDefaultToolTimeLimit;
    // Stops the running tool, and the tool step before its next tool.
    TCancel Cancel;

    static std::string DefaultToolsFolder(); // "<program's folder>/PelkViewer"
    static std::string EnvironmentPath();
};

// The tool's full path, or empty when it is not installed.
std::string FindTool(TTool tool, const TToolOptions& options);

// The loaders: 0 with the picture, or 2 (extension outside the loader's
// list, tool missing, not started, timed out, cancelled, no output,
// unreadable output).
int GetPDF(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetFLIF(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetWEBP(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetBPG(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetRAW(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetBMF(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetNC(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetConvert(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetLepton(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetVideoFrame(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetRecoil(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
int GetDeark(const std::string& fileName, TQBitmap& image, const TToolOptions& options);

// The portable maps the tools write (P6 with comments, maxval up to 65535,
// and the other PNM kinds), stored opaque. False for an empty picture.
bool ReadPPM(const std::string& fileName, TQBitmap& image);

// The opening chain's tool step: the loader chosen by the extension, then
// GetRAW, GetConvert (for the extensions of its list), GetVideoFrame, GetNC,
// GetDeark and GetEmbeddedJPG until one produces a picture or the step is
// cancelled.
int RunToolStep(const std::string& fileName, TQBitmap& image, const TToolOptions& options);
TToolStep MakeToolStep(TToolOptions options = {});

} // namespace pelk
