// What the user can press: the toolbar pictures, the main menu, the view's
// context menu and the keys, each a table of captions and commands. A row
// without a command belongs to work still to come and is shown disabled.
#include <QKeyEvent>
#include <QMenu>
#include <span>

#include "app/chrome.h"
#include "app/form1.h"
#include "app/image_view.h"

namespace pelk::app {

namespace {

struct TToolbarRow {
    const char* Hint; // none for the thin separators
    const char* Name;
    bool OnPress; // acts on the mouse press rather than the click
    TForm1::TCommand Command;
};

const TToolbarRow kToolbar[] = {
    {"Undo", "undo", false, &TForm1::Undo},
    {nullptr, "separator", false, nullptr},
    {"Browse Images", "thumbs", false, nullptr},
    {"Effects", "drop", true, nullptr},
    {nullptr, "separator", false, nullptr},
    {"Copy", "copy", false, &TForm1::CopyToClipboard},
    {"Paste", "paste", false, &TForm1::PasteFromClipboard},
    {nullptr, "separator", false, nullptr},
    {"Previous", "prev", true, &TForm1::PrevImage},
    {"Next", "next", true, &TForm1::NextImage},
    {nullptr, "separator", false, nullptr},
    {"Previous Frame", "prev_img", true, nullptr},
    {"Next Frame", "next_img", true, nullptr},
    {nullptr, "separator", false, nullptr},
    {"Print", "print", false, nullptr},
    {"Scan", "scan", false, nullptr},
    {nullptr, "separator", false, nullptr},
    {"Zoom Out", "zoom_out", true, &TForm1::ZoomOut},
    {"Zoom 100%", "zoom", true, &TForm1::Zoom100},
    {"Zoom In", "zoom_in", true, &TForm1::ZoomIn},
    {nullptr, "separator", false, nullptr},
    {"Website Screenshot", "web", false, nullptr},
    {"Youtube Screenshot", "youtube", false, nullptr},
    {"Desktop Screenshot", "screen", false, nullptr},
    {nullptr, "separator", false, nullptr},
    {"Show Selector", "selector", true, &TForm1::ShowSelector},
    {"Save As Screensaver", "scr", false, nullptr},
    {"Toggle Fullscreen", "full", false, &TForm1::ToggleFullscreen},
    {"Delete Image", "delete", false, &TForm1::DeleteImageClick},
};

struct TMenuRow {
    int Level; // 1: an entry of the submenu opened by the row above at level 0
    const char* Caption; // "-" for a separator
    TForm1::TCommand Command;
    TTick Tick = TTick::None;
    const char* Key = nullptr; // shown beside the caption; the key handler acts
};

using F = TForm1;

const TMenuRow kMainMenu[] = {
    {0, "Open Image", &F::OpenCommand, TTick::None, "Ctrl+O"},
    {0, "Save Image As", &F::Image4Click, TTick::None, "Ctrl+S"},
    {0, "-", nullptr},
    {0, "Filters", nullptr},
    {0, "Count used colors", &F::CountColorsClick},
    {0, "Create Screen Saver", nullptr},
    {0, "Export As", nullptr},
    {1, "ASCII Art", nullptr},
    {0, "-", nullptr},
    {0, "Print Image", nullptr},
    {0, "Scan Image", nullptr},
    {0, "-", nullptr},
    {0, "Screenshot", nullptr},
    {1, "Desktop Screenshot", nullptr},
    {1, "Website Screenshot", nullptr},
    {1, "Youtube Screenshot", nullptr},
    {0, "-", nullptr},
    {0, "Toolbar", &F::ToggleToolbar, TTick::Toolbar},
    {0, "Statusbar", &F::ToggleStatusbar, TTick::Statusbar},
    {0, "Minimalist Mode", &F::ToggleMinimalist, TTick::Minimalist},
    {0, "Stay on Top", &F::ToggleStayOnTop, TTick::StayOnTop, "Ctrl+T"},
    {0, "Antialising on Zoom", &F::ToggleAntialising, TTick::Antialising, "Ctrl+A"},
    {0, "Show Color Information", &F::ToggleColorInformation, TTick::ColorInformation},
    {0, "Replace Pixel", nullptr},
    {0, "-", nullptr},
    {0, "Convert file", nullptr},
    {1, ".KOA to C64 Multicolor .PRG executable", nullptr},
    {1, ".ART to C64 Hires .PRG executable", nullptr},
    {1, ".GR8 to Atari .XEX executable", nullptr},
    {0, "Convert video", nullptr},
    {1, ".GIF to .AVI", nullptr},
    {1, ".AVI to .GIF", nullptr},
    {1, ".GIF to frames", nullptr},
    {1, "frames to GIF", nullptr},
    {0, "Crop Selection", &F::CropSelection, TTick::None, "Shift+X"},
    {0, "Batch Processing", nullptr},
    {1, "Download images from Webpage", nullptr},
    {0, "-", nullptr},
    {0, "Download Plugins", &F::DownloadPluginsClick},
    {0, "Register formats", nullptr},
    {0, "Keyboard shortcuts", nullptr},
    {0, "Browse images", nullptr},
    {0, "Settings", nullptr},
    {1, "Change Theme", &F::ShowThemePop},
    {1, "Cache thumbnails", &F::ToggleCacheThumbnails, TTick::CacheThumbnails},
    {1, "Single instance only", &F::ToggleSingleInstance, TTick::SingleInstance},
    {0, "-", nullptr},
    {0, "Royalty free images", nullptr},
    {0, "Website", nullptr},
    {0, "About", nullptr},
};

const TMenuRow kViewMenu[] = {
    {0, "< Prev", &F::PrevImage, TTick::None, "Backspace"},
    {0, "Next >", &F::NextImage, TTick::None, "Space"},
    {0, "-", nullptr},
    {0, "Copy to Clipboard", &F::CopyToClipboard, TTick::None, "Ctrl+C"},
    {0, "Paste from Clipboard", &F::PasteFromClipboard, TTick::None, "Ctrl+V"},
    {0, "-", nullptr},
    {0, "Delete", &F::DeleteImageClick, TTick::None, "Del"},
    {0, "-", nullptr},
    {0, "Desktop Screenshot", nullptr},
    {0, "Website Screenshot", nullptr},
    {0, "Youtube Screenshot", nullptr},
    {0, "-", nullptr},
    {0, "Count colors used", &F::CountColorsClick},
    // The same command as the main menu's; this entry has no tick of its own.
    {0, "Antyaliasing on Zoom", &F::ToggleAntialising, TTick::None, "Ctrl+A"},
    // Each custom program adds an entry to both submenus.
    {0, "Open with", nullptr},
    {1, "Associated Program", &F::OpenWithProgram},
    {1, "Associated Editor", &F::OpenWithEditor},
    {1, "-", nullptr},
    {1, "Add Program", &F::AddProgram},
    {0, "Open as BMP with", nullptr},
    {1, "Associated Program", &F::OpenBmpWithProgram},
    {1, "Associated Editor", &F::OpenBmpWithEditor},
    {1, "-", nullptr},
    {1, "Add Program", &F::AddProgram},
    {0, "-", nullptr},
    {0, "Zoom In", &F::ZoomIn, TTick::None, "+"},
    {0, "Zoom 100%", &F::Zoom100},
    {0, "Zoom Out", &F::ZoomOut, TTick::None, "-"},
    {0, "Fit to Screen", &F::ToggleFitToScreen, TTick::FitToScreen, "F"},
    {0, "-", nullptr},
    {0, "FullScreen", &F::ToggleFullscreen, TTick::FullScreen, "F11"},
};

} // namespace

void TForm1::BuildToolbar()
{
    toolbar_ = new TPanel(this, false);
    for (const TToolbarRow& row : kToolbar) {
        TPicture* p = AddPicture(toolbar_, row.Hint, row.Name, row.OnPress, row.Command);
        p->setEnabled(row.Command != nullptr);
        if (!row.Hint)
            p->setCursor(Qt::ArrowCursor);
    }
    SetUndoEnabled(false);
}

QMenu* TForm1::BuildMenu(int which)
{
    const std::span<const TMenuRow> rows = which == 0 ? std::span<const TMenuRow>(kMainMenu) : kViewMenu;
    auto* menu = new QMenu(this);
    QMenu* sub = nullptr;
    std::vector<std::pair<QAction*, TTick>> ticks;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMenuRow& row = rows[i];
        QMenu* into = row.Level == 1 && sub ? sub : menu;
        if (QLatin1String(row.Caption) == QLatin1String("-")) {
            into->addSeparator();
            continue;
        }
        QString caption = QString::fromLatin1(row.Caption);
        if (row.Key)
            caption += '\t' + QString::fromLatin1(row.Key);
        const bool opensSubmenu = row.Level == 0 && i + 1 < rows.size() && rows[i + 1].Level == 1;
        if (opensSubmenu) {
            sub = into->addMenu(caption);
            continue;
        }
        QAction* a = into->addAction(caption);
        a->setEnabled(row.Command != nullptr);
        if (row.Command)
            connect(a, &QAction::triggered, this, row.Command);
        if (row.Tick != TTick::None) {
            a->setCheckable(true);
            ticks.push_back({a, row.Tick});
        }
    }
    // A submenu whose entries all wait for later work is disabled as a whole.
    for (QAction* a : menu->actions())
        if (QMenu* m = a->menu()) {
            bool any = false;
            for (QAction* e : m->actions())
                any |= !e->isSeparator() && e->isEnabled();
            a->setEnabled(any);
        }
    connect(menu, &QMenu::aboutToShow, this, [this, ticks] {
        for (const auto& [action, tick] : ticks)
            action->setChecked(Ticked(tick));
    });
    return menu;
}

