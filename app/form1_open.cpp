// Putting a file into the window: OpenImage behind every entry point, and
// the two operations that own the status line afterwards.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>

#include "app/association_list.h"
#include "app/edit_session.h"
#include "app/effects.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/view_modes.h"
#include "app/zoom.h"

namespace pelk::app {

namespace {

const QColor kFailureRed(255, 0, 0);
const QString kProgramName = QStringLiteral("Pelk Viewer");

} // namespace

void TForm1::OpenImage(const QString& fileName, bool showErrors, std::function<void(bool)> done)
{
    const auto finish = [done](bool opened) {
        if (done)
            done(opened);
    };
    // A newer open takes the place of one still on its way.
    ++opens_;
    worker_.Cancel();
    if (!QFileInfo(fileName).isFile()) {
        ClearImage(QString::fromStdString(MissingFileMessage(fileName.toStdString())));
        finish(false);
        return;
    }
    player_.Release();
    // An effect still on its way belongs to the picture that goes.
    effects_->Cancel();
    session_->ClearUndo();
    session_->SetImageModified(false);

    const auto decoded = [this, fileName, showErrors, finish](TDecoded d) {
        Opened(fileName, showErrors, d);
        finish(d.Ok);
    };
    const auto whole = [this, fileName, decoded] {
        worker_.Start([fileName, tools = tools_](const TCancel& cancel) { return DecodeForView(fileName, tools, cancel); },
                      decoded);
    };
    if (!early_.Result.isValid() || early_.FileName != fileName) {
        whole();
        return;
    }
    // The command line's file has been decoding since the program started,
    // without the outside tools; they run afterwards if it gave nothing.
    TEarlyOpen early = std::exchange(early_, {});
    ShowPreviewOf(early);
    worker_.Adopt(early.Result, early.Cancel, [decoded, whole, tools = bool(tools_)](TDecoded d) {
        if (d.Ok || d.Refused || !d.Escaped.isEmpty() || !tools)
            decoded(std::move(d));
        else
            whole();
    });
}

void TForm1::ShowPreviewOf(const TEarlyOpen& early)
{
    // A large JPEG shows a reduced look first, if that is ready sooner.
    if (!early.Preview.isValid() || early.Result.isFinished())
        return;
    auto* look = new QFutureWatcher<TPreview>(this);
    connect(look, &QFutureWatcherBase::finished, this, [this, look, result = early.Result, open = opens_] {
        look->deleteLater();
        const TPreview preview = look->result();
        if (opens_ != open || result.isFinished() || preview.Picture.isNull())
            return;
        view_->SetPreview(preview.Picture, preview.FullSize);
        modes_->ZoomForSize(preview.FullSize.width(), preview.FullSize.height());
    });
    look->setFuture(early.Preview);
}

void TForm1::Opened(const QString& fileName, bool showErrors, const TDecoded& d)
{
    if (!d.Escaped.isEmpty()) {
        // What the chain lets escape is shown as it is; nothing else changes.
        dialogs_.ShowError(d.Escaped);
        return;
    }
    if (d.Ok) {
        view_->SetImage(d.Picture);
        if (d.Animation)
            player_.Play(d.Animation);
        ShowDetails(fileName, d.FormatWord);
        return;
    }
    // A refused extension is reported whatever showErrors says.
    if (showErrors || d.Refused)
        ClearImage(d.Message);
}

void TForm1::ShowDetails(const QString& fileName, const QString& formatWord)
{
    session_->SetCurrentFile(fileName);
    SetStatusColour(textColour_);
    FitStatusText();
    session_->SetPictureLoaded(true);
    UpdateResolutionText();
    formatText_->setText(formatWord +
                         (player_.AnimationKind() != 0 ? QStringLiteral(" Animation") : QStringLiteral(" Image")));
    ShowPosition();
    // The desktop's task bar names the file.
    const QString name = QFileInfo(fileName).fileName();
    setWindowTitle(name.isEmpty() ? kProgramName : name + " - " + kProgramName);
}

void TForm1::ShowPosition()
{
    const auto [index, count] = stepping_->Position(session_->CurrentFile());
    positionText_->setText(index > 0 ? QStringLiteral("%1 / %2").arg(index).arg(count) : QString());
}

void TForm1::ClearImage(const QString& message)
{
    view_->FillBlack();
    session_->SetPictureLoaded(false);
    modes_->ShowStatusbar();
    SetStatusColour(kFailureRed);
    statusText_->setText(message);
    resolutionText_->clear();
    formatText_->clear();
    positionText_->clear();
    session_->SetCurrentFile({});
    setWindowTitle(kProgramName);
}

void TForm1::UpdateResolutionText()
{
    // Without a picture (none yet, or the black one a failure leaves) there
    // is no resolution to tell.
    if (!session_->PictureLoaded()) {
        resolutionText_->clear();
        return;
    }
    resolutionText_->setText(app::ResolutionText(view_->Image().width(), view_->Image().height(), view_->Scale()));
}

void TForm1::SetStatusColour(QColor colour)
{
    QPalette pal = statusText_->palette();
    pal.setColor(QPalette::WindowText, colour);
    statusText_->setPalette(pal);
}

void TForm1::OpenAndList(const QString& fileName)
{
    OpenImage(fileName, true, [this](bool opened) {
        if (opened)
            modes_->AdjustZoom();
    });
    // Listed at once, so that stepping goes on from this file even while
    // it is still being decoded.
    const QFileInfo info(fileName);
    stepping_->ListFiles(info.absolutePath(), info.fileName());
    ShowPosition();
}

void TForm1::OpenCommand()
{
    if (!session_->AskSaveChanges())
        return;
    session_->ClearUndo();
    session_->SetImageModified(false);
    if (openFilter_.isEmpty())
        openFilter_ = OpenDialogFilter();
    // Beside the shown picture, else in the folder listed last, else at home.
    QString folder = QDir::homePath();
    if (!QFileInfo(session_->CurrentFile()).fileName().isEmpty())
        folder = QFileInfo(session_->CurrentFile()).absolutePath();
    else if (!stepping_->Folder().isEmpty())
        folder = stepping_->Folder();
    const QString chosen = dialogs_.ChooseFileToOpen(openFilter_, folder);
    if (!chosen.isEmpty())
        OpenAndList(chosen);
}

void TForm1::OpenDropped(const QString& path)
{
    if (!session_->AskSaveChanges())
        return;
    session_->ClearUndo();
    session_->SetImageModified(false);
    if (!QFileInfo(path).isDir()) {
        OpenAndList(path);
        return;
    }
    stepping_->ListFiles(path, QString());
    for (const TFolderEntry& e : stepping_->FolderList().Entries)
        if (e.State == kThumbFile) {
            OpenImage(e.Path, true, [this](bool opened) {
                if (opened)
                    modes_->AdjustZoom();
            });
            return;
        }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    OpenDropped(urls.first().toLocalFile());
}

} // namespace pelk::app
