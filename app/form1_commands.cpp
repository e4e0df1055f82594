// What the user can press: the toolbar pictures, the main menu and the
// view's context menu as tables of commands, the keys through the command
// table, and the binding of each built command to the part that does it.
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <optional>
#include <span>

#include "app/chrome.h"
#include "app/colour_panel.h"
#include "app/edit_session.h"
#include "app/effects.h"
#include "app/effects_menu.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/open_with.h"
#include "app/plugins/plugin_offer.h"
#include "app/shortcuts_pop.h"
#include "app/theme_pop.h"
#include "app/thumbnail_browser.h"
#include "app/view_modes.h"

namespace pelk::app {

namespace {

using C = TCommand;

// An arrow key scrolls a tenth of the view; a page key a page, less a strip
// that stays in sight.
constexpr double kScrollPart = 0.1;
constexpr double kPagePart = 0.9;

// One picture of the toolbar. A row without a Command is a separator, which BuildToolbar disables
// and leaves unconnected. Hint doubles as a lookup key: PopupEffectsMenu finds its picture by the
// text "Effects".
struct TToolbarRow {
    const char* Hint; // none for the thin separators
    const char* Name;
    bool OnPress; // acts on the mouse press rather than the click
    std::optional<TCommand> Command = std::nullopt;
};

// BuildToolbar makes one picture for each row, in this order. The text "Effects" must stay the
// same as the one PopupEffectsMenu asks Picture for, or the menu has no picture to stand under.
const TToolbarRow kToolbar[] = {
    {"Undo", "undo", false, C::Undo},
    {nullptr, "separator", false},
    {"Browse Images", "thumbs", false, C::BrowseImages},
    {"Effects", "drop", true, C::Effects},
    {nullptr, "separator", false},
    {"Copy", "copy", false, C::CopyToClipboard},
    {"Paste", "paste", false, C::PasteFromClipboard},
    {nullptr, "separator", false},
    {"Previous", "prev", true, C::PrevImage},
    {"Next", "next", true, C::NextImage},
    {nullptr, "separator", false},
    {"Previous Frame", "prev_img", true, C::PrevFrame},
    {"Next Frame", "next_img", true, C::NextFrame},
    {nullptr, "separator", false},
    {"Print", "print", false, C::Print},
    {"Scan", "scan", false, C::Scan},
    {nullptr, "separator", false},
    {"Zoom Out", "zoom_out", true, C::ZoomOut},
    {"Zoom 100%", "zoom", true, C::Zoom100},
    {"Zoom In", "zoom_in", true, C::ZoomIn},
    {nullptr, "separator", false},
    {"Website Screenshot", "web", false, C::WebsiteScreenshot},
    {"Youtube Screenshot", "youtube", false, C::YoutubeScreenshot},
    {"Desktop Screenshot", "screen", false, C::DesktopScreenshot},
    {nullptr, "separator", false},
    {"Show Selector", "selector", true, C::ShowSelector},
    {"Save As Screensaver", "scr", false, C::SaveAsScreensaver},
    {"Toggle Fullscreen", "full", false, C::Fullscreen},
    {"Delete Image", "delete", false, C::DeleteImage},
};

// One row of a menu table. The nesting comes from the order of the rows: a level 0 row opens a
// submenu exactly when the next row has level 1, and its own Command is then ignored.
struct TMenuRow {
    int Level; // 1: an entry of the submenu opened by the row above at level 0
    const char* Caption; // "-" for a separator
    std::optional<TCommand> Command = std::nullopt; // none: opens the submenu below, else shown disabled
    bool Tick = true; // shows the command's tick, if it has one
};

// The caption "Filters" is looked up by MainMenu. The row has no command and no level 1 row after
// it, so BuildMenu makes it a plain disabled entry, which MainMenu then swaps for the effects
// menu. Renaming it here alone would leave that dead entry in the menu.
const TMenuRow kMainMenu[] = {
    {0, "Open Image", C::OpenImage},
    {0, "Save Image As", C::SaveImageAs},
    {0, "-"},
    {0, "Filters"},
    {0, "Count used colors", C::CountColours},
    {0, "Create Screen Saver", C::SaveAsScreensaver},
    {0, "Export As"},
    {1, "ASCII Art", C::ExportAsciiArt},
    {0, "-"},
    {0, "Print Image", C::Print},
    {0, "Scan Image", C::Scan},
    {0, "-"},
    {0, "Screenshot"},
    {1, "Desktop Screenshot", C::DesktopScreenshot},
    {1, "Website Screenshot", C::WebsiteScreenshot},
    {1, "Youtube Screenshot", C::YoutubeScreenshot},
    {0, "-"},
    {0, "Toolbar", C::Toolbar},
    {0, "Statusbar", C::Statusbar},
    {0, "Minimalist Mode", C::Minimalist},
    {0, "Stay on Top", C::StayOnTop},
    {0, "Antialising on Zoom", C::Antialising},
    {0, "Show Color Information", C::ColorInformation},
    {0, "Replace Pixel", C::ReplacePixel},
    {0, "-"},
    {0, "Convert file"},
    {1, ".KOA to C64 Multicolor .PRG executable", C::KoaToPrg},
    {1, ".ART to C64 Hires .PRG executable", C::ArtToPrg},
    {1, ".GR8 to Atari .XEX executable", C::Gr8ToXex},
    {0, "Convert video"},
    {1, ".GIF to .AVI", C::GifToAvi},
    {1, ".AVI to .GIF", C::AviToGif},
    {1, ".GIF to frames", C::GifToFrames},
    {1, "frames to GIF", C::FramesToGif},
    {0, "Crop Selection", C::CropSelection},
    {0, "Batch Processing"},
    {1, "Download images from Webpage", C::DownloadImages},
    {0, "-"},
    {0, "Download Plugins", C::DownloadPlugins},
    {0, "Register formats", C::RegisterFormats},
    {0, "Keyboard shortcuts", C::KeyboardShortcuts},
    {0, "Browse images", C::BrowseImages},
    {0, "Settings"},
    {1, "Change Theme", C::ChangeTheme},
    {1, "Cache thumbnails", C::CacheThumbnails},
    {1, "Single instance only", C::SingleInstance},
    {0, "-"},
    {0, "Royalty free images", C::RoyaltyFreeImages},
    {0, "Website", C::Website},
    {0, "About", C::About},
};

// ViewMenu finds the submenus "Open with" and "Open as BMP with" by these captions, so a change of
// wording has to be made in both places.
const TMenuRow kViewMenu[] = {
    {0, "< Prev", C::PrevImage},
    {0, "Next >", C::NextImage},
    {0, "-"},
    {0, "Copy to Clipboard", C::CopyToClipboard},
    {0, "Paste from Clipboard", C::PasteFromClipboard},
    {0, "-"},
    {0, "Delete", C::DeleteImage},
    {0, "-"},
    {0, "Desktop Screenshot", C::DesktopScreenshot},
    {0, "Website Screenshot", C::WebsiteScreenshot},
    {0, "Youtube Screenshot", C::YoutubeScreenshot},
    {0, "-"},
    {0, "Count colors used", C::CountColours},
    // The same command as the main menu's; this entry has no tick of its own.
    {0, "Antyaliasing on Zoom", C::Antialising, false},
    // Each added program adds an entry to both submenus.
    {0, "Open with"},
    {1, "Associated Program", C::OpenWithProgram},
    {1, "Associated Editor", C::OpenWithEditor},
    {1, "-"},
    {1, "Add Program", C::AddProgram},
    {0, "Open as BMP with"},
    {1, "Associated Program", C::OpenBmpWithProgram},
    {1, "Associated Editor", C::OpenBmpWithEditor},
    {1, "-"},
    {1, "Add Program", C::AddProgram},
    {0, "-"},
    {0, "Zoom In", C::ZoomIn},
    {0, "Zoom 100%", C::Zoom100},
    {0, "Zoom Out", C::ZoomOut},
    {0, "Fit to Screen", C::FitToScreen},
    {0, "-"},
    {0, "FullScreen", C::Fullscreen},
};

// The grid binds its "Delete" to the entry under the pointer.
const TMenuRow kGridMenu[] = {
    {0, "Delete", C::GridDelete},
};

// The order is the meaning of BuildMenu's argument: MainMenu asks for 0, ViewMenu for 1 and
// GridMenu for 2.
const std::span<const TMenuRow> kMenus[] = {kMainMenu, kViewMenu, kGridMenu};

} // namespace

// Fills the command table that toolbar, menus and keys run through. It has to run after the
// session, modes, stepping, browser and open-with parts are made, and before the first BuildMenu,
// which asks Checkable while it builds.
void TForm1::BindCommands()
{
    // The lambdas below keep copies of these pointers, not references to the members. A part
    // replaced later would leave its commands calling the old object. Members reached through
    // this, such as effects_ and pluginOffer_, are read only when the command runs.
    TEditSession* s = session_;
    TViewModes* m = modes_.get();
    TFolderStepping* f = stepping_.get();
    TOpenWith* w = openWith_;
    const auto bind = [this](TCommand c, std::function<void()> run, std::function<bool()> enabled = {},
                             std::function<bool()> checked = {}) {
        // The functions are taken by value and moved on into the table. Where a caller leaves out
        // enabled or checked, an empty std::function goes in its place.
        commands_.Bind(c, {std::move(run), std::move(enabled), std::move(checked)});
    };
    // Captures s by value, because the copy stored in the table outlives this function.
    const auto loaded = [s] { return s->PictureLoaded(); };

    // popup wants screen coordinates, which geometry() gives for a top-level window. The menu
    // opens at the window's left edge, one pixel below the title bar's height.
    bind(C::Menu, [this] { MainMenu()->popup(QPoint(geometry().left(), geometry().top() + kTitleBarHeight + 1)); });
    bind(C::OpenImage, [this] { OpenCommand(); });
    bind(C::SaveImageAs, [s] { s->Image4Click(); }, loaded);
    bind(C::Minimize, [m] { m->MinimizeClick(); });
    bind(C::Maximize, [m] { m->ToggleMaximized(); });
    bind(C::Close, [this] { close(); });

    bind(C::Undo, [s] { s->Undo(); }, [s] { return s->UndoEnabled(); });
    bind(C::CopyToClipboard, [s] { s->CopyToClipboard(); });
    bind(C::PasteFromClipboard, [s] { s->PasteFromClipboard(); });
    bind(C::CountColours, [s] { s->CountColorsClick(); });
    bind(C::ShowSelector, [s] { s->ShowSelector(); });
    bind(C::CropSelection, [s] { s->CropSelection(); });

    bind(C::PrevImage, [f] { f->PrevImage(); });
    bind(C::NextImage, [f] { f->NextImage(); });
    bind(C::FirstImage, [f] { f->FirstImage(); });
    bind(C::LastImage, [f] { f->LastImage(); });
    bind(C::DeleteImage, [f] { f->DeleteFileNow(false); });
    bind(C::DeleteWithoutConfirmation, [f] { f->DeleteFileNow(true); });

    TThumbnailBrowser* b = browser_.get();
    bind(C::BrowseImages, [b] { b->BrowseImages(); }, {}, [b] { return b->Visible(); });
    bind(C::EnterFolder, [b] { b->EnterSelected(); }, [b] { return b->Visible() && b->SelectedIsFolder(); });
    bind(C::GridDelete, [b] { b->DeleteMenuEntry(); });

    bind(C::ZoomOut, [m] { m->ZoomOut(); });
    bind(C::Zoom100, [m] { m->Zoom100(); });
    bind(C::ZoomIn, [m] { m->ZoomIn(); });
    bind(C::FitToScreen, [m] { m->ToggleFitToScreen(); }, {}, [m] { return m->FitMode(); });
    bind(C::Fullscreen, [m] { m->ToggleFullscreen(); }, {}, [m] { return m->FullScreen(); });
    // The two tests are independent, so one press can both leave full screen and hide the
    // selector.
    bind(C::Escape, [this, m] {
        if (m->FullScreen())
            m->LeaveFullscreen();
        if (view_->SelectorVisible())
            session_->HideSelector();
    });
    bind(C::Antialising, [m] { m->ToggleAntialising(); }, {}, [m] { return m->Antialising(); });
    bind(C::StayOnTop, [m] { m->ToggleStayOnTop(); }, {}, [m] { return m->StayOnTop(); });
    bind(C::Toolbar, [m] { m->ToggleToolbar(); }, {}, [m] { return m->ToolbarVisible(); });
    bind(C::Statusbar, [m] { m->ToggleStatusbar(); }, {}, [m] { return m->StatusbarVisible(); });
    bind(C::Minimalist, [m] { m->ToggleMinimalist(); }, {}, [m] { return m->Minimalist(); });

    // Shared by the effects menu and Replace Pixel, so that both are enabled under the same
    // condition.
    const auto effectsEnabled = [this] { return effects_->Enabled(); };
    bind(C::Effects, [this] { PopupEffectsMenu(); }, effectsEnabled);
    bind(C::ReplacePixel, [this] { effectsMenu_->ReplacePixel(); }, effectsEnabled);

    bind(C::ColorInformation, [this] { ColourPanel()->ToggleShown(*view_); }, {},
         [this] { return colourPanel_ && colourPanel_->Shown(); });
    bind(C::FreezeColour, [this] { ColourPanel()->ToggleFrozen(); });

    bind(C::DownloadPlugins, [this] { pluginOffer_->ShowDialog(false); });
    bind(C::ChangeTheme, [this] { ThemePop()->exec(); });
    bind(C::CacheThumbnails, [this] { ToggleCacheThumbnails(); }, {}, [this] { return settings_.CacheThumbnails; });
    bind(C::SingleInstance, [this] { ToggleSingleInstance(); }, {}, [this] { return settings_.SingleInstance; });

    bind(C::OpenWithProgram, [w] { w->OpenWithProgram(); });
    bind(C::OpenWithEditor, [w] { w->OpenWithEditor(); });
    bind(C::OpenBmpWithProgram, [w] { w->OpenBmpWithProgram(); });
    bind(C::OpenBmpWithEditor, [w] { w->OpenBmpWithEditor(); });
    bind(C::AddProgram, [w] { w->AddProgram(); });

    // The frame pictures stop the animation, and step only once the
    // changes are saved or given up.
    const auto step = [this](void (TAnimationPlayer::*move)()) {
        // With kind 0 the press does nothing at all: the player is not stopped and the user is not
        // asked about changes.
        if (player_.AnimationKind() == 0)
            return;
        // Stopping comes before the question, so the animation stays stopped even when
        // AskSaveChanges returns false and no step follows.
        player_.Stop();
        if (session_->AskSaveChanges())
            (player_.*move)();
    };
    // step is copied into the lambda. It holds only this, so the copy stays valid after
    // BindCommands returns.
    bind(C::NextFrame, [step] { step(&TAnimationPlayer::NextFrame); });
    bind(C::PrevFrame, [step] { step(&TAnimationPlayer::PreviousFrame); });

    bind(C::KeyboardShortcuts, [this] { ShortcutsPop()->exec(); });
    // The parts are signed fractions of the view, negative for left and up. A view 600 pixels high
    // moves 540 for a page key, which keeps 60 in sight.
    bind(C::ScrollLeft, [this] { view_->ScrollByPart(-kScrollPart, 0); });
    bind(C::ScrollRight, [this] { view_->ScrollByPart(kScrollPart, 0); });
    bind(C::ScrollPageUp, [this] { view_->ScrollByPart(0, -kPagePart); });
    bind(C::ScrollPageDown, [this] { view_->ScrollByPart(0, kPagePart); });
}

void TForm1::BuildToolbar()
{
    toolbar_ = new TPanel(this, false);
    for (const TToolbarRow& row : kToolbar) {
        TPicture* p = AddPicture(toolbar_, row.Hint, row.Name);
        // Relies on AddPicture having just appended its entry to pictures_. Anything appended in
        // between would get this row's command instead. Separators store an empty command here.
        pictures_.back().Command = row.Command;
        if (!row.Command) {
            p->setEnabled(false);
            p->setCursor(Qt::ArrowCursor);
            continue;
        }
        // The signal is chosen once, when the toolbar is built; the command is looked up in the
        // table at the time of the press. Both signals need the same signature, since the
        // conditional expression must have one type.
        connect(p, row.OnPress ? &TPicture::Pressed : &TPicture::Clicked, this,
                [this, c = *row.Command] { commands_.Run(c); });
    }
}

// Builds a new menu on each call, so the callers keep the result. The index is not checked and
// must be 0 to 2. Captions, keys and tickability are fixed here, while enabled states and ticks
// are set at each showing.
QMenu* TForm1::BuildMenu(int which)
{
    const std::span<const TMenuRow> rows = kMenus[which];
    auto* menu = new QMenu(this);
    QMenu* sub = nullptr;
    std::vector<std::pair<QAction*, TCommand>> entries;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMenuRow& row = rows[i];
        // sub stays the last submenu opened, so a level 1 separator lands inside it, as in "Open
        // with". A level 1 row before any submenu falls back to the menu itself.
        QMenu* into = row.Level == 1 && sub ? sub : menu;
        if (QLatin1String(row.Caption) == QLatin1String("-")) {
            into->addSeparator();
            continue;
        }
        QString caption = QString::fromLatin1(row.Caption);
        // "Settings" is followed by "Change Theme" at level 1 and becomes a submenu; "Filters" is
        // followed by "Count used colors" at level 0 and does not. The size test keeps the last
        // row from reading past the table.
        const bool opensSubmenu = row.Level == 0 && i + 1 < rows.size() && rows[i + 1].Level == 1;
        if (opensSubmenu) {
            sub = into->addMenu(caption);
            continue;
        }
        // Qt shows the text after a tab in the shortcut column. It is only a label: the action
        // gets no shortcut of its own, and the key itself arrives through keyPressEvent.
        if (row.Command && !KeyText(*row.Command).isEmpty())
            caption += '\t' + KeyText(*row.Command);
        QAction* a = into->addAction(caption);
        if (!row.Command) {
            // Such an entry is not put in entries, so no later showing enables it.
            a->setEnabled(false);
            continue;
        }
        connect(a, &QAction::triggered, this, [this, c = *row.Command] { commands_.Run(c); });
        // Qt flips the tick of a checkable action by itself on a click; the next showing sets it
        // again from the command's real state. With Tick false the action stays uncheckable even
        // if its command has a state.
        a->setCheckable(row.Tick && commands_.Checkable(*row.Command));
        entries.push_back({a, *row.Command});
    }
    // Each showing reads the commands' states afresh.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, entries] {
        // entries also holds the actions inside submenus, so their states are already fresh when
        // the loop below judges each submenu. The actions are kept as plain pointers: one that is
        // listed here must not be deleted while the menu lives.
        for (const auto& [action, command] : entries) {
            action->setEnabled(commands_.Enabled(command));
            if (action->isCheckable())
                action->setChecked(commands_.Checked(command));
        }
        // A submenu without one entry that can run is disabled as a whole.
        for (QAction* a : menu->actions())
            if (QMenu* m = a->menu()) {
                // Separators don't count, so a submenu left with only separators and disabled
                // entries is greyed out. Entries added after the build are counted too, because
                // the actions are read at each showing.
                bool any = false;
                for (QAction* e : m->actions())
                    any |= !e->isSeparator() && e->isEnabled();
                a->setEnabled(any);
            }
    });
    return menu;
}

