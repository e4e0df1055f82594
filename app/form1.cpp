// The main window's life: creation, first showing, closing and
// destruction, and the settings it loads and saves.
#include "app/plugins/plugin_offer.h"
#include "app/form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "app/chrome.h"
#include "app/colour_panel.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/resize_selector_pop.h"
#include "app/save_filter.h"
#include "app/theme_pop.h"
#include "app/theme_table.h"

namespace pelk::app {

namespace {

QString SaveFileName(TForm1* owner, const QStringList& filters)
{
    // Beside the shown file; a pasted picture has none and starts at home.
    const QFileInfo shown(owner->CurrentFile);
    QFileDialog dialog(owner, QStringLiteral("Save Image As"),
                       shown.fileName().isEmpty() ? QDir::homePath() : shown.absolutePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // A name typed without extension takes the chosen format's.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

TForm1::TDialogs DesktopDialogs(TForm1* owner)
{
    const QString title = QStringLiteral("Pelk Viewer");
    // Made on first use and kept, so that its fields keep their values.
    auto selectorPop = std::make_shared<QPointer<TResizeSelectorPop>>();
    return {
        [owner, title](const QString& q) {
            return QMessageBox::question(owner, title, q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        },
        [owner, title](const QString& m) { QMessageBox::information(owner, title, m); },
        [owner, title](const QString& m) { QMessageBox::warning(owner, title, m); },
        [owner, title](const QString& m) { QMessageBox::critical(owner, title, m); },
        [owner](const QString& filter) {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Open Image"), QString(), filter);
        },
        [owner](const QStringList& filters) { return SaveFileName(owner, filters); },
        [owner] {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Add Program"), QStringLiteral("/usr/bin"),
                                                QStringLiteral("Applications (*)"));
        },
        [owner, selectorPop]() -> std::optional<QSize> {
            if (!*selectorPop)
                *selectorPop = new TResizeSelectorPop(owner);
            if ((*selectorPop)->exec() != QDialog::Accepted)
                return std::nullopt;
            return (*selectorPop)->Size();
        },
    };
}

} // namespace

TForm1::TForm1(QString settingsPath, QStringList arguments, TEarlyOpen early, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), settingsPath_(std::move(settingsPath)),
      arguments_(std::move(arguments)), early_(std::move(early))
{
    Dialogs = DesktopDialogs(this);
    FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::FormCreate()
{
    setWindowTitle(QStringLiteral("Pelk Viewer"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/pelkviewer.png")));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(settings_.Left, settings_.Top, settings_.Width, settings_.Height);
    setMinimumSize(kMinimumWindow);

    BuildTitleBar();
    BuildToolbar();
    view_ = new TImageView(this);
    connect(view_, &TImageView::DoubleClicked, this, &TForm1::ToggleFullscreen);
    connect(view_, &TImageView::WheelTurned, this, &TForm1::wheelEvent);
    connect(view_, &TImageView::MouseMoved, this, &TForm1::ViewMouseMove);
    connect(view_, &TImageView::SelectorCtrlClicked, this, &TForm1::ResizeSelector);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ViewMenu()->popup(view_->mapToGlobal(at)); });
    viewGrip_ = new TGrip(view_);
    BuildStatusLine();
    colourPanel_ = new TColourPanel(this);
    colourPanel_->hide();
    connect(colourPanel_->Close(), &TPicture::Clicked, this, &TForm1::ToggleColorInformation);

    LoadSettings();
    // The bottom of the work area of the window's monitor caps its height.
    QScreen* s = QGuiApplication::screenAt(geometry().center());
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s)
        setMaximumHeight(std::max(s->availableGeometry().bottom() + 1, kMinimumWindow.height()));
    ApplyTheme();
    Resizer();
    themePop_ = new TThemePop(this);
    connect(themePop_, &TThemePop::ThemeChosen, this, &TForm1::SetTheme);

    Tools = ViewerToolStep(settings_.Plugins);
    pluginOffer_ = new TPluginOffer(settings_.Plugins, settings_.PluginsAsk, this);
    connect(pluginOffer_, &TPluginOffer::offerMade, this, [this] { settings_.PluginsAsk = true; });
    pluginOffer_->start();
}

void TForm1::DownloadPluginsClick() { pluginOffer_->ShowDialog(false); }

void TForm1::BuildTitleBar()
{
    titleBar_ = new TPanel(this, true);
    titleBar_->SetCaption(QStringLiteral("Pelk Viewer"));
    connect(titleBar_, &TPanel::DoubleClicked, this, &TForm1::ToggleMaximized);
    AddPicture(titleBar_, "Menu", "more", true, nullptr);
    connect(pictures_["Menu"], &TPicture::Pressed, this, [this] {
        MainMenu()->popup(QPoint(geometry().left(), geometry().top() + kTitleBarHeight + 1));
    });
    AddPicture(titleBar_, "Open Image", "open", false, &TForm1::OpenCommand);
    AddPicture(titleBar_, "Save As", "save", false, &TForm1::Image4Click);
    AddPicture(titleBar_, "Minimize", "min", false, &TForm1::MinimizeClick);
    AddPicture(titleBar_, "Maximize", "max", false, &TForm1::ToggleMaximized);
    AddPicture(titleBar_, "Close", "close", false, nullptr);
    connect(pictures_["Close"], &TPicture::Clicked, this, &QWidget::close);
    SetSaveAsEnabled(false);
}

void TForm1::BuildStatusLine()
{
    statusLine_ = new TPanel(this, true);
    connect(statusLine_, &TPanel::DoubleClicked, this, &TForm1::ToggleMaximized);
    statusText_ = new QLabel(statusLine_);
    resolutionText_ = new QLabel(statusLine_);
    resolutionText_->setToolTip(QStringLiteral("Image Resolution"));
    formatText_ = new QLabel(statusLine_);
    formatText_->setToolTip(QStringLiteral("Image Format"));
    formatText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {statusText_, resolutionText_, formatText_})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusGrip_ = new TGrip(statusLine_);
}

TPicture* TForm1::AddPicture(QWidget* parent, const char* hint, const char* name, bool onPress, TCommand command)
{
    auto* p = new TPicture(parent, QString::fromLatin1(hint ? hint : ""));
    pictureNames_.push_back({p, QString::fromLatin1(name)});
    if (hint)
        pictures_[QString::fromLatin1(hint)] = p;
    if (command)
        connect(p, onPress ? &TPicture::Pressed : &TPicture::Clicked, this, command);
    return p;
}

TPicture* TForm1::Picture(const QString& hint) const
{
    const auto it = pictures_.find(hint);
    return it == pictures_.end() ? nullptr : it->second;
}

bool TForm1::SaveAsEnabled() const { return Picture(QStringLiteral("Save As"))->isEnabled(); }

void TForm1::SetSaveAsEnabled(bool enabled) { Picture(QStringLiteral("Save As"))->setEnabled(enabled); }

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Only the first showing opens the command line's file.
    if (!arguments_.isEmpty())
        OpenCommandLine(QFileInfo(arguments_.first()).absoluteFilePath());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (ImageModified && Dialogs.AskYesNo(QStringLiteral("Save changes before closing?"))) {
        event->ignore();
        Image4Click();
        return;
    }
    event->accept();
}

void TForm1::FormDestroy()
{
    setAcceptDrops(false);
    SaveSettings();
}

void TForm1::LoadSettings()
{
    TSettings current = settings_;
    current.Left = x();
    current.Top = y();
    current.Width = width();
    current.Height = height();
    settings_ = app::LoadSettings(settingsPath_, current);
    settings_.Theme = NormalizeThemeSetting(settings_.Theme);
    statusVisible_ = settings_.Statusbar;
    toolbarVisible_ = settings_.Toolbar;
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size()
                                                          : QSize(settings_.Width, settings_.Height);
    setGeometry(ClampToScreen({settings_.Left, settings_.Top, settings_.Width, settings_.Height}, screen));
}

void TForm1::SaveSettings()
{
    settings_.Statusbar = statusVisible_;
    settings_.Toolbar = toolbarVisible_;
    const QRect bounds = geometry();
    settings_.Left = bounds.left();
    settings_.Top = bounds.top();
    settings_.Width = bounds.width();
    settings_.Height = bounds.height();
    QString error;
    if (!app::SaveSettings(settingsPath_, settings_, &error))
        qWarning("Pelk Viewer: settings not saved to %s: %s", qPrintable(settingsPath_), qPrintable(error));
}

void TForm1::RaiseFromAnotherStart()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TForm1::paintEvent(QPaintEvent*)
{
    // What shows between the parts is the thin frame of the window.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

} // namespace pelk::app
