// Handing the shown file, or the edited picture, to other programs: the
// desktop's program for its type, its editor, or a program the user added.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace pelk::app {

struct TDialogs;
class TEditSession;
class TImageView;

// "Open with paint" for /usr/local/bin/paint or C:/Tools/paint.exe.
QString ProgramCaption(const QString& program);

// Runs the program with the file as its one argument, without a shell.
bool StartProgram(const QString& program, const QString& file);

// Writes the picture as a 32-bit top-down Windows bitmap to a new file of a
// unique name ("TmpBmp_" and random letters) in the temporary folder, made
// exclusively; the file stays for the program that reads it. Empty on
// failure.
QString WriteTemporaryBitmap(const QImage& image);

// The commands of the view menu's "Open with" (the file on disk) and "Open
// as BMP with" (the picture as shown, with its edits).
class TOpenWith : public QObject {
    Q_OBJECT
public:
    // `programs` is the settings' list of added programs.
    TOpenWith(const TEditSession& session, TImageView* view, const TDialogs& dialogs, QStringList& programs,
              QObject* parent);

    void OpenWithProgram();
    void OpenWithEditor();
    void OpenBmpWithProgram();
    void OpenBmpWithEditor();
    void AddProgram();
    void OpenWithCustom(int index);
    void OpenBmpWithCustom(int index);
    // The two submenus, once the view menu is made: every added program
    // gets an entry in each.
    void SetMenus(QMenu* openWith, QMenu* openBmpWith);

private:
    // The shown picture with its edits in a temporary bitmap file; empty
    // when there is no picture or it cannot be written.
    QString PictureAsBmp();
    bool FileShown() const;
    void AddCustomEntries(int index);

    const TEditSession& session_;
    TImageView* view_;
    const TDialogs& dialogs_;
    QStringList& programs_;
    QMenu* openWithMenu_ = nullptr;
    QMenu* openBmpWithMenu_ = nullptr;
};

} // namespace pelk::app
