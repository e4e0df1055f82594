/*
 * Runs the thumbnail view over the folder list: it copies the listed entries, takes the thumbnails
 * the cache has, lets workers make the others and writes the cache once the last result is in.
 * Listed drops the old entries and, while the view is shown, goes on to MakeThumbs and QueueJobs;
 * results come back through Arrived, and VisitDone ends the round. Indices are shared between
 * thumbs_, the grid's cells and the folder list, so the three must stay in step. batch_ and
 * pending_ tell a current result from a late one.
 */
#include "app/thumbnail_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QtConcurrent/QtConcurrentRun>

#include "app/chrome.h"
#include "app/dialogs.h"
#include "app/edit_session.h"
#include "app/layout.h"
#include "app/thumb_grid.h"
#include "app/view_edge.h"
#include "formats/thumb_cache.h"

namespace pelk::app {

namespace {

// The listed folder with its trailing separator, cut at the start when too
// long for the panel; a click picks another folder.
class TFolderLabel : public QLabel {
public:
    TFolderLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    void SetFolder(const QString& folder)
    {
        // The full path is kept, because each resize cuts the text anew from it. The root "/" gets
        // no second separator.
        folder_ = folder.endsWith('/') ? folder : folder + '/';
        setToolTip(folder_);
        Fit();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            clicked_();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    void Fit() { setText(fontMetrics().elidedText(folder_, Qt::ElideLeft, width())); }

    std::function<void()> clicked_;
    QString folder_;
};

std::string LocalName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

} // namespace

TThumbnailBrowser::TThumbnailBrowser(QWidget* window, TImageView* view, TFolderStepping& stepping,
                                     const TEditSession& session, const TDialogs& dialogs,
                                     const bool& cacheThumbnails, THooks hooks)
    : window_(window), view_(view), stepping_(stepping), session_(session), dialogs_(dialogs),
      cacheThumbnails_(cacheThumbnails), hooks_(std::move(hooks))
{
}

TThumbnailBrowser::~TThumbnailBrowser()
{
    // The workers' callback uses this object, so they go first. Calls already queued to this
    // object are dropped by Qt when it is destroyed.
    workers_.reset();
    // A cache half written stays a temporary file; the cache is whole or old.
    for (QFuture<void>& write : writes_)
        write.waitForFinished();
    // The grid refers to thumbs_ and the edge's callback to this object, so neither may outlive
    // it. The pointers are null if the view was never opened, which delete accepts.
    delete edge_;
    delete grid_;
    delete panel_;
}

void TThumbnailBrowser::MakeWidgets()
{
    // The widgets are made once and then only hidden and shown; until then grid_ is null, which
    // other methods test for.
    if (grid_)
        return;
    grid_ = new TThumbGrid(window_, thumbs_, hooks_.Icon);
    connect(grid_, &TThumbGrid::CellClicked, this, &TThumbnailBrowser::Select);
    connect(grid_, &TThumbGrid::KeySelected, this, &TThumbnailBrowser::Select);
    connect(grid_, &TThumbGrid::CellDoubleClicked, this, &TThumbnailBrowser::EnterFolder);
    connect(grid_, &TThumbGrid::MenuRequested, this, [this](int index, QPoint global) {
        menuIndex_ = index;
        emit MenuRequested(global);
    });
    connect(grid_, &TThumbGrid::Scrolled, this, [this] {
        // What came into view is made next.
        if (pending_ > 0)
            Workers().Prefer(grid_->VisibleIndices());
    });
    panel_ = new TPanel(window_, true);
    label_ = new TFolderLabel(panel_, [this] { ChooseFolder(); });
    grip_ = new TGrip(panel_);
    edge_ = new TViewEdge(view_, [this] { return visible_; }, hooks_.ResizeView);
    for (QWidget* w : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(panel_)})
        w->hide();
    // Hands over the colours that were set before the widgets existed.
    SetColours(colours_.Background, colours_.Text, colours_.Middle);
}

void TThumbnailBrowser::BrowseImages()
{
    const bool show = !visible_;
    // A listing made here only releases the thumbnails.
    visible_ = false;
    StopWork();
    if (!session_.PictureLoaded())
        stepping_.ListFiles(ProgramFolder(), {});
    // Set only after the listing above, so that Listed does not start making thumbnails before the
    // layout is done.
    visible_ = show;
    if (show)
        MakeWidgets();
    // The layout comes before MakeThumbs, since QueueJobs asks the grid which cells are in view.
    hooks_.Relayout();
    if (show)
        MakeThumbs();
}

void TThumbnailBrowser::Hide()
{
    visible_ = false;
    StopWork();
}

void TThumbnailBrowser::Place(const TLayout& layout, bool statusLine, bool fullScreen)
{
    if (!grid_)
        return;
    grid_->setVisible(visible_);
    grid_->setGeometry(layout.Grid);
    grid_->SetCornerResizes(!statusLine && !fullScreen);
    panel_->setVisible(visible_ && statusLine);
    panel_->setGeometry(layout.SecondStatus);
    grip_->move(panel_->width() - TGrip::kSize, kStatusHeight - TGrip::kSize);
    // The label takes what is left before the grip; in a very narrow panel its width stops at 0
    // and does not go negative.
    label_->setGeometry(kResolutionLeft, 0, std::max(0, grip_->x() - kResolutionLeft), kStatusHeight);
}

void TThumbnailBrowser::SetColours(QColor background, QColor text, QColor middle)
{
    colours_ = {background, text, middle};
    // The widgets are made when the grid first shows.
    if (!grid_)
        return;
    grid_->SetColours(background, text, middle);
    panel_->SetColours(background, text);
    grip_->SetColour(middle);
}

void TThumbnailBrowser::SetTools(TToolOptions tools)
{
    StopWork();
    // The workers receive the tools when they are constructed, so they are dropped here and
    // Workers() builds new ones with the new options on next use.
    workers_.reset();
    tools_ = std::move(tools);
}

TThumbWorkers& TThumbnailBrowser::Workers()
{
    if (!workers_)
        workers_ = std::make_unique<TThumbWorkers>(
            [this](uint64_t batch, int index, std::vector<uint8_t> jpeg) {
                // On a worker's thread: the result goes to the window's.
                const auto arrived = [this, batch, index, jpeg = std::move(jpeg)]() mutable {
                    Arrived(batch, index, std::move(jpeg));
                };
                // The queued call runs later in this object's thread, so Arrived can change the
                // entries and the grid without a lock.
                QMetaObject::invokeMethod(this, std::move(arrived), Qt::QueuedConnection);
            },
            tools_);
    return *workers_;
}

void TThumbnailBrowser::StopWork()
{
    if (workers_)
        workers_->Cancel();
    // Results already posted cannot be called back; clearing both values makes Arrived ignore
    // them.
    batch_ = 0;
    pending_ = 0;
}

void TThumbnailBrowser::Listed()
{
    StopWork();
    // Cleared before the grid is told, as the grid counts the entries through its reference.
    thumbs_.clear();
    menuIndex_ = -1;
    if (grid_)
        grid_->EntriesChanged();
    if (visible_)
        MakeThumbs();
}

void TThumbnailBrowser::MakeThumbs()
{
    const TFolderList& list = stepping_.FolderList();
    if (list.Entries.empty()) {
        stepping_.ListFiles(ProgramFolder(), {}); // which makes them
        return;
    }
    StopWork();
    // When the view is reopened on the same list, the entries are still there with their pictures,
    // and only the missing ones are made.
    if (thumbs_.empty())
        for (const TFolderEntry& e : list.Entries)
            thumbs_.push_back({LocalName(e.Path), e.State, {}});
    folder_ = QFileInfo(list.Entries.front().Path).path();
    const TThumbCacheRead read = ReadThumbCache(LocalName(folder_), thumbs_);
    visit_ = read.Visit;
    reused_ = read.Taken;
    made_ = 0;
    grid_->EntriesChanged();
    static_cast<TFolderLabel*>(label_)->SetFolder(folder_);
    // Selecting the first entry also scrolls to the top, so it comes before QueueJobs, which
    // starts with the cells in view.
    Select(0);
    grid_->setFocus();
    QueueJobs();
}

void TThumbnailBrowser::QueueJobs()
{
    std::vector<TThumbJob> jobs;
    // Keeps an entry from being queued by both loops below. With 10 entries and 4 to 7 in view,
    // the order is 4, 5, 6, 7, 0, 1, 2, 3, 8, 9.
    std::vector<bool> queued(thumbs_.size());
    const auto queue = [&](int i) {
        if (thumbs_[size_t(i)].State == kThumbFile && !queued[size_t(i)]) {
            queued[size_t(i)] = true;
            jobs.push_back({i, thumbs_[size_t(i)].Path});
        }
    };
    for (int i : grid_->VisibleIndices())
        queue(i);
    for (int i = 0; i < int(thumbs_.size()); ++i)
        queue(i);
    // Counted before the jobs are moved away.
    pending_ = jobs.size();
    if (jobs.empty()) {
        VisitDone();
        return;
    }
    // No result can be handled before batch_ is set: results arrive as queued calls on this same
    // thread.
    batch_ = Workers().Start(std::move(jobs));
}

void TThumbnailBrowser::Arrived(uint64_t batch, int index, std::vector<uint8_t> jpeg)
{
    // Posted before the folder was left or the list changed.
    if (batch != batch_ || pending_ == 0 || index >= int(thumbs_.size()))
        return;
    // An empty result leaves the entry with its icon but is still counted below, or the round
    // would never end.
    if (!jpeg.empty()) {
        thumbs_[size_t(index)].Picture = std::move(jpeg);
        thumbs_[size_t(index)].State = kThumbWithPicture;
        ++made_;
        grid_->CellChanged(index);
    }
    if (--pending_ == 0)
        VisitDone();
}

void TThumbnailBrowser::VisitDone()
{
    batch_ = 0;
    // Finished writes are dropped here so that the list does not grow with each folder visited.
    std::erase_if(writes_, [](const QFuture<void>& w) { return w.isFinished(); });
    // The writer gets its own copies of the folder name and the entries, because the list may be
    // replaced while it runs on another thread.
    if (cacheThumbnails_)
        // A cache that cannot be written costs only the next visit's time.
        writes_.push_back(QtConcurrent::run([folder = LocalName(folder_), thumbs = thumbs_, visit = visit_] {
            std::string error;
            WriteThumbCache(folder, thumbs, visit, error);
        }));
    // Sent without waiting for the write; Busy stays true until that has ended.
    emit Filled();
}

// The folder list must already have dropped the entry, since its current index is read back for
// the selection. If work is pending it is queued anew as another batch, and results for the old
// places are ignored.
void TThumbnailBrowser::Removed(int index)
{
    if (index < 0 || index >= int(thumbs_.size()))
        return;
    thumbs_.erase(thumbs_.begin() + index);
    menuIndex_ = -1;
    if (!grid_)
        return;
    grid_->EntriesChanged();
    grid_->SetSelected(stepping_.FolderList().CurrentIndex);
    // The queued jobs name entries by their old places.
    if (pending_ > 0)
        QueueJobs();
}

bool TThumbnailBrowser::Select(int index)
{
    // The grid can ask for an empty cell after the last entry; such a request changes nothing.
    if (index < 0 || index >= int(thumbs_.size()))
        return false;
    stepping_.SetCurrentIndex(index);
    grid_->SetSelected(index);
    grid_->ScrollTo(index);
    // Folders and files without a thumbnail are selected but not opened.
    if (thumbs_[size_t(index)].State == kThumbWithPicture)
        hooks_.Open(stepping_.FolderList().Entries[size_t(index)].Path, true, [this](bool opened) {
            if (opened)
                hooks_.AdjustZoom();
        });
    return true;
}

bool TThumbnailBrowser::SelectThumbnail(int from, int direction)
{
    const TFolderList& list = stepping_.FolderList();
    // The search includes the starting entry: from 3 with direction -1 it tries 3, 2, 1, 0. The
    // direction must not be 0, or the loop could not advance.
    for (int i = from; i >= 0 && i < int(thumbs_.size()); i += direction)
        // A file deleted since it was listed keeps its cell but is passed over.
        if (thumbs_[size_t(i)].State == kThumbWithPicture && QFileInfo(list.Entries[size_t(i)].Path).isFile()) {
            Select(i);
            grid_->setFocus();
            return true;
        }
    return false;
}

bool TThumbnailBrowser::SelectedIsFolder() const
{
    const int i = stepping_.FolderList().CurrentIndex;
    // The upper bound matters too: thumbs_ can be empty while the folder list has a current entry.
    return i >= 0 && i < int(thumbs_.size()) && thumbs_[size_t(i)].State == kThumbFolder;
}

void TThumbnailBrowser::EnterSelected() { EnterFolder(stepping_.FolderList().CurrentIndex); }

void TThumbnailBrowser::EnterFolder(int index)
{
    if (index < 0 || index >= int(thumbs_.size()) || thumbs_[size_t(index)].State != kThumbFolder)
        return;
    // The parent entry "folder/.." becomes the parent folder itself.
    const QString folder =
        QDir::cleanPath(QFileInfo(stepping_.FolderList().Entries[size_t(index)].Path).absoluteFilePath());
    // The path was copied out first, because listing replaces the entries it came from. For
    // "/a/b/.." it is "/a".
    stepping_.ListFiles(folder, {});
}

void TThumbnailBrowser::ChooseFolder()
{
    const QString chosen = dialogs_.ChooseFolder(folder_);
    if (!chosen.isEmpty())
        stepping_.ListFiles(chosen, {});
}

void TThumbnailBrowser::DeleteMenuEntry()
{
    // Taken and reset before the deletion, so that one menu request deletes at most one entry.
    const int index = std::exchange(menuIndex_, -1);
    stepping_.GridDelete(index);
}

QLabel* TThumbnailBrowser::FolderLabel() const { return label_; }

QWidget* TThumbnailBrowser::FolderPanel() const { return panel_; }

bool TThumbnailBrowser::Busy() const
{
    // Finished writes may remain in the list until the next VisitDone, so each is asked for its
    // state instead of testing whether the list is empty.
    return pending_ > 0 ||
           std::any_of(writes_.begin(), writes_.end(), [](const QFuture<void>& w) { return !w.isFinished(); });
}

} // namespace pelk::app
