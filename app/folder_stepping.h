// The folder of the shown file: its list, stepping through it, and deleting
// the shown file (or a listed one) into the trash.
#pragma once

#include <QString>
#include <functional>

#include "app/folder_list.h"

namespace pelk::app {

struct TDialogs;
class TEditSession;
class TThumbnailBrowser;

class TFolderStepping {
public:
    // How the window opens a file: `done` follows with whether it opened,
    // unless a newer open took its place first.
    using TOpen = std::function<void(const QString& fileName, bool showErrors, std::function<void(bool)> done)>;

    TFolderStepping(TEditSession& session, const TDialogs& dialogs, TOpen open, std::function<void()> adjustZoom);

    // While the grid shows, stepping moves its selection instead of
    // opening, and the grid follows every change of the list.
    void SetGrid(TThumbnailBrowser* grid) { grid_ = grid; }

    const TFolderList& FolderList() const { return list_; }
    // Stepping keys act once a folder has been listed.
    bool Listed() const { return list_.CurrentIndex >= 0; }
    void ListFiles(const QString& folder, const QString& select);
    // The grid's selection.
    void SetCurrentIndex(int index) { list_.CurrentIndex = index; }
    // The folder listed last; empty before the first listing.
    const QString& Folder() const { return folder_; }

    // The file's place among the listed files, from 1, and their count;
    // 0 for a file not listed.
    std::pair<int, int> Position(const QString& file) const;

    void NextImage();
    void PrevImage();
    void FirstImage();
    void LastImage();

    void DeleteFileNow(bool withoutConfirmation);
    // The grid's "Delete" on the entry of that index.
    void GridDelete(int index);

private:
    // Opens the first entry from `from` on in the direction that opens;
    // folders and files gone since the listing are passed over. With the
    // grid shown, selects the first with a thumbnail instead.
    void StepFrom(int from, int direction);
    // `before` is the current index when the step began.
    void TryFrom(int from, int direction, int before);
    // Asks about deleting the file (unless told not to) and moves it to
    // the trash; false when it is still there.
    bool TrashFile(const QString& path, bool withoutConfirmation);

    TEditSession& session_;
    const TDialogs& dialogs_;
    TOpen open_;
    std::function<void()> adjustZoom_;
    TFolderList list_;
    QString folder_;
    TThumbnailBrowser* grid_ = nullptr;
};

} // namespace pelk::app
