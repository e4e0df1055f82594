// The folder of the shown file: its order, stepping through it, deleting
// into the trash, and handing the file or the edited picture to other
// programs.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "app/bitmap32.h"
#include "app/chrome.h"
#include "app/desktop_handlers.h"
#include "app/folder_list.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/image_view.h"
#include "app/open_with.h"
#include "app/settings.h"
#include "formats/codec_bmp.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Reduces the list to bare names in list order, so that one comparison checks both what is listed
// and how it is sorted. Folders and files look alike here; their states are compared apart.
QStringList Names(const TFolderList& list)
{
    QStringList names;
    for (const TFolderEntry& e : list.Entries)
        names << QFileInfo(e.Path).fileName();
    return names;
}

// Goes by the session's current file, not by the pixels on screen. It is empty as long as no file
// is open.
QString Shown(const TForm1& form) { return QFileInfo(form.Session().CurrentFile()).fileName(); }

// A file that cannot be opened gives no bytes, just like an empty one, so a comparison with
// expected contents fails instead of stopping the run.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program that records its arguments, one a line, and copies the file
// given last; arg.txt appears only when both are done.
QString FakeProgram(const QString& path, const QString& out)
{
    // The empty loop leaves the last argument in "last". The record is written under another name
    // and then renamed, so whoever waits for arg.txt finds it complete and the copy already made.
    // The output folder stands in single quotes in the script and must not contain one itself.
    WriteFile(path, QStringLiteral("#!/bin/sh\n"
                                   "for last; do :; done\n"
                                   "cp \"$last\" '%1/got.bin'\n"
                                   "printf '%s\\n' \"$@\" > '%1/arg.part'\n"
                                   "mv '%1/arg.part' '%1/arg.txt'\n")
                        .arg(out)
                        .toUtf8());
    // This call replaces the whole set of permissions, so reading and writing are named along with
    // the execute bit: the shell has to read the script too.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What the fake program was given, once it has run; the record is taken away.
QStringList TakeArguments(const QString& out)
{
    // The record doubles as the signal that the program has finished. After ten seconds without it
    // the result is an empty list, which the callers' comparisons then reject.
    const QString record = out + "/arg.txt";
    if (!QTest::qWaitFor([&] { return QFile::exists(record); }, 10000))
        return {};
    QStringList args = QString::fromUtf8(ReadAll(record)).split('\n');
    // Every argument is written with a newline after it, so splitting leaves one empty piece at
    // the end: "--edit", newline, path, newline gives three pieces for two arguments.
    args.removeLast();
    // Without this the next call would find the old record at once and return the arguments of the
    // earlier run.
    QFile::remove(record);
    return args;
}

// Looks exactly one level down: the caption counts only under a top entry that has a menu and
// carries the given text, because the same caption occurs under both "Open with" and "Open as BMP
// with". Null when there is no such entry.
QAction* Entry(QMenu* menu, const QString& submenu, const QString& caption)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == submenu)
            for (QAction* e : a->menu()->actions())
                if (e->text() == caption)
                    return e;
    return nullptr;
}

// Reads the file with the library's own decoder and turns the result into the window's picture
// type, alpha included, so it can be compared with a QImage. Unreadable bytes give a null image,
// which equals none of the pictures expected here.
QImage DecodeBmpFile(const QString& path)
{
    const QByteArray bytes = ReadAll(path);
    TQBitmap image;
    if (!DecodeBMP({reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())}, image))
        return {};
    return QBitmapToBitmap32(std::move(image));
}

} // namespace

