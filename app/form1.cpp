// The main window's life: creation, first showing, closing and
// destruction, and the settings it loads and saves.
#include "app/form1.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include "app/chrome.h"
#include "app/colour_panel.h"
#include "app/edit_session.h"
#include "app/effects.h"
#include "app/effects_menu.h"
#include "app/folder_stepping.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/open_with.h"
#include "app/theme.h"
#include "app/plugins/plugin_offer.h"
#include "app/theme_pop.h"
#include "app/theme_table.h"
#include "app/thumbnail_browser.h"
#include "app/view_modes.h"
#include "formats/open_chain.h"
#include "formats/result_codes.h"

namespace pelk::app {

TForm1::TForm1(QString settingsPath, QStringList arguments, TEarlyOpen early, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), settingsPath_(std::move(settingsPath)),
      arguments_(std::move(arguments)), early_(std::move(early))
{
    // Set before FormCreate, which hands dialogs_ to the session, the stepping, the grid and the
    // effects.
    dialogs_ = DesktopDialogs(this);
    FormCreate();
}

// Runs while the members still exist; saving the settings reads the bars' state from modes_.
TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate()
{
    setWindowTitle(QStringLiteral("Pelk Viewer"));
    setWindowIcon(QIcon(QPixmap::fromImage(LoadPictureResource(QStringLiteral("pelkviewer")))));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // The bounds settings_ starts with; LoadSettings moves the window again once the file has been
    // read.
    setGeometry(settings_.Left, settings_.Top, settings_.Width, settings_.Height);
    setMinimumSize(kMinimumWindow);

    player_.setParent(this);
    view_ = new TImageView(this);
    player_.SetView(view_);
    session_ = new TEditSession(view_, dialogs_, this);
    const auto open = [this](const QString& file, bool showErrors, std::function<void(bool)> done) {
        OpenImage(file, showErrors, std::move(done));
    };
    // modes_ is not made yet. The lambda reaches it through `this` only when a file has opened, so
    // nothing may open before modes_ is set below.
    stepping_ = std::make_unique<TFolderStepping>(*session_, dialogs_, open, [this] { modes_->AdjustZoom(); });
    browser_ = std::make_unique<TThumbnailBrowser>(
        this, view_, *stepping_, *session_, dialogs_, settings_.CacheThumbnails,
        TThumbnailBrowser::THooks{open, [this] { modes_->AdjustZoom(); }, [this] { Resizer(); },
                                  [this](int width) { LayOut(width); },
                                  [this](bool folder) -> const QImage& { return folder ? FolderIcon() : FileIcon(); }});
    // The grid needs the stepping in its constructor, so the stepping learns of the grid only
    // afterwards.
    stepping_->SetGrid(browser_.get());
    connect(browser_.get(), &TThumbnailBrowser::MenuRequested, this, [this](QPoint at) { GridMenu()->popup(at); });
    modes_ = std::make_unique<TViewModes>(
        this, view_, *session_, *browser_, settings_.AntialisingOnZoom, [this] { Resizer(); },
        [this] { UpdateResolutionText(); });
    openWith_ = new TOpenWith(*session_, view_, dialogs_, settings_.CustomEditors, this);
    effects_ = new TEffects(view_, *session_, player_, dialogs_, this);
    effectsMenu_ = new TEffectsMenu(*effects_, view_, dialogs_, this);
    // The title bar's pictures mirror the commands' enabled state, which is asked for again when
    // effects or the session report a change.
    connect(effects_, &TEffects::EnabledChanged, this, &TForm1::RefreshPictures);
    connect(effects_, &TEffects::PictureChanged, this, &TForm1::UpdateResolutionText);
    connect(session_, &TEditSession::StateChanged, this, &TForm1::RefreshPictures);
    connect(session_, &TEditSession::PictureChanged, this, &TForm1::UpdateResolutionText);
    // A frame shown next would undo a paste, a crop or an undo.
    connect(session_, &TEditSession::PictureChanged, &player_, &TAnimationPlayer::Stop);
    connect(&player_, &TAnimationPlayer::Failed, this, [this] {
        ClearImage(QString::fromStdString(MessageForCode(kUnreadable, session_->CurrentFile().toStdString())));
    });
    // A pasted picture has no file: the program's folder stands for its name.
    connect(session_, &TEditSession::PastedIntoEmptyWindow, this,
            [this] { ShowDetails(QCoreApplication::applicationDirPath() + "/", QStringLiteral("BMP")); });

    BuildTitleBar();
    BuildToolbar();
    // New child widgets lie above older ones, so the view would be under the title bar and the
    // toolbar. The status line is built after this and stays above the view.
    view_->raise();
    connect(view_, &TImageView::DoubleClicked, this, [this] { commands_.Run(TCommand::Fullscreen); });
    connect(view_, &TImageView::WheelTurned, this, &TForm1::wheelEvent);
    // The colour panel follows only moves that modes_ does not claim for itself.
    connect(view_, &TImageView::MouseMoved, this, [this](QPoint at) {
        // Until the panel is first asked for, there is nothing to follow.
        if (!modes_->PointerMoved(at) && colourPanel_)
            colourPanel_->Follow(*view_, at);
    });
    connect(view_, &TImageView::SelectorCtrlClicked, session_, &TEditSession::ResizeSelector);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ViewMenu()->popup(view_->mapToGlobal(at)); });
    viewGrip_ = new TGrip(view_);
    BuildStatusLine();

    // Needs modes_, whose bars it sets, and comes before the height limit, which depends on the
    // monitor the window ends up on.
    LoadSettings();
    // The bottom of the work area of the window's monitor caps its height.
    QScreen* s = QGuiApplication::screenAt(geometry().center());
    // No screen is found when the window's centre lies outside all of them.
    if (!s)
        s = QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside: a work area of 1040 rows from 0 has bottom 1039, and
    // adding 1 gives 1040. The limit never falls below the minimum height.
    if (s)
        setMaximumHeight(std::max(s->availableGeometry().bottom() + 1, kMinimumWindow.height()));
    // The commands are bound before RefreshPictures asks which of them are enabled.
    BindCommands();
    RefreshPictures();
    ApplyTheme();
    Resizer();

    TToolOptions converter;
    // Zero or a negative limit leaves the default of TToolOptions in force.
    if (settings_.Plugins.ToolTimeLimit > 0)
        converter.TimeLimit = std::chrono::seconds(settings_.Plugins.ToolTimeLimit);
    effects_->SetConverterOptions(converter);
    // The closure holds its own copy of the plugin settings, so later changes to settings_ do not
    // reach it.
    tools_ = [plugins = settings_.Plugins](const TCancel& cancel) { return ViewerToolStep(plugins, {}, cancel); };
    browser_->SetTools(ViewerToolOptions(settings_.Plugins));
    pluginOffer_ = new TPluginOffer(settings_.Plugins, settings_.PluginsAsk, this);
    // Connected before start(), so an offer made right away is not missed. The flag reaches the
    // file with the next SaveSettings.
    connect(pluginOffer_, &TPluginOffer::offerMade, this, [this] { settings_.PluginsAsk = true; });
    pluginOffer_->start();
}

