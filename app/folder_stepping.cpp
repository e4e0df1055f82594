/*
 * Steps through the listed folder and moves files to the trash. The four step commands meet in
 * StepFrom, which moves the grid's selection while the grid is visible and otherwise lets TryFrom
 * open files until one succeeds. Opening reports back through a callback, so a search past
 * unreadable files continues from there. The list and the grid are matched by index, so a change
 * to one must be passed on to the other.
 */
#include "app/folder_stepping.h"

#include <QFileInfo>

#include "app/dialogs.h"
#include "app/edit_session.h"
#include "app/thumbnail_browser.h"
#include "app/trash.h"

namespace pelk::app {

TFolderStepping::TFolderStepping(TEditSession& session, const TDialogs& dialogs, TOpen open,
                                 std::function<void()> adjustZoom)
    : session_(session), dialogs_(dialogs), open_(std::move(open)), adjustZoom_(std::move(adjustZoom))
{
}

void TFolderStepping::ListFiles(const QString& folder, const QString& select)
{
    folder_ = folder;
    // The qualifier is needed: the member of the same name hides the free function.
    app::ListFiles(list_, folder, select);
    if (grid_)
        grid_->Listed();
}

std::pair<int, int> TFolderStepping::Position(const QString& file) const
{
    // With "..", "sub", "a.png" and "b.png" listed, b.png gives {2, 2}: folders are not counted,
    // nor are thumbnail caches.
    int index = 0, count = 0;
    for (const TFolderEntry& e : list_.Entries) {
        if (e.State != kThumbFile && e.State != kThumbWithPicture)
            continue;
        ++count;
        if (e.Path == file)
            index = count;
    }
    return {index, count};
}

void TFolderStepping::StepFrom(int from, int direction)
{
    if (grid_ && grid_->Visible())
        grid_->SelectThumbnail(from, direction);
    else
        TryFrom(from, direction, list_.CurrentIndex);
}

void TFolderStepping::TryFrom(int from, int direction, int before)
{
    for (int i = from; i >= 0 && i < int(list_.Entries.size()); i += direction) {
        // Folders, and files deleted since the listing, are no pictures:
        // trying them would report each as missing.
        const TFolderEntry& entry = list_.Entries[i];
        if (entry.State == kThumbFolder || !QFileInfo(entry.Path).isFile())
            continue;
        list_.CurrentIndex = i;
        // Errors are not shown for this open; a file that fails is passed over by going on one
        // entry further, with `before` unchanged.
        open_(entry.Path, false, [this, i, direction, before](bool opened) {
            if (opened)
                adjustZoom_();
            else
                TryFrom(i + direction, direction, before);
        });
        return;
    }
    // Nothing opened: the entry of the file still shown is the current one.
    list_.CurrentIndex = before;
    // If the shown file is listed, its own index takes precedence over `before`.
    for (int i = 0; i < int(list_.Entries.size()); ++i)
        if (list_.Entries[i].Path == session_.CurrentFile())
            list_.CurrentIndex = i;
}

void TFolderStepping::NextImage()
{
    if (!session_.AskSaveChanges())
        return;
    // On the last entry the start lies past the end, so without the grid nothing opens and the
    // index is restored.
    StepFrom(list_.CurrentIndex + 1, 1);
}

void TFolderStepping::PrevImage()
{
    if (!session_.AskSaveChanges())
        return;
    StepFrom(list_.CurrentIndex - 1, -1);
}

void TFolderStepping::FirstImage() { StepFrom(0, 1); }

void TFolderStepping::LastImage() { StepFrom(int(list_.Entries.size()) - 1, -1); }

bool TFolderStepping::TrashFile(const QString& path, bool withoutConfirmation)
{
    const QFileInfo file(path);
    if (!withoutConfirmation &&
        !dialogs_.AskYesNo(QStringLiteral("Are you sure you want to delete file \"%1\" ?").arg(file.fileName())))
        return false;
    // A file that no longer exists counts as deleted, even if the move reported nothing.
    if (!MoveToTrash(file.absoluteFilePath()).isEmpty() || !file.exists())
        return true;
    dialogs_.Warn(QStringLiteral("Failed to delete file"));
    return false;
}

void TFolderStepping::DeleteFileNow(bool withoutConfirmation)
{
    const QString shown = session_.CurrentFile();
    if (QFileInfo(shown).fileName().isEmpty())
        return;
    // The entry stays in the list; stepping passes over it.
    if (TrashFile(shown, withoutConfirmation))
        NextImage();
}

void TFolderStepping::GridDelete(int index)
{
    if (index < 0 || index >= int(list_.Entries.size()) || list_.Entries[index].State == kThumbFolder)
        return;
    if (!TrashFile(list_.Entries[index].Path, false))
        return;
    // The list shrinks first, then the grid drops the same index, which keeps both aligned.
    RemoveEntry(list_, index);
    if (grid_)
        grid_->Removed(index);
}

} // namespace pelk::app