// Each test works in a temporary folder of its own, so the tests do not depend on one another's
// files. Those with a window replace the dialogs' functions by lambdas that record the question
// and give the answer, and wait with Settled after a step that may open a file before they look at
// the session.
class TFolderTest : public QObject {
    Q_OBJECT
private slots:
    void TheListComesInNameOrder()
    {
        QTemporaryDir dir;
        QDir folder(dir.path());
        for (const char* sub : {"sub2", "Sub10", "sub1"})
            folder.mkdir(sub);
        for (const char* name : {"b.png", "a10.png", "Zeta.txt", "A.png", "a2.png", "Thumbs.tdb", ".hidden"})
            WriteFile(folder.filePath(name), "x");
        ::mkfifo(qPrintable(folder.filePath("pipe")), 0600); // no file: not listed
        TFolderList list;
        ListFiles(list, dir.path(), "a10.png");
        // After ".." come the folders, then the files. Case does not count and digits compare as
        // numbers, so "sub2" precedes "Sub10" and "a2.png" precedes "a10.png". Hidden files are
        // listed as well.
        QCOMPARE(Names(list), QStringList({"..", "sub1", "sub2", "Sub10", ".hidden", "A.png", "a2.png", "a10.png",
                                           "b.png", "Thumbs.tdb", "Zeta.txt"}));
        QCOMPARE(list.Entries[0].State, kThumbFolder);
        QCOMPARE(list.Entries[3].State, kThumbFolder);
        QCOMPARE(list.Entries[5].State, kThumbFile);
        // The thumbnail cache is listed among the files but has a state of its own.
        QCOMPARE(list.Entries[9].State, kThumbCache);
        // Counted from zero with ".." and the three folders included, which makes a10.png entry 7.
        QCOMPARE(list.CurrentIndex, 7);
        ListFiles(list, dir.path(), "A10.png"); // the name to select is compared exactly
        // A name that matches nothing selects entry 0, the "..", even though "a10.png" differs
        // only in case.
        QCOMPARE(list.CurrentIndex, 0);
        // The list filled before is used again: a folder that does not exist must clear the old
        // entries and leave just "..".
        ListFiles(list, dir.filePath("gone"), "x");
        QCOMPARE(Names(list), QStringList({".."}));
    }

    void SteppingOpensWhatOpensAndPassesOverTheRest()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pics");
        QDir pics(dir.filePath("pics"));
        pics.mkdir("sub");
        WriteFile(pics.filePath("a.dat"), "no decoder reads this");
        WriteFile(pics.filePath("b.jpg"), JpegBytes(40, 30));
        WriteFile(pics.filePath("c.png"), PngBytes(20, 10));
        auto form = MakeWindow(dir.path());
        // Stepping before any file was opened must cope with a list that has no entries to step
        // to.
        QTest::keyClick(form.get(), Qt::Key_Space); // no folder listed yet: nothing
        QVERIFY(form->Session().CurrentFile().isEmpty());

