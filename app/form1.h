// TForm1, the main window: a frameless window with its own title bar,
// toolbar, picture view and status line. It owns the state of a run: the
// current picture, the file it came from, the folder list and the settings.
// Its handlers forward to a few operations named as the user knows them.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "app/early_open.h"
#include "app/folder_list.h"
#include "app/settings.h"
#include "formats/open_chain.h"

namespace pelk {
class TPluginOffer;
}

class QLabel;
class QMenu;

namespace pelk::app {

class TColourPanel;
class TGrip;
class TImageView;
class TPanel;
class TPicture;
class TThemePop;

// The ticks of the menus, kept as state of the window.
enum class TTick {
    None,
    Toolbar,
    Statusbar,
    Minimalist,
    StayOnTop,
    Antialising,
    CacheThumbnails,
    SingleInstance,
    FitToScreen,
    FullScreen,
    ColorInformation,
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    using TCommand = void (TForm1::*)();

    // The questions and choices the window puts to the user; tests answer
    // them instead.
    struct TDialogs {
        std::function<bool(const QString& question)> AskYesNo;
        std::function<void(const QString& message)> Inform;
        std::function<void(const QString& message)> Warn;
        std::function<void(const QString& message)> ShowError;
        std::function<QString(const QString& filter)> ChooseFileToOpen;
        // The name to save under, with the chosen filter's extension when
        // typed without one; empty when cancelled.
        std::function<QString(const QStringList& filters)> ChooseFileToSave;
        std::function<QString()> ChooseProgram;
        // "Resize Selector": the frame's new width and height, none when
        // cancelled.
        std::function<std::optional<QSize>()> AskSelectorSize;
    };