QMenu* TForm1::MainMenu()
{
    if (!mainMenu_) {
        mainMenu_ = BuildMenu(0);
        // "Filters" holds a copy of the effects menu; it is enabled while
        // one of its entries is.
        for (QAction* a : mainMenu_->actions())
            if (a->text() == QLatin1String("Filters")) {
                QMenu* filters = effectsMenu_->MakeCopy(mainMenu_);
                filters->setTitle(a->text());
                // Inserting before the placeholder and then deleting it keeps the submenu at the
                // place the table gives it.
                mainMenu_->insertMenu(a, filters);
                // The placeholder has no command, so BuildMenu did not list it among the actions
                // it refreshes, and no pointer to it is left behind. Deleting the action also
                // takes it out of the menu.
                delete a;
                break;
            }
    }
    return mainMenu_;
}

void TForm1::PopupEffectsMenu()
{
    // At the picture's left edge, just below the toolbar; with the toolbar
    // hidden, at the pointer.
    const TPicture* picture = Picture(QStringLiteral("Effects"));
    if (!toolbar_->isVisible()) {
        effectsMenu_->Popup(QCursor::pos());
        return;
    }
    // The height comes from the toolbar's bottom edge and the left position from the picture. With
    // the toolbar at (200, 80) on the screen, 40 high, and the picture 100 from its left, the menu
    // opens at (300, 120).
    const int below = toolbar_->mapToGlobal(QPoint(0, toolbar_->height())).y();
    effectsMenu_->Popup({picture->mapToGlobal(QPoint(0, 0)).x(), below});
}