QMenu* TForm1::MainMenu()
{
    if (!mainMenu_)
        mainMenu_ = BuildMenu(0);
    return mainMenu_;
}

QMenu* TForm1::ViewMenu()
{
    if (!viewMenu_) {
        viewMenu_ = BuildMenu(1);
        FindOpenWithMenus(viewMenu_);
    }
    return viewMenu_;
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Group A looks at the key alone, whatever modifiers are held.
    switch (key) {
    case Qt::Key_Escape:
        if (fullScreen_)
            LeaveFullscreen();
        if (view_->SelectorVisible())
            HideSelector();
        break;
    case Qt::Key_F11:
        ToggleFullscreen();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the + key of the main keyboard without Shift
        ZoomIn();
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        ZoomOut();
        break;
    case Qt::Key_F:
        ToggleFitToScreen();
        break;
    case Qt::Key_F4:
        ToggleColorFreeze();
        break;
    case Qt::Key_Delete:
        DeleteFileNow(false);
        break;
    case Qt::Key_F9:
        DeleteFileNow(true);
        break;
    default:
        break;
    }
    // Group B.
    if (key == Qt::Key_X && shift)
        CropSelection();
    // Group C: with Ctrl.
    if (ctrl) {
        switch (key) {
        case Qt::Key_O:
            OpenCommand();
            break;
        case Qt::Key_S:
            if (SaveAsEnabled())
                Image4Click();
            break;
        case Qt::Key_A:
            ToggleAntialising();
            break;
        case Qt::Key_C:
            CopyToClipboard();
            break;
        case Qt::Key_V:
            PasteFromClipboard();
            break;
        case Qt::Key_T:
            ToggleStayOnTop();
            break;
        case Qt::Key_Z:
            if (UndoEnabled())
                Undo();
            break;
        default:
            break;
        }
    }
    // Group D: stepping, once a folder has been listed.
    if (folderList_.CurrentIndex >= 0) {
        switch (key) {
        case Qt::Key_Home:
            FirstImage();
            break;
        case Qt::Key_End:
            LastImage();
            break;
        case Qt::Key_Space:
            NextImage();
            break;
        case Qt::Key_Backspace:
            PrevImage();
            break;
        default:
            break;
        }
    }
    event->accept();
}

} // namespace pelk::app