        form->OpenDropped(pics.filePath("b.jpg"));
        QVERIFY(Settled(*form));
        QCOMPARE(Names(form->Stepping().FolderList()), QStringList({"..", "sub", "a.dat", "b.jpg", "c.png"}));
        // The index counts the folder entries and the unreadable a.dat as well: "..", "sub",
        // "a.dat", then b.jpg at 3.
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 3);
        QTest::keyClick(form.get(), Qt::Key_Space);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->ResolutionText()->text(), QString("20x10, 100%"));
        QTest::keyClick(form.get(), Qt::Key_Space); // the end: nothing more
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 4);
        QTest::keyClick(form.get(), Qt::Key_Backspace);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.jpg"));
        // a.dat is skipped silently, the folders are passed over, and the
        // shown picture stays the current entry.
        QTest::keyClick(form.get(), Qt::Key_Backspace);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.jpg"));
        // The failed try at a.dat must not leave its name or a message in the status bar.
        QCOMPARE(form->StatusText()->text(), QString("b.jpg"));
        QVERIFY(form->Session().PictureLoaded());
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 3);
        // This shows that the index really stayed at b.jpg. Had it stopped at a.dat, entry 2, the
        // step forward would land on b.jpg again and not on c.png.
        QTest::keyClick(form.get(), Qt::Key_Space);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));

        // The first entry that opens is meant, not the first in the list: "..", "sub" and a.dat
        // are all passed over.
        QTest::keyClick(form.get(), Qt::Key_Home);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.jpg"));
        QTest::keyClick(form.get(), Qt::Key_End);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        // Home does not ask about unsaved changes (AskYesNo would fail).
        form->Session().SetImageModified(true);
        QTest::keyClick(form.get(), Qt::Key_Home);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.jpg"));

        // Stepping on asks first.
        QStringList asked;
        // Answering no gives up the changes, so the step to c.png goes ahead. Recording the
        // questions shows that exactly one was asked.
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return false;
        };
        // The flag is set by hand, since the question depends on the modified state and no real
        // edit is needed for it.
        form->Session().SetImageModified(true);
        emit form->Picture("Next")->Pressed();
        QVERIFY(Settled(*form));
        QCOMPARE(asked, QStringList({"Save changes before closing?"}));
        QCOMPARE(Shown(*form), QString("c.png"));
        QVERIFY(!form->Session().ImageModified());

        // Yes, then a cancelled save dialog: the changes stay and nothing steps.
        form->Dialogs().AskYesNo = [](const QString&) { return true; };
        // An empty name is how the save dialog reports that it was cancelled.
        form->Dialogs().ChooseFileToSave = [](const QStringList&, const QString&) { return QString(); };
        form->Session().SetImageModified(true);
        QTest::keyClick(form.get(), Qt::Key_Backspace);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QVERIFY(form->Session().ImageModified());
        // Opening a dropped file goes through the same question, so the cancelled save holds it
        // back as well.
        form->OpenDropped(pics.filePath("b.jpg"));
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QVERIFY(form->Session().ImageModified());
    }

    void DeleteMovesTheFileToTheTrash()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("home");
        QDir(dir.path()).mkpath("pics");
        // No data folder yet: it is made.
        const QString data = dir.filePath("home/.local/share");
        // Sends the trash into the temporary folder instead of the user's own. It is declared
        // before the window, so the window is destroyed first and sees these variables all its
        // life.
        TEnvironment env{{"HOME", dir.filePath("home")}, {"XDG_DATA_HOME", data}};
        const QString pics = dir.filePath("pics");
        for (const char* name : {"a.png", "b.png", "c.png"})
            WriteFile(pics + "/" + name, PngBytes(8, 8));
        auto form = MakeWindow(dir.path());
        form->OpenDropped(pics + "/a.png");
        QVERIFY(Settled(*form));

        QStringList asked;
        // The lambda holds this by reference, so changing it later changes the answer without a
        // new handler.
        bool answer = false;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return answer;
        };
        QTest::keyClick(form.get(), Qt::Key_Delete);
        QVERIFY(Settled(*form));
        QCOMPARE(asked, QStringList({"Are you sure you want to delete file \"a.png\" ?"}));
        QVERIFY(QFile::exists(pics + "/a.png"));
        QCOMPARE(Shown(*form), QString("a.png"));

        answer = true;
        QTest::keyClick(form.get(), Qt::Key_Delete);
        QVERIFY(Settled(*form));
        QVERIFY(!QFile::exists(pics + "/a.png"));
        // The trash must hold the same bytes under the same name, and the info file beside it must
        // tell where the file came from.
        QCOMPARE(ReadAll(data + "/Trash/files/a.png"), PngBytes(8, 8));
        QVERIFY(ReadAll(data + "/Trash/info/a.png.trashinfo").contains("Path=" + QFile::encodeName(pics) + "/a.png"));
        // Once a file is deleted, the next one that opens takes its place.
        QCOMPARE(Shown(*form), QString("b.png"));

        // Emptied first, so that any question F9 might ask would show up in the check below.
        asked.clear();
        QTest::keyClick(form.get(), Qt::Key_F9); // no question
        QVERIFY(Settled(*form));
        QVERIFY(asked.isEmpty());
        QVERIFY(QFile::exists(data + "/Trash/files/b.png"));
        QCOMPARE(Shown(*form), QString("c.png"));
        // The entries stay; stepping back passes over them without a word.
        QCOMPARE(int(form->Stepping().FolderList().Entries.size()), 4);
        // Going back from c.png meets b.png and a.png, which are now only names in the list, and
        // then "..". Nothing opens, so c.png stays.
        QTest::keyClick(form.get(), Qt::Key_Backspace);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->StatusText()->text(), QString("c.png"));

        // The grid's delete: never a folder, then the entry goes.
        form->Stepping().GridDelete(0);
        // With four entries the last index is 3, so this one lies just past the end and must be
        // ignored like the folder at 0.
        form->Stepping().GridDelete(4);
        QVERIFY(asked.isEmpty());
        form->Stepping().GridDelete(3);
        QCOMPARE(asked, QStringList({"Are you sure you want to delete file \"c.png\" ?"}));
        QVERIFY(QFile::exists(data + "/Trash/files/c.png"));
        QCOMPARE(Names(form->Stepping().FolderList()), QStringList({"..", "a.png", "b.png"}));
        // The current entry was 3, the one removed. The index moves to 2 so that it still points
        // into the shortened list; a.png and b.png keep their entries although their files are
        // gone.
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 2);
    }

    void ADeleteThatFindsNoTrashLeavesTheFile()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("home");
        QDir(dir.path()).mkpath("work");
        // The data folder cannot be made: a file stands in its way.
        WriteFile(dir.filePath("home/blocker"), "");
        // The data folder would have to lie below "blocker", which is an ordinary file, so
        // creating it fails whatever the user's rights are.
        TEnvironment env{{"HOME", dir.filePath("home")}, {"XDG_DATA_HOME", dir.filePath("home/blocker/share")}};
        const QString before = QDir::currentPath();
        // An empty working folder makes it visible if the trash path came out relative: the file
        // would then turn up under work/files.
        QDir::setCurrent(dir.filePath("work"));
        const QString picture = WriteFile(dir.filePath("a.png"), PngBytes(8, 8));
        auto form = MakeWindow(dir.path());
        form->OpenDropped(picture);
        QVERIFY(Settled(*form));
        QString warned;
        form->Dialogs().Warn = [&](const QString& m) { warned = m; };
        form->Stepping().DeleteFileNow(true);
        QVERIFY(Settled(*form));
        // Put back before the comparisons, because a failing one returns from the test at once and
        // would leave the later tests in this folder.
        QDir::setCurrent(before);
        QCOMPARE(warned, QString("Failed to delete file"));
        QCOMPARE(ReadAll(picture), PngBytes(8, 8));
        // A failed delete must not step on: the same file stays the current one.
        QCOMPARE(form->Session().CurrentFile(), picture);
        QVERIFY(!QFile::exists(dir.filePath("work/files/a.png")));
        QVERIFY(!QFile::exists(dir.filePath("work/info/a.png.trashinfo")));
    }

    void CustomProgramsGetTheFileOrTheEditedPicture()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("tmp");
        TEnvironment env{{"TMPDIR", dir.filePath("tmp")}};
        const QString program = FakeProgram(dir.filePath("paint.sh"), dir.path());
        // Quotes, blanks, ';' and '$( )' reach the program as they are.
        const QString file = WriteFile(dir.filePath("it's a \"test\"; $(touch x).png"), PngBytes(12, 6));
        {
            // This window lives in a block of its own, so it is gone before the second one is
            // made, and what the second knows of the program must come from the saved settings.
            auto form = MakeWindow(dir.path());
            QVERIFY(Opened(*form, file));
            form->Dialogs().ChooseProgram = [&] { return program; };
            form->Commands().Run(TCommand::AddProgram);
            QAction* openWith = Entry(form->ViewMenu(), "Open with", "Open with paint");
            QAction* openBmpWith = Entry(form->ViewMenu(), "Open as BMP with", "Open with paint");
            QVERIFY(openWith && openBmpWith);

            openWith->trigger(); // the file on disk
            QCOMPARE(TakeArguments(dir.path()), QStringList({file}));
            QCOMPARE(ReadAll(dir.filePath("got.bin")), PngBytes(12, 6));
            QVERIFY(!QFile::exists(dir.filePath("x")));

            // The edited picture, with its alpha, in a new bitmap file.
            QImage edited(5, 3, QImage::Format_ARGB32);
            edited.fill(qRgba(200, 100, 50, 255));
            // One pixel is half transparent. A bitmap file written without its alpha channel would
            // fail the comparison on this pixel alone.
            edited.setPixel(4, 2, qRgba(1, 2, 3, 0x80));
            QApplication::clipboard()->setImage(edited);
            form->Session().PasteFromClipboard();
            openBmpWith->trigger();
            const QStringList args = TakeArguments(dir.path());
            QCOMPARE(args.size(), 1);
            // The file must lie in the folder that TMPDIR names, which the test has set to its
            // own.
            QVERIFY2(args[0].startsWith(dir.filePath("tmp/TmpBmp_")) && args[0].endsWith(".bmp"), qPrintable(args[0]));
            QCOMPARE(DecodeBmpFile(dir.filePath("got.bin")), edited);
            // The picture may be private and the temporary folder shared, so other users may
            // neither read nor write the file.
            QVERIFY(!(QFileInfo(args[0]).permissions() & (QFile::ReadOther | QFile::WriteOther)));
            // Each hand-over gets a file of its own.
            openBmpWith->trigger();
            const QStringList again = TakeArguments(dir.path());
            QCOMPARE(again.size(), 1);
            QVERIFY(again[0] != args[0]);
        }
        // The program is kept in the settings and comes back with its entries.
        QCOMPARE(LoadSettings(dir.filePath("PelkViewer.ini")).CustomEditors, QStringList({program}));
        auto form = MakeWindow(dir.path());
        QVERIFY(Entry(form->ViewMenu(), "Open with", "Open with paint"));
        QVERIFY(Entry(form->ViewMenu(), "Open as BMP with", "Open with paint"));
        // The caption drops both the folder and the extension.
        QCOMPARE(ProgramCaption("C:/Tools/paint.exe"), QString("Open with paint"));
    }

    void TheEditorIsTheTypesOtherHandler()
    {
        QTemporaryDir dir;
        for (const char* sub : {"data/applications", "sys/applications/kde", "config", "etc", "tmp"})
            QDir(dir.path()).mkpath(sub);
        // The system's folders stay for the MIME database; whatever they
        // install comes after the handlers named in mimeapps.list.
        const QString system = qEnvironmentVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        TEnvironment env{{"XDG_DATA_HOME", dir.filePath("data")}, {"XDG_DATA_DIRS", dir.filePath("sys") + ":" + system},
                         {"XDG_CONFIG_HOME", dir.filePath("config")}, {"XDG_CONFIG_DIRS", dir.filePath("etc")},
                         {"XDG_CURRENT_DESKTOP", ""},         {"TMPDIR", dir.filePath("tmp")}};
        // The blank in the name is deliberate: the desktop entry has to quote this path, and the
        // quoting must be undone before the program is started.
        const QString editor = FakeProgram(dir.filePath("fake edit.sh"), dir.path());
        // Writes the lines that all entries share; the body adds the command, the types and the
        // keys that set one entry apart.
        const auto entry = [&](const QString& path, const QString& body) {
            WriteFile(dir.filePath(path), ("[Desktop Entry]\nType=Application\nName=X\n" + body).toUtf8());
        };
        entry("sys/applications/viewer.desktop", "Exec=/bin/false %f\nCategories=Graphics;Viewer;\nMimeType=image/bmp;\n");
        // An entry in a subfolder has the folder in its id, joined by a dash: kde/paint.desktop is
        // known as "kde-paint.desktop".
        entry("sys/applications/kde/paint.desktop",
              "Exec=\"" + editor + "\" --edit %f\nCategories=Graphics;RasterGraphics;\nMimeType=image/png;image/bmp;\n");
        entry("sys/applications/gone.desktop", "Exec=/bin/false\nHidden=true\nMimeType=image/bmp;\n");
        entry("data/applications/removed.desktop", "Exec=/bin/false %f\nMimeType=image/bmp;\n");
        entry("sys/applications/only.desktop", "Exec=/bin/false %f\nMimeType=image/x-pelk-test;\n");
        // A program that is not installed, and one kept out of the menus.
        entry("sys/applications/uninstalled.desktop",
              "Exec=/bin/false %f\nTryExec=" + dir.filePath("no-such-program") + "\nMimeType=image/bmp;\n");
        entry("sys/applications/helper.desktop", "Exec=/bin/false %f\nNoDisplay=true\nMimeType=image/bmp;\n");
        // PPM is a subclass of the portable anymap.
        entry("sys/applications/anymap.desktop", "Exec=/bin/false %f\nMimeType=image/x-portable-anymap;\n");
        // The index that installing desktop entries keeps up to date.
        WriteFile(dir.filePath("sys/applications/mimeinfo.cache"),
                  "[MIME Cache]\nimage/bmp=viewer.desktop;gone.desktop;uninstalled.desktop;\n"
                  "image/png=kde-paint.desktop;\nimage/x-pelk-test=only.desktop;\n"
                  "image/x-portable-anymap=anymap.desktop;\n");
        // The user's file makes the viewer the default and takes removed.desktop off the type. The
        // system-wide file written next adds it again, and the user's removal must win.
        WriteFile(dir.filePath("config/mimeapps.list"), "[Default Applications]\nimage/bmp=viewer.desktop;\n"
                                                        "[Removed Associations]\nimage/bmp=removed.desktop;\n");
        WriteFile(dir.filePath("etc/mimeapps.list"),
                  "[Added Associations]\n"
                  "image/bmp=gone.desktop;removed.desktop;uninstalled.desktop;helper.desktop;kde-paint.desktop;\n");
        const auto ids = [](const QString& type) {
            QStringList found;
            for (const TDesktopHandler& h : HandlersForType(type))
                found << h.Id;
            return found;
        };
        const QStringList bmp = ids("image/bmp");
        QCOMPARE(bmp.first(), QString("viewer.desktop"));
        // An entry kept out of the menus still counts as a handler, so the helper is found here.
        QVERIFY(bmp.contains("kde-paint.desktop") && bmp.contains("helper.desktop"));
        for (const char* never : {"gone.desktop", "removed.desktop", "uninstalled.desktop"})
            QVERIFY2(!bmp.contains(never), never);
        // The default viewer is not taken, nor is helper.desktop, although it stands before
        // kde-paint.desktop in the added associations.
        QCOMPARE(EditorForType("image/bmp")->Id, QString("kde-paint.desktop"));
        QVERIFY(!EditorForType("image/x-pelk-test")); // its only handler is the default
        // The pixmap type has no entry of its own here; the handler is found through its parent
        // type in the MIME database.
        QVERIFY(ids("image/x-portable-pixmap").contains("anymap.desktop"));

        auto form = MakeWindow(dir.path());
        QApplication::clipboard()->setImage(QImage::fromData(PngBytes(4, 4)));
        form->Session().PasteFromClipboard();
        Entry(form->ViewMenu(), "Open as BMP with", "Associated Editor")->trigger();
        // The quoted program with a blank in its path gets the file for %f.
        const QStringList args = TakeArguments(dir.path());
        // The script records only what follows the program's name, so "--edit" and the one path
        // put in for %f make two.
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QString("--edit"));
        QVERIFY(args[1].startsWith(dir.filePath("tmp/TmpBmp_")));
        QCOMPARE(DecodeBmpFile(dir.filePath("got.bin")).size(), QSize(4, 4));
    }
};

// The object has no parent, so it belongs to the caller. Being made here, the class need not be
// declared in a header.
QObject* MakeFolderTest() { return new TFolderTest; }

} // namespace pelk::app::test

#include "folder_test.moc"
