// What the user can ask the window to do, and the keys that ask it. Every
// picture, menu entry and key names a command; the window binds each built
// command to its handler. A command nobody has bound yet belongs to work
// still to come: its pictures and entries show disabled and its keys do
// nothing.
#pragma once

#include <QString>
#include <array>
#include <functional>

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
    DownloadPlugins,
    ChangeTheme,
    CacheThumbnails,
    SingleInstance,
    OpenWithProgram,
    OpenWithEditor,
    OpenBmpWithProgram,
    OpenBmpWithEditor,
    AddProgram,
    Count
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
    // Runs the command of the first key row that the press matches; the
    // stepping keys act only once a folder is `listed`. False when no row
    // matches.
    bool RunKey(int key, Qt::KeyboardModifiers modifiers, bool listed) const;

private:
    std::array<TBinding, size_t(TCommand::Count)> bindings_;
};

// The command's key as menus show it beside the caption ("Ctrl+O"); empty
// for a command without key.
QString KeyText(TCommand command);

} // namespace pelk::app
