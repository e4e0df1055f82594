// The folder of the shown file: stepping through it, deleting into the
// trash, and handing the file or the edited picture to other programs.
#include <QFileInfo>
#include <QMenu>

#include "app/desktop_handlers.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/open_with.h"
#include "app/trash.h"

namespace pelk::app {

// Walks folderList_ by index, moves files to the trash, and starts other programs on the shown
// file or on a bitmap written from the picture. StepFrom is behind all four stepping methods: it
// tries entries in the given direction until OpenImage succeeds, and otherwise leaves CurrentIndex
// as it was. Deleting goes through TrashFile, whose true result lets the caller step on or drop
// the list entry. Menu entries refer to the programs in settings_.CustomEditors by position, so
// the order of that list matters.
void TForm1::StepFrom(int from, int direction)
{
    const int before = folderList_.CurrentIndex;
    for (int i = from; i >= 0 && i < int(folderList_.Entries.size()); i += direction) {
        // Folders, and files deleted since the listing, are no pictures:
        // trying them would report each as missing.
        if (folderList_.Entries[i].State == kThumbFolder || !QFileInfo(folderList_.Entries[i].Path).isFile())
            continue;
        // Set ahead of the open, so that whatever OpenImage runs already sees the new index.
        folderList_.CurrentIndex = i;
        if (OpenImage(folderList_.Entries[i].Path, false)) {
            AdjustZoom();
            return;
        }
    }
    // Nothing opened: the shown entry stays the current one.
    folderList_.CurrentIndex = before;
}

void TForm1::NextImage()
{
    if (!AskSaveChanges())
        return;
    // There is no wrapping round: with five entries and index 4 current, the start is 5, the loop
    // body never runs and 4 stays current.
    StepFrom(folderList_.CurrentIndex + 1, 1);
}

void TForm1::PrevImage()
{
    if (!AskSaveChanges())
        return;
    StepFrom(folderList_.CurrentIndex - 1, -1);
}

void TForm1::FirstImage() { StepFrom(0, 1); }

void TForm1::LastImage() { StepFrom(int(folderList_.Entries.size()) - 1, -1); }

bool TForm1::TrashFile(const QString& path, bool withoutConfirmation)
{
    const QFileInfo file(path);
    if (!withoutConfirmation &&
        !Dialogs.AskYesNo(QStringLiteral("Are you sure you want to delete file \"%1\" ?").arg(file.fileName())))
        return false;
    // A file that is gone counts as deleted even when MoveToTrash returned an empty string; the
    // warning is for a file still in place.
    if (!MoveToTrash(file.absoluteFilePath()).isEmpty() || !file.exists())
        return true;
    Dialogs.Warn(QStringLiteral("Failed to delete file"));
    return false;
}

void TForm1::DeleteFileNow(bool withoutConfirmation)
{
    if (QFileInfo(CurrentFile).fileName().isEmpty())
        return;
    // The entry stays in the list; stepping passes over it.
    if (TrashFile(CurrentFile, withoutConfirmation))
        NextImage();
}

void TForm1::DeleteImageClick() { DeleteFileNow(false); }

void TForm1::GridDelete(int index)
{
    // The range tests come first because the last condition reads Entries[index].
    if (index < 0 || index >= int(folderList_.Entries.size()) || folderList_.Entries[index].State == kThumbFolder)
        return;
    if (TrashFile(folderList_.Entries[index].Path, false))
        RemoveEntry(folderList_, index);
}

void TForm1::OpenWithProgram()
{
    if (!QFileInfo(CurrentFile).fileName().isEmpty())
        OpenWithDefault(CurrentFile);
}

void TForm1::OpenWithEditor()
{
    // The app:: is needed: inside the class the plain name finds this method, which takes no path,
    // and hides the free function.
    if (!QFileInfo(CurrentFile).fileName().isEmpty())
        app::OpenWithEditor(CurrentFile);
}

void TForm1::OpenWithCustom(int index)
{
    if (index < settings_.CustomEditors.size() && !QFileInfo(CurrentFile).fileName().isEmpty())
        StartProgram(settings_.CustomEditors[index], CurrentFile);
}

// An empty result tells the callers to start nothing. It means that Save As is disabled or that
// the write failed, and only the failed write shows an error.
QString TForm1::PictureAsBmp()
{
    if (!SaveAsEnabled())
        return {};
    const QString bmp = WriteTemporaryBitmap(view_->Image());
    if (bmp.isEmpty())
        Dialogs.ShowError(QStringLiteral("Failed to write a temporary bitmap"));
    return bmp;
}

void TForm1::OpenBmpWithProgram()
{
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        OpenWithDefault(bmp);
}

void TForm1::OpenBmpWithEditor()
{
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        app::OpenWithEditor(bmp);
}

void TForm1::OpenBmpWithCustom(int index)
{
    // Tested before PictureAsBmp, so an index past the end leaves no temporary bitmap behind.
    if (index >= settings_.CustomEditors.size())
        return;
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        StartProgram(settings_.CustomEditors[index], bmp);
}

void TForm1::AddProgram()
{
    const QString program = Dialogs.ChooseProgram();
    if (program.isEmpty())
        return;
    settings_.CustomEditors << program;
    // The program is appended first, so its index is the new size less one: the third program gets
    // index 2.
    AddCustomEntries(int(settings_.CustomEditors.size()) - 1);
}

void TForm1::FindOpenWithMenus(QMenu* viewMenu)
{
    for (QAction* a : viewMenu->actions()) {
        if (!a->menu())
            continue;
        if (a->text() == QLatin1String("Open with"))
            openWithMenu_ = a->menu();
        else if (a->text() == QLatin1String("Open as BMP with"))
            openBmpWithMenu_ = a->menu();
    }
    // Runs after the search, since AddCustomEntries does nothing until both menus are known. Each
    // call adds all programs, so the menus must not hold them yet.
    for (int i = 0; i < settings_.CustomEditors.size(); ++i)
        AddCustomEntries(i);
}

void TForm1::AddCustomEntries(int index)
{
    // The menu made later adds every program itself.
    if (!openWithMenu_ || !openBmpWithMenu_)
        return;
    const QString caption = ProgramCaption(settings_.CustomEditors[index]);
    // The entry keeps the index, not the path, and looks the program up when triggered. Appending
    // to the list leaves earlier indexes valid; reordering it would make old entries start other
    // programs.
    connect(openWithMenu_->addAction(caption), &QAction::triggered, this, [this, index] { OpenWithCustom(index); });
    connect(openBmpWithMenu_->addAction(caption), &QAction::triggered, this,
            [this, index] { OpenBmpWithCustom(index); });
}

} // namespace pelk::app