    TForm1(QString settingsPath, QStringList arguments, TEarlyOpen early = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The opening chain and the status line.
    bool OpenImage(const QString& fileName, bool showErrors);
    void ShowDetails(const QString& fileName, const QString& formatWord);
    void ClearImage(const QString& message);
    void OpenCommand();
    void OpenDropped(const QString& path);

    // Undo, unsaved changes, the clipboard and saving.
    void SaveUndo(const QImage& picture);
    void ClearUndo();
    void Undo();
    bool UndoEnabled() const;
    // False when the user wanted the changes saved and they were not (the
    // save was cancelled or failed): the changes stay, and what asked waits.
    bool AskSaveChanges();
    // The save-as command; true when the picture was written.
    bool SaveAs();
    void CopyToClipboard();
    void PasteFromClipboard();
    void CountColorsClick();
    // The save-as command.
    void Image4Click();

    // The crop selection frame.
    void ShowSelector();
    void HideSelector();
    void CropSelection();
    void ResizeSelector();

    // The colour information panel.
    void ToggleColorInformation();
    void ToggleColorFreeze();
    void ViewMouseMove(QPoint at);
    TColourPanel* ColourPanel() const { return colourPanel_; }

    // The folder list: stepping, deleting, and other programs.
    void NextImage();
    void PrevImage();
    void FirstImage();
    void LastImage();
    void DeleteFileNow(bool withoutConfirmation);
    void DeleteImageClick(); // with the question
    // The grid's "Delete" on the entry of that index.
    void GridDelete(int index);
    void OpenWithProgram();
    void OpenWithEditor();
    void OpenBmpWithProgram();
    void OpenBmpWithEditor();
    void AddProgram();
    void OpenWithCustom(int index);
    void OpenBmpWithCustom(int index);

    // View and zoom.
    void AdjustZoom();
    void DoZoom();
    void ZoomFit();
    void Zoom100();
    void ZoomIn();
    void ZoomOut();
    void UpdateResolutionText();
    void Resizer();

    // Window modes and the menu toggles.
    void GoFullscreen();
    void LeaveFullscreen();
    void ToggleFullscreen();
    void ToggleMaximized();
    void ToggleStatusbar();
    void ToggleToolbar();
    void ToggleAntialising();
    void ToggleStayOnTop();
    void ToggleMinimalist();
    void ToggleFitToScreen();
    void ToggleCacheThumbnails();
    void ToggleSingleInstance();
    void MinimizeClick();

    // Themes.
    void ApplyTheme();
    void SetTheme(const QString& setting);
    void ShowThemePop();
    void DownloadPluginsClick();

    // Another start of the program asked this one to come to the front.
    void RaiseFromAnotherStart();

    bool Ticked(TTick tick) const;
    bool SaveAsEnabled() const;
    int ZoomIndex() const { return zoomIndex_; }
    const TSettings& Settings() const { return settings_; }
    const TFolderList& FolderList() const { return folderList_; }
    TImageView* View() const { return view_; }
    TPicture* Picture(const QString& hint) const;
    QLabel* StatusText() const { return statusText_; }
    QLabel* ResolutionText() const { return resolutionText_; }
    QLabel* FormatText() const { return formatText_; }
    TThemePop* ThemePop() const { return themePop_; }
    QMenu* MainMenu();
    QMenu* ViewMenu();
    const QImage& FileIcon() const { return fileIcon_; }
    const QImage& FolderIcon() const { return folderIcon_; }

    // Public as the toolkit's forms have them: other parts of the window
    // read and set them.
    QString CurrentFile;
    int AnimationKind = 0; // 0 still, 1 GIF animation, 2 animated PNG
    int FrameIndex = 0;
    bool ImageModified = false;
    TToolStep Tools; // the external converters, tried after the read dispatcher
    TDialogs Dialogs;

protected:
    void showEvent(QShowEvent* event) override;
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
    void BuildTitleBar();
    void BuildToolbar();
    void BuildStatusLine();
    QMenu* BuildMenu(int which);
    TPicture* AddPicture(QWidget* parent, const char* hint, const char* name, bool onPress, TCommand command);
    void SetStatusColour(QColor colour);
    void FitStatusText();
    void OpenAndList(const QString& fileName);
    void OpenCommandLine(const QString& fileName);
    void SetSaveAsEnabled(bool enabled);
    void SetUndoEnabled(bool enabled);
    // Opens the first entry from `from` on in the direction that opens;
    // folders are passed over.
    void StepFrom(int from, int direction);
    // Asks about deleting the file (unless told not to) and moves it to
    // the trash; false when it is still there.
    bool TrashFile(const QString& path, bool withoutConfirmation);
    // The shown picture with its edits in a temporary bitmap file; empty
    // when there is no picture or it cannot be written.
    QString PictureAsBmp();
    void AddCustomEntries(int index);
    void FindOpenWithMenus(QMenu* viewMenu);

    QString settingsPath_;
    QStringList arguments_;
    TEarlyOpen early_;
    int opened_ = 0; // OpenImage calls so far
    TSettings settings_;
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
    TGrip* viewGrip_ = nullptr;
    TGrip* statusGrip_ = nullptr;
    std::map<QString, TPicture*> pictures_;                        // by hint
    std::vector<std::pair<TPicture*, QString>> pictureNames_;      // every picture and its resource name
    QMenu* mainMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    TThemePop* themePop_ = nullptr;
    QImage fileIcon_, folderIcon_;
    QColor textColour_;

    bool titleVisible_ = true;
    bool toolbarVisible_ = true;
    bool statusVisible_ = true;
    int zoomIndex_ = 9;
    bool fitMode_ = false;
    bool fullScreen_ = false;
    bool stayOnTop_ = false;
    bool minimalist_ = false;
    bool adjustAfterResize_ = false;
    int wheelRest_ = 0; // wheel movement short of a whole step

    // What full screen and minimalist mode hid, to bring back.
    struct TModeMemory {
        int MaximumHeight = 0;
        bool Statusbar = true;
        bool Toolbar = true;
        bool TitleBar = true;
    } fullMemory_, minimalMemory_;

    QImage undoBitmap_; // the single undo copy; empty when there is nothing to undo
    TFolderList folderList_;
    bool selectorEverShown_ = false;
    TColourPanel* colourPanel_ = nullptr;
    bool colourShown_ = false;
    bool colourFrozen_ = false;
    QMenu* openWithMenu_ = nullptr;
    QMenu* openBmpWithMenu_ = nullptr;
};

} // namespace pelk::app
