// The edit session of the shown picture: the file it came from, whether it
// has unsaved changes, the single undo copy, and what changes it or keeps
// it: the clipboard, the crop frame, counting its colours and saving it
// under a new name. The picture itself lives in the view.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace pelk::app {

struct TDialogs;
class TImageView;

class TEditSession : public QObject {
    Q_OBJECT
public:
    TEditSession(TImageView* view, const TDialogs& dialogs, QObject* parent);

    // The full path of the file shown; empty after a failure or for a
    // picture that came from the clipboard.
    const QString& CurrentFile() const { return currentFile_; }
    void SetCurrentFile(const QString& fileName) { currentFile_ = fileName; }
    // A decoded picture is shown: the enabled state of "Save As".
    bool PictureLoaded() const { return loaded_; }
    void SetPictureLoaded(bool loaded);
    bool ImageModified() const { return modified_; }
    void SetImageModified(bool modified) { modified_ = modified; }

    void SaveUndo(const QImage& picture);
    void ClearUndo();
    void Undo();
    bool UndoEnabled() const { return !undoBitmap_.isNull(); }
    // False when the user wanted the changes saved and they were not (the
    // save was cancelled or failed): the changes stay, and what asked waits.
    bool AskSaveChanges();
    // The save-as command; true when the picture was written.
    bool SaveAs();
    void Image4Click();

    void CopyToClipboard();
    void PasteFromClipboard();
    void CountColorsClick();

    // The crop selection frame.
    void ShowSelector();
    void HideSelector();
    void CropSelection();
    void ResizeSelector();

signals:
    // "Save As" or "Undo" changed its enabled state.
    void StateChanged();
    // Undo, paste or crop gave the view another picture.
    void PictureChanged();
    // A picture was pasted where none was shown; it has no file.
    void PastedIntoEmptyWindow();

private:
    TImageView* view_;
    const TDialogs& dialogs_;
    QString currentFile_;
    bool loaded_ = false;
    bool modified_ = false;
    QImage undoBitmap_; // the single undo copy; empty when there is nothing to undo
    bool selectorEverShown_ = false;
};

} // namespace pelk::app
