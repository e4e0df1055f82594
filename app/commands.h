// What the user can ask the window to do, and the keys that ask it. Every
// picture, menu entry and key names a command; the window binds each built
// command to its handler. A command nobody has bound yet belongs to work
// still to come: its pictures and entries show disabled and its keys do
// nothing.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <span>

namespace pelk::app {

enum class TCommand : uint8_t {
    // The title bar.
    Menu,
    OpenImage,
    SaveImageAs,
    Minimize,
    Maximize,
    Close,
    // The toolbar.
    Undo,
    BrowseImages,
    Effects,
    CopyToClipboard,
    PasteFromClipboard,
    PrevImage,
    NextImage,
    PrevFrame,
    NextFrame,
    Print,
    Scan,
    ZoomOut,
    Zoom100,
    ZoomIn,
    WebsiteScreenshot,
    YoutubeScreenshot,
    DesktopScreenshot,
    ShowSelector,
    SaveAsScreensaver,
    Fullscreen,
    DeleteImage,
    // Keys and menus.
    FirstImage,
    LastImage,
    DeleteWithoutConfirmation,
    Escape, // leave full screen, hide the crop frame
    FitToScreen,
    FreezeColour,
    CropSelection,
    EnterFolder,
    Antialising,
    StayOnTop,
    Toolbar,
    Statusbar,
    Minimalist,
    ColorInformation,
    CountColours,
    ReplacePixel,
    DownloadPlugins,
    ChangeTheme,
    CacheThumbnails,
    SingleInstance,
    OpenWithProgram,
    OpenWithEditor,
    OpenBmpWithProgram,
    OpenBmpWithEditor,
    AddProgram,
    // The main menu's commands of the tools, and the grid's menu.
    ExportAsciiArt,
    KoaToPrg,
    ArtToPrg,
    Gr8ToXex,
    GifToAvi,
    AviToGif,
    GifToFrames,
    FramesToGif,
    DownloadImages,
    RegisterFormats,
    KeyboardShortcuts,
    RoyaltyFreeImages,
    Website,
    About,
    GridDelete, // the grid's entry under the pointer
    // The keys that scroll a picture larger than the view.
    ScrollLeft,
    ScrollRight,
    ScrollPageUp,
    ScrollPageDown,
    Count
};

// What a key row needs besides its key.
enum class TNeed : uint8_t {
    Any,   // whatever modifiers are held
    Shift, // Shift held
    Ctrl,  // Ctrl held
};
enum class TWhen : uint8_t {
    Always,
    Listed, // a folder has been listed
    Fits,   // a folder has been listed and the whole picture shows in the view
    Zoomed, // the picture is larger than the view: it scrolls
};

// A press runs the first matching row of each pass, the passes in this
// order; rows of one pass that share a key exclude each other (Right: the
// next file while the picture fits, a scroll while it does not).
enum class TKeyPass : uint8_t {
    Plain,    // keys that work with any modifiers
    Shift,    // keys that want Shift
    Ctrl,     // keys that want Ctrl
    Stepping, // stepping through the listed folder
    Grid,     // entering a folder of the grid
    Arrows,   // the arrow and page keys: stepping while the picture fits, scrolling while it does not
    Count
};

// One row of the key table.
// The shortcuts dialog shows a line for each row that names its key; a
// row without a name is another key of the line above.
struct TKeyRow {
    TKeyPass Pass;
    int Key;
    TNeed Need;
    TWhen When;
    TCommand Command;
    const char* Keys; // as the shortcuts dialog names it; none: a second key of the line above
    const char* Text;
    int Column; // of the shortcuts dialog: 0 left, 1 right
};

// In the order the shortcuts dialog lists them; a command's first row is
// the one menus show.
std::span<const TKeyRow> KeyTable();

// What the key rows' conditions look at when a key is pressed.
struct TKeyState {
    bool Listed = false;
    bool Fits = true;
};

struct TBinding {
    std::function<void()> Run;
    std::function<bool()> Enabled; // none: always
    std::function<bool()> Checked; // none: the command has no tick
};

class TCommands {
public:
    void Bind(TCommand command, TBinding binding);
    bool Bound(TCommand command) const;
    bool Enabled(TCommand command) const;
    bool Checkable(TCommand command) const;
    bool Checked(TCommand command) const;
    // Runs the command if it is bound and enabled.
    void Run(TCommand command) const;
    // Runs, for each group, the command of its first row that the press
    // matches in `state`. False when no row matches.
    bool RunKey(int key, Qt::KeyboardModifiers modifiers, TKeyState state) const;

private:
    std::array<TBinding, size_t(TCommand::Count)> bindings_;
};

// The command's key as menus show it beside the caption ("Ctrl+O"); empty
// for a command without key.
QString KeyText(TCommand command);

} // namespace pelk::app