QMenu* TForm1::GridMenu()
{
    // Built once and kept; later calls return the same menu, whose states are refreshed as it is
    // shown.
    if (!gridMenu_)
        gridMenu_ = BuildMenu(2);
    return gridMenu_;
}

TShortcutsPop* TForm1::ShortcutsPop()
{
    if (!shortcutsPop_)
        shortcutsPop_ = new TShortcutsPop(this);
    return shortcutsPop_;
}

QMenu* TForm1::ViewMenu()
{
    if (!viewMenu_) {
        viewMenu_ = BuildMenu(1);
        // Either pointer stays null if its caption is not found. The comparison works on the full
        // text because submenu captions get no key text appended.
        QMenu *openWith = nullptr, *openBmpWith = nullptr;
        for (QAction* a : viewMenu_->actions())
            if (a->menu() && a->text() == QLatin1String("Open with"))
                openWith = a->menu();
            else if (a->menu() && a->text() == QLatin1String("Open as BMP with"))
                openBmpWith = a->menu();
        // Done once, when the menu is first built, so openWith_ must exist before the first call.
        openWith_->SetMenus(openWith, openBmpWith);
    }
    return viewMenu_;
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The two flags are read afresh at each press, so the command table can let a key depend on
    // whether a folder is listed and whether the picture fits the view.
    commands_.RunKey(event->key(), event->modifiers(), {stepping_->Listed(), view_->Fits()});
    // Accepted whether or not a command ran, so Qt does not hand the key on to a parent widget.
    event->accept();
}

} // namespace pelk::app
