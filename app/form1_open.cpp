// Putting a file into the window: OpenImage behind every entry point, and
// the two operations that own the status line afterwards.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMimeData>

#include "app/association_list.h"
#include "app/bitmap32.h"
#include "app/chrome.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/zoom.h"

namespace pelk::app {

namespace {

const QColor kFailureRed(255, 0, 0);

} // namespace

bool TForm1::OpenImage(const QString& fileName, bool showErrors)
{
    if (!QFileInfo(fileName).isFile()) {
        ClearImage(QString::fromStdString(MissingFileMessage(fileName.toStdString())));
        return false;
    }
    // Animation playback comes with its own frames and timer; a still
    // picture needs nothing stopped here but the state.
    ++opened_;
    AnimationKind = 0;
    FrameIndex = 0;
    ClearUndo();
    ImageModified = false;

    TOpenResult r;
    try {
        if (early_.Result.isValid() && early_.FileName == fileName) {
            r = early_.Result.takeResult();
            early_ = {};
        }
        if (!r.Ok)
            r = OpenImageFile(fileName.toStdString(), Tools);
    } catch (const std::exception& e) {
        // What the chain lets escape is shown as it is; nothing else changes.
        Dialogs.ShowError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (r.Ok) {
        view_->SetImage(QBitmapToBitmap32(std::move(r.Image)));
        ShowDetails(fileName, QString::fromStdString(r.FormatWord));
        return true;
    }
    // A refused extension is reported whatever showErrors says.
    if (showErrors || r.Message == NotAnImageMessage(fileName.toStdString()))
        ClearImage(QString::fromStdString(r.Message));
    return false;
}

void TForm1::ShowDetails(const QString& fileName, const QString& formatWord)
{
    CurrentFile = fileName;
    SetStatusColour(textColour_);
    FitStatusText();
    UpdateResolutionText();
    formatText_->setText(formatWord + (AnimationKind != 0 ? QStringLiteral(" Animation") : QStringLiteral(" Image")));
    SetSaveAsEnabled(true);
}

void TForm1::ClearImage(const QString& message)
{
    view_->FillBlack();
    SetSaveAsEnabled(false);
    if (!statusVisible_) {
        statusVisible_ = true;
        Resizer();
    }
    SetStatusColour(kFailureRed);
    statusText_->setText(message);
    resolutionText_->clear();
    formatText_->clear();
    CurrentFile.clear();
}

void TForm1::SetStatusColour(QColor colour)
{
    QPalette pal = statusText_->palette();
    pal.setColor(QPalette::WindowText, colour);
    statusText_->setPalette(pal);
}

void TForm1::OpenAndList(const QString& fileName)
{
    if (OpenImage(fileName, true))
        AdjustZoom();
    const QFileInfo info(fileName);
    ListFiles(folderList_, info.absolutePath(), info.fileName());
}

void TForm1::OpenCommandLine(const QString& file)
{
    if (!early_.Result.isValid() || early_.FileName != file || early_.Result.isFinished()) {
        OpenAndList(file);
        return;
    }
    // The window shows itself now and the picture once decoded, unless the
    // user has opened something else by then.
    auto* watcher = new QFutureWatcher<TOpenResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, file, before = opened_] {
        watcher->deleteLater();
        if (opened_ == before)
            OpenAndList(file);
        early_ = {}; // taken, or no longer wanted
    });
    watcher->setFuture(early_.Result);
    // A large JPEG shows a reduced look first, if that is ready sooner.
    if (!early_.Preview.isValid())
        return;
    auto* look = new QFutureWatcher<TPreview>(this);
    connect(look, &QFutureWatcherBase::finished, this, [this, look, before = opened_] {
        look->deleteLater();
        const TPreview preview = look->result();
        if (opened_ != before || early_.Result.isFinished() || preview.Picture.isNull())
            return;
        view_->SetPreview(preview.Picture, preview.FullSize);
        zoomIndex_ = AdjustZoomIndex(view_->width(), view_->height(), preview.FullSize.width(),
                                     preview.FullSize.height());
        const double scale = kZoomSteps[zoomIndex_];
        view_->SetScale(scale, SmoothAt(scale, settings_.AntialisingOnZoom));
    });
    look->setFuture(early_.Preview);
}

void TForm1::OpenCommand()
{
    if (!AskSaveChanges())
        return;
    ClearUndo();
    ImageModified = false;
    if (openFilter_.isEmpty())
        openFilter_ = OpenDialogFilter();
    const QString chosen = Dialogs.ChooseFileToOpen(openFilter_);
    if (!chosen.isEmpty())
        OpenAndList(chosen);
}

void TForm1::OpenDropped(const QString& path)
{
    if (!AskSaveChanges())
        return;
    ClearUndo();
    ImageModified = false;
    if (!QFileInfo(path).isDir()) {
        OpenAndList(path);
        return;
    }
    ListFiles(folderList_, path, QString());
    for (const TFolderEntry& e : folderList_.Entries)
        if (e.State == kThumbFile) {
            if (OpenImage(e.Path, true))
                AdjustZoom();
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
