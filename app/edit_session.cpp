/*
 * Carries out the commands that change, copy or save the picture in the view. Paste and crop put
 * the old picture into the single undo copy before they give the view a new one; Undo hands it
 * back, and a successful save drops it. Signals tell the window when the commands' enabled state
 * or the picture has changed. Commands that need a picture return early without one.
 */
#include "app/edit_session.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <cmath>

#include "app/bitmap32.h"
#include "app/colour_count.h"
#include "app/dialogs.h"
#include "app/image_view.h"
#include "app/save_filter.h"
#include "app/selector.h"
#include "formats/save_as.h"

namespace pelk::app {

TEditSession::TEditSession(TImageView* view, const TDialogs& dialogs, QObject* parent)
    : QObject(parent), view_(view), dialogs_(dialogs)
{
}

void TEditSession::SetPictureLoaded(bool loaded)
{
    if (loaded == loaded_)
        return;
    loaded_ = loaded;
    emit StateChanged();
}

void TEditSession::SaveUndo(const QImage& picture)
{
    // QImage shares its pixels until one side is changed, so keeping this copy is cheap at first.
    undoBitmap_ = picture;
    emit StateChanged();
}

void TEditSession::ClearUndo()
{
    // Nothing to undo needs no pixels kept.
    if (undoBitmap_.isNull())
        return;
    undoBitmap_ = {};
    emit StateChanged();
}

void TEditSession::Undo()
{
    if (!UndoEnabled())
        return;
    view_->SetImage(undoBitmap_);
    ClearUndo();
    emit PictureChanged();
}

bool TEditSession::AskSaveChanges()
{
    // An unmodified picture passes without a question. "No" gives the changes up, while "Yes"
    // passes only if SaveAs wrote the file.
    if (modified_ && dialogs_.AskYesNo(QStringLiteral("Save changes before closing?")) && !SaveAs())
        return false;
    modified_ = false;
    return true;
}

void TEditSession::CopyToClipboard()
{
    if (!loaded_)
        return;
    QApplication::clipboard()->setImage(view_->Image());
}

void TEditSession::PasteFromClipboard()
{
    // Remembered from before the paste, since it decides which signal is sent below.
    const bool loaded = loaded_;
    if (loaded)
        SaveUndo(view_->Image());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return;
    const QImage pasted = qvariant_cast<QImage>(data->imageData());
    if (pasted.isNull())
        return;
    view_->SetImage(pasted);
    if (loaded)
        emit PictureChanged();
    else
        emit PastedIntoEmptyWindow();
    // Set after the signals, so a slot that clears the flag while they run does not have the last
    // word.
    modified_ = true;
    SetPictureLoaded(true);
}

void TEditSession::CountColorsClick()
{
    if (!loaded_)
        return;
    dialogs_.Inform(QStringLiteral("Number of colors: %1").arg(CountColours(view_->Image())));
}

void TEditSession::Image4Click() { SaveAs(); }

bool TEditSession::SaveAs()
{
    if (!loaded_)
        return false;
    // Beside the shown file; a pasted picture has none and starts at home.
    const QFileInfo shown(currentFile_);
    const QString folder = shown.fileName().isEmpty() ? QDir::homePath() : shown.absolutePath();
    const QString name = dialogs_.ChooseFileToSave(SaveDialogFilters(), folder);
    if (name.isEmpty())
        return false;
    const TWriteResult r = SaveImageAs(name.toStdString(), Bitmap32ToQBitmap(view_->Image()));
    if (!r.Ok) {
        // The undo copy and the unsaved state stay: nothing was saved.
        dialogs_.ShowError(QStringLiteral("Failed to save \"%1\": %2")
                               .arg(QFileInfo(name).fileName(), QString::fromStdString(r.Error)));
        return false;
    }
    ClearUndo();
    modified_ = false;
    return true;
}

void TEditSession::ShowSelector()
{
    if (view_->SelectorVisible())
        return;
    // 30 screen pixels wide, its corner near the middle of the view.
    const double s = 30 / view_->Scale();
    const QPointF at(std::nearbyint((view_->viewport()->width() - s) / 2),
                     std::nearbyint((view_->viewport()->height() - s) / 2));
    const QPointF corner = view_->ToPicture(at);
    // At scale 2 the frame is 15 picture pixels wide, which shows as 30 on the screen.
    view_->ShowSelector(QRectF(corner.x(), corner.y(), s, s));
    // Stays set after the frame is hidden, so CropSelection still accepts a hidden frame.
    selectorEverShown_ = true;
}

void TEditSession::HideSelector() { view_->HideSelector(); }

void TEditSession::ResizeSelector()
{
    const std::optional<QSize> size = dialogs_.AskSelectorSize();
    if (!size)
        return;
    const QRectF frame = view_->Selector();
    // The corner snaps to whole picture pixels; a half goes to the even neighbour, 10.5 to 10 and
    // 11.5 to 12.
    view_->ShowSelector(QRectF(std::nearbyint(frame.left()), std::nearbyint(frame.top()), size->width(),
                               size->height()));
}

void TEditSession::CropSelection()
{
    // Before the frame was ever shown there is nothing chosen to keep.
    if (!selectorEverShown_)
        return;
    const QImage picture = view_->Image();
    // A frame kept from a larger picture is cut to this one.
    const QRect keep = CropRect(view_->Selector()) & picture.rect();
    // In a 100 by 80 picture, a 30 by 30 area at (90, 70) is cut to 10 by 10. One wholly outside
    // leaves nothing, and returning here keeps the earlier undo copy.
    if (keep.isEmpty())
        return;
    SaveUndo(picture);
    view_->SetImage(picture.copy(keep));
    emit PictureChanged();
    HideSelector();
}

} // namespace pelk::app
