/*
 * Starts other programs on either the file on disk or a temporary bitmap of the picture in the
 * view. The file commands first check that a file is shown; the bitmap commands go through
 * PictureAsBmp and stop when it returns an empty name. Added programs live in a list owned
 * elsewhere and held by reference, and menu entries refer to it by index. The session, view,
 * dialogs and list must therefore outlive this object.
 */
#include "app/open_with.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTemporaryFile>

#include "app/bitmap32.h"
#include "app/desktop_handlers.h"
#include "app/dialogs.h"
#include "app/edit_session.h"
#include "app/image_view.h"
#include "formats/codec_bmp.h"

namespace pelk::app {

QString ProgramCaption(const QString& program)
{
    return QStringLiteral("Open with ") + QFileInfo(program).completeBaseName();
}

bool StartProgram(const QString& program, const QString& file)
{
    // The file travels as a separate argument, so spaces in its name need no quoting. The result
    // tells whether the program started, not how it ended.
    return QProcess::startDetached(program, {file});
}

QString WriteTemporaryBitmap(const QImage& image)
{
    const TQBitmap bitmap = Bitmap32ToQBitmap(image);
    const auto header = BmpHeader(bitmap);
    QTemporaryFile file(QDir::tempPath() + "/TmpBmp_XXXXXX.bmp");
    // Otherwise the destructor would delete the file on return, before the other program could
    // read it. This also makes the failure path below responsible for removing it.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    // Four bytes for each pixel: a picture of 100 x 50 gives 20,000 bytes after the header.
    const qint64 pixels = bitmap.PixelCount() * 4;
    // A short write counts as failure, and so does a failed flush, since data accepted by write
    // may still sit in the buffer.
    const bool written =
        file.write(reinterpret_cast<const char*>(header.data()), qint64(header.size())) == qint64(header.size()) &&
        file.write(reinterpret_cast<const char*>(bitmap.Data()), pixels) == pixels && file.flush();
    const QString name = file.fileName();
    file.close();
    if (written)
        return name;
    QFile::remove(name);
    return {};
}

TOpenWith::TOpenWith(const TEditSession& session, TImageView* view, const TDialogs& dialogs, QStringList& programs,
                     QObject* parent)
    : QObject(parent), session_(session), view_(view), dialogs_(dialogs), programs_(programs)
{
}

// A path that ends in a slash has an empty file name, so a bare folder counts as no file.
bool TOpenWith::FileShown() const { return !QFileInfo(session_.CurrentFile()).fileName().isEmpty(); }

void TOpenWith::OpenWithProgram()
{
    if (FileShown())
        OpenWithDefault(session_.CurrentFile());
}

void TOpenWith::OpenWithEditor()
{
    // Without the namespace the name would find this member function, which hides the free one.
    if (FileShown())
        app::OpenWithEditor(session_.CurrentFile());
}

void TOpenWith::OpenWithCustom(int index)
{
    // The index must not be negative; one past the end of the list does nothing.
    if (index < programs_.size() && FileShown())
        StartProgram(programs_[index], session_.CurrentFile());
}

// An empty result has two causes, but only a failed write shows a message; having no picture stays
// silent.
QString TOpenWith::PictureAsBmp()
{
    if (!session_.PictureLoaded())
        return {};
    const QString bmp = WriteTemporaryBitmap(view_->Image());
    if (bmp.isEmpty())
        dialogs_.ShowError(QStringLiteral("Failed to write a temporary bitmap"));
    return bmp;
}

void TOpenWith::OpenBmpWithProgram()
{
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        OpenWithDefault(bmp);
}

void TOpenWith::OpenBmpWithEditor()
{
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        app::OpenWithEditor(bmp);
}

void TOpenWith::OpenBmpWithCustom(int index)
{
    // Tested before the bitmap is made, so that no temporary file is left behind for a program
    // that is not in the list.
    if (index >= programs_.size())
        return;
    if (const QString bmp = PictureAsBmp(); !bmp.isEmpty())
        StartProgram(programs_[index], bmp);
}

void TOpenWith::AddProgram()
{
    const QString program = dialogs_.ChooseProgram();
    if (program.isEmpty())
        return;
    // The program has to be in the list first, because AddCustomEntries reads it by index: a third
    // program gets index 2.
    programs_ << program;
    AddCustomEntries(int(programs_.size()) - 1);
}

// Both pointers are set before the loop, as AddCustomEntries does nothing without them. A second
// call with the same menus would add the entries again.
void TOpenWith::SetMenus(QMenu* openWith, QMenu* openBmpWith)
{
    openWithMenu_ = openWith;
    openBmpWithMenu_ = openBmpWith;
    for (int i = 0; i < programs_.size(); ++i)
        AddCustomEntries(i);
}

void TOpenWith::AddCustomEntries(int index)
{
    // The menu made later adds every program itself.
    if (!openWithMenu_ || !openBmpWithMenu_)
        return;
    const QString caption = ProgramCaption(programs_[index]);
    // The entry keeps the index and looks the program up when clicked, while its caption is fixed
    // now. Removing or reordering programs would make existing entries start a different one.
    connect(openWithMenu_->addAction(caption), &QAction::triggered, this, [this, index] { OpenWithCustom(index); });
    connect(openBmpWithMenu_->addAction(caption), &QAction::triggered, this,
            [this, index] { OpenBmpWithCustom(index); });
}

} // namespace pelk::app
