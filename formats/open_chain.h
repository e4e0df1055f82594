// The opening chain without the window: refused extensions, the built-in
// JPEG, TIFF, PNG, GIF and bitmap decoders chosen by extension, the read
// dispatcher, then the external tool step; failures come back as the
// user's words. The command-line tool and the viewer both call it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/animation.h"

namespace pelk {

constexpr int64_t kMaxBuiltinJpegTiffSize = 41943040;
constexpr int64_t kMaxEmbeddedSearchSize = 20971520;

// Built-in loaders: 0 and the picture, or 2.
int GetJPG(const std::string& fileName, const std::string& formatWord, TQBitmap& image);
int GetTIFF(const std::string& fileName, const std::string& formatWord, TQBitmap& image);
int GetEmbeddedJPG(const std::string& fileName, TQBitmap& image);

// The step after the read dispatcher: 0 with a picture, or 2. The default
// has no external tools and only searches for an embedded JPEG.
using TToolStep = std::function<int(const std::string& fileName, TQBitmap& image)>;

struct TOpenResult {
    bool Ok = false;
    int Code = 0; // the read dispatcher's code when it ran
    std::string Message;    // set on failure
    std::string FormatWord; // "JPEG" for x.jpeg
    TQBitmap Image;
    // Set for a GIF or "APNG" file of two frames or more: it plays, and
    // Image is its frame 0.
    std::shared_ptr<TAnimation> Animation;
};

TOpenResult OpenImageFile(const std::string& fileName, const TToolStep& tools = {});

// Format words the chain decodes itself before the read dispatcher.
std::vector<std::string> BuiltinFormatWords();

// The failure message for a read dispatcher code.
std::string MessageForCode(int code, const std::string& fileName);
std::string MissingFileMessage(const std::string& fileName);
std::string NotAnImageMessage(const std::string& fileName);

} // namespace pelk
