// The thumbnail browser: "Browse images" shows the folder list as a grid of
// thumbnails beside the view, with the listed folder on a second status
// panel. The thumbnails come from the folder's cache "Thumbs.tdb" at once,
// and the missing ones from a few workers, cells in view first; each cell
// shows its picture as soon as it is made, and leaving the folder drops the
// work still queued. When every thumbnail of a visit is in, the cache is
// written anew beside the pictures (while "Cache thumbnails" is ticked).
// Selecting a cell opens its picture, a folder's cell is entered.
#pragma once

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "app/folder_stepping.h"
#include "formats/external_tools.h"
#include "formats/thumb_workers.h"
#include "formats/thumbnails.h"

class QImage;
class QLabel;
class QWidget;

namespace pelk::app {

struct TDialogs;
struct TLayout;
class TEditSession;
class TGrip;
class TImageView;
class TPanel;
class TThumbGrid;
class TViewEdge;

class TThumbnailBrowser : public QObject {
    Q_OBJECT
public:
    // What the browser asks of the window.
    struct THooks {
        TFolderStepping::TOpen Open;
        std::function<void()> AdjustZoom;
        std::function<void()> Relayout;
        // Lays the window out with the view this wide (its right edge dragged).
        std::function<void(int viewWidth)> ResizeView;
        // The theme's icons of the cells without picture.
        std::function<const QImage&(bool folder)> Icon;
    };

    // `cacheThumbnails` is the setting "Cache thumbnails", kept with the others.
    TThumbnailBrowser(QWidget* window, TImageView* view, TFolderStepping& stepping, const TEditSession& session,
                      const TDialogs& dialogs, const bool& cacheThumbnails, THooks hooks);
    ~TThumbnailBrowser() override;

    bool Visible() const { return visible_; }
    // "Browse images": shows or hides the grid.
    void BrowseImages();
    // Showing the toolbar hides the grid.
    void Hide();
    // The grid and the folder's panel at their places; the panel shows with
    // the status line.
    void Place(const TLayout& layout, bool statusLine, bool fullScreen);
    void SetColours(QColor background, QColor text, QColor middle);
    // The tools a thumbnail may need (RECOIL, for what the read dispatcher
    // does not read).
    void SetTools(TToolOptions tools);

    // The folder stepping's list was made anew, or lost an entry.
    void Listed();
    void Removed(int index);
    // Stepping with the grid shown: selects the first entry with a
    // thumbnail from `from` on in the direction; false when there is none.
    bool SelectThumbnail(int from, int direction);
    // Selecting a cell: false past the last entry. A picture opens.
    bool Select(int index);
    bool SelectedIsFolder() const;
    // Enter with the grid shown: into the selected folder.
    void EnterSelected();
    void EnterFolder(int index);
    // The grid menu's "Delete": the entry under the pointer when it opened.
    void DeleteMenuEntry();

    // Index for index with the folder list while the grid has been shown.
    const std::vector<TThumb>& Thumbs() const { return thumbs_; }
    // Made on first showing.
    TThumbGrid* Grid() const { return grid_; }
    QLabel* FolderLabel() const;
    QWidget* FolderPanel() const;
    // Of the current visit: thumbnails the workers made, and those the cache gave.
    int Made() const { return made_; }
    int Reused() const { return reused_; }
    // Thumbnails are still to come, or the cache is being written.
    bool Busy() const;

signals:
    // The grid asks for its menu at this point of the screen.
    void MenuRequested(QPoint global);
    // Every thumbnail of the visit has come.
    void Filled();

private:
    void MakeWidgets();
    void MakeThumbs();
    void QueueJobs();
    void Arrived(uint64_t batch, int index, std::vector<uint8_t> jpeg);
    void VisitDone();
    void StopWork();
    void ChooseFolder();
    TThumbWorkers& Workers();

    QWidget* window_;
    TImageView* view_;
    TFolderStepping& stepping_;
    const TEditSession& session_;
    const TDialogs& dialogs_;
    const bool& cacheThumbnails_;
    THooks hooks_;
    TToolOptions tools_;

    bool visible_ = false;
    std::vector<TThumb> thumbs_;
    QString folder_;      // of the thumbnails
    timespec visit_ {};   // when the visit read the cache
    uint64_t batch_ = 0;  // the workers' batch of this visit; 0: none
    size_t pending_ = 0;  // its results still to come
    int made_ = 0, reused_ = 0;
    int menuIndex_ = -1;
    std::vector<QFuture<void>> writes_;
    struct {
        QColor Background, Text, Middle;
    } colours_;

    TThumbGrid* grid_ = nullptr;
    TPanel* panel_ = nullptr;
    QLabel* label_ = nullptr;
    TGrip* grip_ = nullptr;
    TViewEdge* edge_ = nullptr;
    // Last, so that it stops before anything it reports to goes.
    std::unique_ptr<TThumbWorkers> workers_;
};

} // namespace pelk::app