void TForm1::BuildTitleBar()
{
    titleBar_ = new TPanel(this, true);
    titleBar_->SetCaption(QStringLiteral("Pelk Viewer"));
    connect(titleBar_, &TPanel::DoubleClicked, this, [this] { commands_.Run(TCommand::Maximize); });
    const struct {
        const char* Hint;
        const char* Name;
        TCommand Command;
    } pictures[] = {
        {"Menu", "more", TCommand::Menu},           {"Open Image", "open", TCommand::OpenImage},
        {"Save As", "save", TCommand::SaveImageAs}, {"Minimize", "min", TCommand::Minimize},
        {"Maximize", "max", TCommand::Maximize},    {"Close", "close", TCommand::Close},
    };
    for (const auto& p : pictures) {
        TPicture* picture = AddPicture(titleBar_, p.Hint, p.Name);
        // AddPicture has just appended the entry, so back() is this picture's; without a command,
        // RefreshPictures would pass over it.
        pictures_.back().Command = p.Command;
        // The menu opens on the press; the others act on the click.
        connect(picture, p.Command == TCommand::Menu ? &TPicture::Pressed : &TPicture::Clicked, this,
                [this, c = p.Command] { commands_.Run(c); });
    }
}

void TForm1::BuildStatusLine()
{
    statusLine_ = new TPanel(this, true);
    connect(statusLine_, &TPanel::DoubleClicked, this, [this] { commands_.Run(TCommand::Maximize); });
    statusText_ = new QLabel(statusLine_);
    resolutionText_ = new QLabel(statusLine_);
    resolutionText_->setToolTip(QStringLiteral("Image Resolution"));
    formatText_ = new QLabel(statusLine_);
    formatText_->setToolTip(QStringLiteral("Image Format"));
    formatText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    positionText_ = new QLabel(statusLine_);
    positionText_->setToolTip(QStringLiteral("Position in Folder"));
    positionText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels let the mouse through, so a double click on a text still reaches the status line.
    for (QLabel* l : {statusText_, resolutionText_, formatText_, positionText_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusGrip_ = new TGrip(statusLine_);
}

TPicture* TForm1::AddPicture(QWidget* parent, const char* hint, const char* name)
{
    auto* p = new TPicture(parent, QString::fromLatin1(hint ? hint : ""));
    // The entry starts without a command; a caller that wants it enabled and disabled with one
    // sets it afterwards.
    pictures_.push_back({p, QString::fromLatin1(name), std::nullopt});
    return p;
}

TPicture* TForm1::Picture(const QString& hint) const
{
    // The tooltip serves as the key. An empty hint finds nothing, since a picture added without a
    // hint has an empty tooltip too.
    for (const TPictureEntry& e : pictures_)
        if (e.Picture->toolTip() == hint && !hint.isEmpty())
            return e.Picture;
    return nullptr;
}

void TForm1::RefreshPictures()
{
    for (const TPictureEntry& e : pictures_) {
        // Pictures without a command keep the state and cursor they have.
        if (!e.Command)
            continue;
        const bool enabled = commands_.Enabled(*e.Command);
        e.Picture->setEnabled(enabled);
        e.Picture->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    }
}

TColourPanel* TForm1::ColourPanel()
{
    // Made on first request and hidden, so asking for the panel does not by itself show it.
    if (!colourPanel_) {
        colourPanel_ = new TColourPanel(this);
        colourPanel_->hide();
        connect(colourPanel_->Close(), &TPicture::Clicked, this,
                [this] { commands_.Run(TCommand::ColorInformation); });
    }
    return colourPanel_;
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        // Show events come again whenever the window is shown after being hidden. The flag is set
        // before FormShow, so a show event arriving while the file opens does not open it twice.
        shownOnce_ = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Only the first showing opens the command line's file.
    if (!arguments_.isEmpty())
        OpenAndList(QFileInfo(arguments_.first()).absoluteFilePath());
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Maximized, the picture shows that it restores.
    for (TPictureEntry& e : pictures_)
        if (e.Command == TCommand::Maximize) {
            // The entry is taken by reference, so the new name stays in pictures_ along with the
            // new picture.
            e.Name = isMaximized() ? QStringLiteral("restore") : QStringLiteral("max");
            e.Picture->SetPicture(LoadThemedPicture(e.Name, settings_.Theme));
        }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A yes refuses this close event and hands over to the session, so the window stays open for
    // now. A no, or an unmodified picture, lets it close.
    if (session_->ImageModified() && dialogs_.AskYesNo(QStringLiteral("Save changes before closing?"))) {
        event->ignore();
        session_->Image4Click();
        return;
    }
    player_.Release();
    event->accept();
}

void TForm1::FormDestroy()
{
    setAcceptDrops(false);
    SaveSettings();
}

void TForm1::LoadSettings()
{
    // The copy handed to app::LoadSettings carries the window's actual bounds in place of those in
    // settings_.
    TSettings current = settings_;
    current.Left = x();
    current.Top = y();
    current.Width = width();
    current.Height = height();
    settings_ = app::LoadSettings(settingsPath_, current);
    // Done right after loading, before ApplyTheme runs in FormCreate.
    settings_.Theme = NormalizeThemeSetting(settings_.Theme);
    modes_->SetBars(settings_.Statusbar, settings_.Toolbar);
    // Without a primary screen, the loaded window size stands in for the screen's.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size()
                                                          : QSize(settings_.Width, settings_.Height);
    setGeometry(ClampToScreen({settings_.Left, settings_.Top, settings_.Width, settings_.Height}, screen));
}

void TForm1::SaveSettings()
{
    // The bars' visibility lives in modes_ while the window runs; it is fetched back here, the
    // reverse of SetBars in LoadSettings.
    settings_.Statusbar = modes_->StatusbarVisible();
    settings_.Toolbar = modes_->ToolbarVisible();
    const QRect bounds = geometry();
    settings_.Left = bounds.left();
    settings_.Top = bounds.top();
    settings_.Width = bounds.width();
    settings_.Height = bounds.height();
    QString error;
    // A failed save is only logged, so the destructor and ToggleSingleInstance carry on
    // regardless.
    if (!app::SaveSettings(settingsPath_, settings_, &error))
        qWarning("Pelk Viewer: settings not saved to %s: %s", qPrintable(settingsPath_), qPrintable(error));
}

// Changes only the setting in memory; the file follows at the next SaveSettings, at the latest
// when the window is destroyed.
void TForm1::ToggleCacheThumbnails() { settings_.CacheThumbnails = !settings_.CacheThumbnails; }

void TForm1::ToggleSingleInstance()
{
    settings_.SingleInstance = !settings_.SingleInstance;
    // Saved at once, before the signal and the message, instead of waiting for the window's end.
    SaveSettings();
    emit SingleInstanceChanged(settings_.SingleInstance);
    dialogs_.Inform(QStringLiteral(
        "Change will take effect restarting the program.\r\nPlease note other instances can overwrite this setting!"));
}

void TForm1::RaiseFromAnotherStart()
{
    // Only a minimized window is restored, so a maximized one stays maximized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TForm1::OpenFromAnotherStart(const QString& file)
{
    RaiseFromAnotherStart();
    OpenDropped(file);
}

void TForm1::paintEvent(QPaintEvent*)
{
    // What shows between the parts is the thin frame of the window.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The parts are laid out first, so modes_ finds them at their new sizes.
    Resizer();
    modes_->WindowResized();
}

// Serves the window's own wheel events and, through WheelTurned, those over the view.
void TForm1::wheelEvent(QWheelEvent* event) { modes_->Wheel(event); }

} // namespace pelk::app
