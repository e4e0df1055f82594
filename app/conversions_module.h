// The tools that go through the FFmpeg libraries: the "Convert video"
// dialogs with their conversions, and the screen saver's file, whose
// projector digest is FFmpeg's SHA-256. Linked into the window, those
// libraries would cost every start 60 ms; so they live in a module beside
// the window program, loaded with the first of these commands.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/bitmap.h"
#include "tools/screen_saver.h"
#include "tools/tool_result.h"

class QDialog;
class QWidget;

namespace pelk::app {

struct TDialogs;

// The entries of "Convert video", in the menu's order.
enum class TVideoKind : uint8_t { GifToAvi, AviToGif, GifToFrames, FramesToGif };

struct TConversionsModule {
    // The kind's dialog, hidden, over parent; its "..." buttons and its
    // messages go through dialogs, which must outlive it. A "..." whose
    // line is empty starts in the folder `near` gives.
    QDialog* (*MakeVideoPop)(TVideoKind kind, const TDialogs& dialogs, std::function<QString()> near,
                             QWidget* parent);
    TProjectorCheck (*CheckProjector)(std::span<const uint8_t> projector, const std::string& expectedDigest);
    TToolResult (*WriteScreenSaver)(const std::string& fileName, std::span<const uint8_t> projector,
                                    const std::string& expectedDigest, const TQBitmap& image);
};

inline constexpr char kNoConversionsModule[] = "The video and screen saver tools are not installed beside the program.";

inline constexpr char kConversionsEntry[] = "PelkConversionsModule";

// The module's table, loaded on the first call; null when the module is
// not beside the program.
const TConversionsModule* LoadConversionsModule();

// The table itself, for the module's entry and for code that links it.
const TConversionsModule& LinkedConversions();

} // namespace pelk::app
