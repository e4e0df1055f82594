// TForm1, the main window: a frameless window with its own title bar,
// toolbar, picture view and status line. It composes the parts that keep
// the state of a run (the edit session, the view and window modes, the
// folder stepping, the thumbnail browser, the animation player), binds the
// commands that pictures, menus and keys name to them, and opens files
// through its worker.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/animation_player.h"
#include "app/commands.h"
#include "app/decode_job.h"
#include "app/dialogs.h"
#include "app/early_open.h"
#include "app/settings.h"
#include "app/worker.h"

namespace pelk {
class TPluginOffer;
}

class QLabel;
class QMenu;

namespace pelk::app {

class TColourPanel;
class TEditSession;
class TEffects;
class TEffectsMenu;
class TFolderStepping;
class TGrip;
class TImageView;
class TOpenWith;
class TPanel;
class TPicture;
class TShortcutsPop;
class TThemePop;
class TThumbnailBrowser;
class TViewModes;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(QString settingsPath, QStringList arguments, TEarlyOpen early = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Opens the file on the worker. When it is decoded its picture
    // replaces the shown one and `done` follows with true; a failure is
    // reported (whatever showErrors says for a refused extension) and
    // `done` follows with false. A newer open takes the place of this one:
    // then nothing of it is shown and `done` never runs.
    void OpenImage(const QString& fileName, bool showErrors, std::function<void(bool)> done = {});
    // An open is on its way.
    bool Opening() const { return worker_.Busy(); }
    void ShowDetails(const QString& fileName, const QString& formatWord);
    void ClearImage(const QString& message);
    void UpdateResolutionText();
    void OpenCommand();
    void OpenDropped(const QString& path);
    void Resizer();

    void ApplyTheme();
    void SetTheme(const QString& setting);
    // Another start of the program asked this one to come to the front, or
    // to open its file as a dropped one.
    void RaiseFromAnotherStart();
    void OpenFromAnotherStart(const QString& file);

    // The parts.
    TEditSession& Session() const { return *session_; }
    TViewModes& Modes() const { return *modes_; }
    TFolderStepping& Stepping() const { return *stepping_; }
    TThumbnailBrowser& Browser() const { return *browser_; }
    TEffects& Effects() const { return *effects_; }
    TEffectsMenu& EffectsMenu() const { return *effectsMenu_; }
    TAnimationPlayer& Player() { return player_; }
    const TCommands& Commands() const { return commands_; }
    TDialogs& Dialogs() { return dialogs_; }
    // The outside converters tried after the read dispatcher.
    void SetTools(TToolsFactory tools) { tools_ = std::move(tools); }

    const TSettings& Settings() const { return settings_; }
    TImageView* View() const { return view_; }
    TPicture* Picture(const QString& hint) const;
    QLabel* StatusText() const { return statusText_; }
    QLabel* ResolutionText() const { return resolutionText_; }
    QLabel* FormatText() const { return formatText_; }
    // The shown file's place in its folder: "3 / 12".
    QLabel* PositionText() const { return positionText_; }
    // Made when first asked for, as the icons below are.
    TColourPanel* ColourPanel();
    // Made on first use.
    TThemePop* ThemePop();
    QMenu* MainMenu();
    QMenu* ViewMenu();
    // The thumbnail grid's context menu.
    QMenu* GridMenu();
    TShortcutsPop* ShortcutsPop();
    // The thumbnail grid's icons in the theme's colours.
    const QImage& FileIcon() const;
    const QImage& FolderIcon() const;

signals:
    // "Single instance only" was ticked or unticked.
    void SingleInstanceChanged(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void BindCommands();
    void BuildTitleBar();
    void BuildToolbar();
    void BuildStatusLine();
    // 0 the main menu, 1 the view's context menu, 2 the grid's.
    QMenu* BuildMenu(int which);
    void PopupEffectsMenu();
    TPicture* AddPicture(QWidget* parent, const char* hint, const char* name);
    // Resizer, with the view's right edge where the user dragged it beside
    // the grid (0: half the width).
    void LayOut(int viewWidth);
    // Pictures take the enabled state of their commands.
    void RefreshPictures();
    void SetStatusColour(QColor colour);
    void FitStatusText();
    void ShowPosition();
    // The open command, the command line and a dropped file: opened, and
    // its folder listed.
    void OpenAndList(const QString& fileName);
    void Opened(const QString& fileName, bool showErrors, const TDecoded& decoded);
    void ShowPreviewOf(const TEarlyOpen& early);
    void ToggleCacheThumbnails();
    void ToggleSingleInstance();

    QString settingsPath_;
    QStringList arguments_;
    TEarlyOpen early_;
    TSettings settings_;
    TDialogs dialogs_;
    TToolsFactory tools_;
    TWorker<TDecoded> worker_{this};
    int opens_ = 0; // OpenImage calls so far
    TPluginOffer* pluginOffer_ = nullptr;
    bool shownOnce_ = false;
    QString openFilter_; // built on first use

    TPanel* titleBar_ = nullptr;
    TPanel* toolbar_ = nullptr;
    TPanel* statusLine_ = nullptr;
    TImageView* view_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* resolutionText_ = nullptr;
    QLabel* formatText_ = nullptr;
    QLabel* positionText_ = nullptr;
    TGrip* viewGrip_ = nullptr;
    TGrip* statusGrip_ = nullptr;
    TColourPanel* colourPanel_ = nullptr;
    struct TPictureEntry {
        TPicture* Picture;
        QString Name; // the resource name
        std::optional<TCommand> Command;
    };
    std::vector<TPictureEntry> pictures_;
    QMenu* mainMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    TShortcutsPop* shortcutsPop_ = nullptr;
    TThemePop* themePop_ = nullptr;
    mutable QImage fileIcon_, folderIcon_;
    QColor textColour_;

    TCommands commands_;
    TEditSession* session_ = nullptr;
    TAnimationPlayer player_;
    std::unique_ptr<TViewModes> modes_;
    std::unique_ptr<TFolderStepping> stepping_;
    // Goes before the folder list it shows.
    std::unique_ptr<TThumbnailBrowser> browser_;
    TOpenWith* openWith_ = nullptr;
    TEffects* effects_ = nullptr;
    TEffectsMenu* effectsMenu_ = nullptr;
};

} // namespace pelk::app
