// What surrounds a change of the picture: the single undo copy, the
// question about unsaved changes, the clipboard, counting colours and
// saving under a new name.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>

#include "app/bitmap32.h"
#include "app/chrome.h"
#include "app/colour_count.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/save_filter.h"
#include "formats/save_as.h"

namespace pelk::app {

void TForm1::SaveUndo(const QImage& picture)
{
    undoBitmap_ = picture;
    SetUndoEnabled(true);
}

void TForm1::ClearUndo()
{
    // Nothing to undo needs no pixels kept.
    undoBitmap_ = {};
    SetUndoEnabled(false);
}

void TForm1::Undo()
{
    if (!UndoEnabled())
        return;
    view_->SetImage(undoBitmap_);
    ClearUndo();
    UpdateResolutionText();
}

bool TForm1::UndoEnabled() const { return Picture(QStringLiteral("Undo"))->isEnabled(); }

void TForm1::SetUndoEnabled(bool enabled)
{
    TPicture* undo = Picture(QStringLiteral("Undo"));
    undo->setEnabled(enabled);
    undo->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

bool TForm1::AskSaveChanges()
{
    if (ImageModified && Dialogs.AskYesNo(QStringLiteral("Save changes before closing?")) && !SaveAs())
        return false;
    ImageModified = false;
    return true;
}

void TForm1::CopyToClipboard()
{
    if (!SaveAsEnabled())
        return;
    QApplication::clipboard()->setImage(view_->Image());
}

void TForm1::PasteFromClipboard()
{
    const bool loaded = SaveAsEnabled();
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
        UpdateResolutionText();
    else // the program's folder: a name without file part
        ShowDetails(QApplication::applicationDirPath() + "/", QStringLiteral("BMP"));
    ImageModified = true;
    SetSaveAsEnabled(true);
}

void TForm1::CountColorsClick()
{
    if (!SaveAsEnabled())
        return;
    Dialogs.Inform(QStringLiteral("Number of colors: %1").arg(CountColours(view_->Image())));
}

void TForm1::Image4Click() { SaveAs(); }

bool TForm1::SaveAs()
{
    if (!SaveAsEnabled())
        return false;
    const QString name = Dialogs.ChooseFileToSave(SaveDialogFilters());
    if (name.isEmpty())
        return false;
    const TWriteResult r = SaveImageAs(name.toStdString(), Bitmap32ToQBitmap(view_->Image()));
    if (!r.Ok) {
        // The undo copy and the unsaved state stay: nothing was saved.
        Dialogs.ShowError(QStringLiteral("Failed to save \"%1\": %2")
                              .arg(QFileInfo(name).fileName(), QString::fromStdString(r.Error)));
        return false;
    }
    ClearUndo();
    ImageModified = false;
    return true;
}

} // namespace pelk::app
