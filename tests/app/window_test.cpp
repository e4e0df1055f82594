// The main window's opening chain and its entry points, the status line it
// fills, and closing with unsaved changes.
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

#include "app/association_list.h"
#include "app/plugins/plugin_offer.h"
#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/image_view.h"
#include "app/jpeg_preview.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

const QColor kRed(255, 0, 0);

QColor StatusColour(const TForm1& form) { return form.StatusText()->palette().color(QPalette::WindowText); }

// A PNG whose header says 20000 x 20000: its IHDR patched, with its CRC.
QByteArray HugePng()
{
    QByteArray png = PngBytes(1, 1);
    // The signature takes 8 bytes, the chunk's length 4 and its type 4, so the width stands at 16
    // and the height at 20, both big-endian.
    for (int i = 0; i < 2; ++i)
        qToBigEndian<quint32>(20000, png.data() + 16 + 4 * i);
    // The CRC covers the type and the 13 bytes of data, 17 from offset 12, and so is stored at 12
    // + 17 = 29. Without a fitting CRC a decoder would reject the header as damaged and the size
    // would never be judged.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)),
                          png.data() + 29);
    return png;
}

// True when every pixel is opaque black, and also for an empty image, so the callers that need a
// picture check its size as well.
bool AllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFF000000)
                return false;
    return true;
}

} // namespace

class TWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is a file's name, its content and the message it must give. The extension of
    // notes.zip is enough to refuse it, while the rows from "code 1" on get as far as their
    // content or size.
    void FailuresShowTheirMessageInRed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "cat.png" << QByteArray() << "File \"cat.png\" does not exist";
        QTest::newRow("refused") << "notes.zip" << QByteArray("PK") << "File \"notes.zip\" is not an image";
        QTest::newRow("code 1") << "x.xyz" << QByteArray("\xFF\xD8 no stream") << "Image \"x.xyz\" is in unsupported format";
        QTest::newRow("code 2") << "text.xyz" << QByteArray("hello") << "Image \"text.xyz\" can't be opened";
        QTest::newRow("code 3") << "cmyk.pam" << QByteArray("P7\nWIDTH 1\nHEIGHT 1\nTUPLTYPE CMYK\nENDHDR\n")
                                << "Image \"cmyk.pam\" is in unsupported subformat";
        QTest::newRow("code 4") << "huge.pgm" << QByteArray("P5 70000 70000 255\n")
                                << "Image \"huge.pgm\" is too big. Max supported is 3000x3000";
        QTest::newRow("code 20") << "big.ppm" << QByteArray("P6 1 1 255\n") << "Image \"big.ppm\" is too big";
        QTest::newRow("code 21") << "empty.ppm" << QByteArray("") << "File \"empty.ppm\" is empty";
        // More pixels than any picture may have: too big, not unreadable.
        QTest::newRow("PNG over the pixel cap") << "huge.png" << HugePng() << "Image \"huge.png\" is too big";
    }
    void FailuresShowTheirMessageInRed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The row for cat.png tests a file that isn't there, so it must not be written.
        if (name != "cat.png")
            WriteFile(path, bytes);
        // 45 * 1024 * 1024 is 47185920. The file is made longer than that after its short header
        // is written, which saves keeping 45 MB of test data in memory.
        if (name == "big.ppm")
            QFile(path).resize(47185921); // sparse: one byte over the limit
        auto form = MakeWindow(dir.path());
        // A good picture goes first, so that the checks below show what a failure takes away: the
        // file name, the resolution, the format and the pixels. On an empty window they would
        // prove nothing.
        QVERIFY(Opened(*form, WriteFile(dir.filePath("ok.jpg"), JpegBytes(64, 48))));
        QVERIFY(form->Session().PictureLoaded());

        QVERIFY(!Opened(*form, path));
        QCOMPARE(form->StatusText()->text(), message);
        QCOMPARE(StatusColour(*form), kRed);
        QVERIFY(form->ResolutionText()->text().isEmpty());
        QVERIFY(form->FormatText()->text().isEmpty());
        QVERIFY(form->Session().CurrentFile().isEmpty());
        QVERIFY(!form->Session().PictureLoaded());
        // The picture turns black and keeps its size.
        QCOMPARE(form->View()->Image().size(), QSize(64, 48));
        QVERIFY(AllBlack(form->View()->Image()));
    }

    void SuccessFillsTheStatusLine()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QString path = WriteFile(dir.filePath("holiday.JPG"), JpegBytes(640, 480));
        QVERIFY(Opened(*form, path));
        QCOMPARE(form->Session().CurrentFile(), path);
        QCOMPARE(form->StatusText()->text(), QString("holiday.JPG"));
        QCOMPARE(form->ResolutionText()->text(), QString("640x480, 100%"));
        // The format is taken in capitals without regard to how the extension is written, and the
        // file's name is shown as it is on disk.
        QCOMPARE(form->FormatText()->text(), QString("JPG Image"));
        QVERIFY(StatusColour(*form) != kRed);
        // The label next to it never turns red here, so equal colours show that the status line
        // has its normal one.
        QCOMPARE(StatusColour(*form), form->ResolutionText()->palette().color(QPalette::WindowText));
        QVERIFY(form->Session().PictureLoaded());
        QCOMPARE(form->View()->Image().size(), QSize(640, 480));

        // Without an animation playing, a GIF is a still picture.
        form->ShowDetails("/somewhere/clip.gif", "GIF");
        QCOMPARE(form->FormatText()->text(), QString("GIF Image"));
    }

    void ShowErrorsFalseKeepsWhatWasShown()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QString good = WriteFile(dir.filePath("a.png"), PngBytes(30, 20));
        QVERIFY(Opened(*form, good));
        // The last argument turns error reports off. The content is the same as in the "code 2"
        // row above, which with reports on would blacken the picture and show a message.
        QVERIFY(!Opened(*form, WriteFile(dir.filePath("b.xyz"), "hello"), false));
        QCOMPARE(form->StatusText()->text(), QString("a.png"));
        QCOMPARE(form->Session().CurrentFile(), good);
        QVERIFY(form->Session().PictureLoaded());
        QVERIFY(!AllBlack(form->View()->Image()));
        // A refused extension is reported all the same.
        QVERIFY(!Opened(*form, WriteFile(dir.filePath("notes.zip"), "PK"), false));
        QCOMPARE(form->StatusText()->text(), QString("File \"notes.zip\" is not an image"));
        QVERIFY(AllBlack(form->View()->Image()));
    }

    void AFailureMessageGivesWayAtTheNextLayout()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        form->Modes().ToggleStatusbar(); // hidden: a failure shows it again
        QVERIFY(!Opened(*form, dir.filePath("gone.png")));
        QVERIFY(form->Commands().Checked(TCommand::Statusbar));
        QCOMPARE(form->StatusText()->text(), QString("File \"gone.png\" does not exist"));
        // No picture is loaded after the failure, so a new layout has nothing to describe and
        // clears the line. The message therefore lasts only until something calls Resizer.
        form->Resizer();
        QVERIFY(form->StatusText()->text().isEmpty());
    }

    void CommandLineOpensOnFirstShow()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("big.jpg"), JpegBytes(4000, 3000));
        WriteFile(dir.filePath("other.png"), PngBytes(2, 2));
        // The path is passed as a command-line argument; nothing here opens it by hand, so the
        // checks below show what the first show did.
        auto form = MakeWindow(dir.path(), {1000, 700}, {path});
        QCOMPARE(form->Session().CurrentFile(), path);
        // A fifth of 4000x3000 is 800x600, which fits into the window of 1000x700; a quarter would
        // be 1000x750 and too high.
        QCOMPARE(form->ResolutionText()->text(), QString("4000x3000, 20%"));
        // The folder is listed: parent entry, then the files by name.
        QCOMPARE(int(form->Stepping().FolderList().Entries.size()), 3);
        // The index counts the parent entry, so big.jpg, the first file by name, is at 1 and not
        // at 0.
        QCOMPARE(form->Stepping().FolderList().Entries[form->Stepping().FolderList().CurrentIndex].Path, path);
        // Showing the window again opens nothing.
        form->ClearImage("gone");
        form->hide();
        form->show();
        QVERIFY(form->Session().CurrentFile().isEmpty());
    }

    void TheCommandLinesPictureMayArriveAfterTheWindow()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("early.jpg"), JpegBytes(3000, 2000));
        const QString other = WriteFile(dir.filePath("other.png"), PngBytes(4, 4));
        {
            // The inner block ends this window before the next one is built on the same settings
            // file.
            TForm1 form(dir.filePath("PelkViewer.ini"), {path}, StartEarlyOpen(path));
            form.show();
            // The decode runs elsewhere and its result comes through the event loop, so the check
            // is repeated until it holds.
            QTRY_COMPARE(form.Session().CurrentFile(), path);
            QCOMPARE(form.View()->Image().size(), QSize(3000, 2000));
            QCOMPARE(form.FormatText()->text(), QString("JPG Image"));
        }
        // What the user opens before the picture is ready stays, also once
        // that decode has ended and whatever it sent has been handled.
        TEarlyOpen early = StartEarlyOpen(path);
        TForm1 form(dir.filePath("PelkViewer.ini"), {path}, early);
        form.show();
        QVERIFY(Opened(form, other));
        // Waiting for the futures does not handle this thread's events, so anything the decode
        // sent is still queued until processEvents. Checking before that could pass while the late
        // picture was yet to replace the other one.
        early.Result.waitForFinished();
        early.Preview.waitForFinished();
        QCoreApplication::processEvents();
        QCOMPARE(form.Session().CurrentFile(), other);
        QCOMPARE(form.View()->Image().size(), QSize(4, 4));
    }

    void LargeJpegsHaveAQuickLook()
    {
        QTemporaryDir dir;
        const TPreview look = ReadJpegPreview(WriteFile(dir.filePath("large.jpg"), JpegBytes(2400, 1800)));
        // The look knows the picture's real size though it holds an eighth of it each way: 2400 /
        // 8 = 300 and 1800 / 8 = 225.
        QCOMPARE(look.FullSize, QSize(2400, 1800));
        QCOMPARE(look.Picture.size(), QSize(300, 225));
        // The test picture's red grows to the right, green downwards, blue is 128.
        const QRgb corner = look.Picture.pixel(299, 224);
        // The last pixel is near full red and green. The margins allow for JPEG's losses and for
        // each pixel standing for a block of 8 by 8.
        QVERIFY(qRed(corner) > 230 && qGreen(corner) > 230 && std::abs(qBlue(corner) - 128) < 12);
        // From 4 megapixels down to 2 a look comes first too, which is what
        // makes such a picture show sooner than the whole one.
        QCOMPARE(ReadJpegPreview(WriteFile(dir.filePath("4mp.jpg"), JpegBytes(2309, 1732))).Picture.size(),
                 QSize(289, 217));
        // 1640 x 1220 is 2000800 pixels and still gets a look, while the next one, 1600 x 1200 or
        // 1920000, does not. An empty picture is also the answer for a file that is no JPEG or is
        // missing.
        QVERIFY(!ReadJpegPreview(WriteFile(dir.filePath("2mp.jpg"), JpegBytes(1640, 1220))).Picture.isNull());
        QVERIFY(ReadJpegPreview(WriteFile(dir.filePath("small.jpg"), JpegBytes(1600, 1200))).Picture.isNull());
        QVERIFY(ReadJpegPreview(WriteFile(dir.filePath("text.jpg"), "not a picture")).Picture.isNull());
        QVERIFY(ReadJpegPreview(dir.filePath("missing.jpg")).Picture.isNull());
    }

    void TheViewShowsTheLookUntilThePictureComes()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path(), {600, 400});
        TImageView* view = form->View();
        QImage look(300, 200, QImage::Format_RGB32);
        look.fill(qRgb(200, 10, 10));
        // The second argument is the size of the picture to come. The scale set next counts
        // against it, not against the look's own 300 x 200, so nothing moves when the picture
        // takes over.
        view->SetPreview(look, {3000, 2000});
        view->SetScale(0.15, true); // 450 x 300, centred
        QVERIFY(view->ShowsPicture());
        // The look is on screen but is not the picture: code that asks for Image() must expect a
        // null one in the meantime.
        QVERIFY(view->Image().isNull());
        QImage shot = view->viewport()->grab().toImage();
        QCOMPARE(shot.pixel(300, 200), qRgb(200, 10, 10));
        // Half of 450 is 225, so 226 to the left of the middle is the first column that must not
        // have the look's colour.
        QVERIFY(shot.pixel(300 - 226, 200) != qRgb(200, 10, 10)); // just outside 450 wide
        QImage picture(3000, 2000, QImage::Format_ARGB32);
        picture.fill(qRgb(10, 10, 200));
        // Another colour than the look's, so the same pixel tells which of the two is drawn.
        view->SetImage(picture);
        shot = view->viewport()->grab().toImage();
        QCOMPARE(shot.pixel(300, 200), qRgb(10, 10, 200));
    }

    void DroppedFilesAndFolders()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pics");
        const QString folder = dir.filePath("pics");
        WriteFile(folder + "/Album.tdb", "cache"); // sorts first, yet is no picture
        const QString first = WriteFile(folder + "/b.png", PngBytes(5, 5));
        WriteFile(folder + "/c.png", PngBytes(6, 6));
        auto form = MakeWindow(dir.path());
        // The second file by name is opened first, so that dropping the folder afterwards has to
        // change the current file to b.png.
        form->OpenDropped(folder + "/c.png");
        QVERIFY(Settled(*form));
        QCOMPARE(form->Session().CurrentFile(), folder + "/c.png");
        // A folder opens its first file, never the thumbnail cache.
        form->OpenDropped(folder);
        QVERIFY(Settled(*form));
        QCOMPARE(form->Session().CurrentFile(), first);
        // The list starts with the entry for the parent folder, so the folder's first file is not
        // the first entry.
        QCOMPARE(form->Stepping().FolderList().Entries.front().State, kThumbFolder);
    }

    void OpenCommandUsesTheFilter()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QString path = WriteFile(dir.filePath("one.png"), PngBytes(8, 8));
        QString offered;
        // Stands in for the file dialog: it notes the filter offered and answers at once, so no
        // modal window stops the test.
        form->Dialogs().ChooseFileToOpen = [&](const QString& filter, const QString&) {
            offered = filter;
            return path;
        };
        form->OpenCommand();
        QVERIFY(Settled(*form));
        QCOMPARE(form->Session().CurrentFile(), path);
        // Everything is the first choice, the supported kinds the second. Each extension is listed
        // in capitals and in small letters because file names may differ by case.
        QVERIFY(offered.startsWith("All files (*);;All supported images (*.16 *.233 *.2B *.2b"));
        QVERIFY(offered.endsWith("*.yuv)"));
        QVERIFY(offered.contains(" *.KOA *.koa "));
        QCOMPARE(int(AssociationList().size()), 342);
        // An empty path is how the dialog reports that it was cancelled.
        form->Dialogs().ChooseFileToOpen = [](const QString&, const QString&) { return QString(); };
        form->OpenCommand(); // cancelled: nothing changes
        QCOMPARE(form->Session().CurrentFile(), path);
    }

    void TheOpenDialogStartsWhereThePictureIs()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("pics");
        QDir(dir.path()).mkpath("home");
        // HOME points into the temporary folder, so the result does not depend on who runs the
        // test.
        TEnvironment env{{"HOME", dir.filePath("home")}};
        auto form = MakeWindow(dir.path());
        QStringList folders;
        QString answer;
        // Records the folder each call starts in and returns whatever answer holds at that moment;
        // while it is empty the call counts as cancelled.
        form->Dialogs().ChooseFileToOpen = [&](const QString&, const QString& folder) {
            folders << folder;
            return answer;
        };
        form->OpenCommand(); // nothing shown or listed yet: home
        // Set before the second call, which still starts at home because the first one opened
        // nothing. Its picture then makes pics the start of the third call.
        answer = WriteFile(dir.filePath("pics/one.png"), PngBytes(8, 8));
        form->OpenCommand();
        QVERIFY(Settled(*form));
        answer.clear();
        form->OpenCommand(); // beside the shown picture
        // Takes the picture away but leaves the folder's list, which is what the fourth call falls
        // back on.
        form->ClearImage("gone");
        form->OpenCommand(); // nothing shown: the folder listed
        QCOMPARE(folders, QStringList({dir.filePath("home"), dir.filePath("home"), dir.filePath("pics"),
                                       dir.filePath("pics")}));
    }

    void ThePluginOfferWaitsUntilItCanInstall()
    {
        QTemporaryDir dir;
        QWidget window;
        // Any question that comes up is noted and answered No.
        QStringList asked;
        QTimer answerer;
        // The question is modal and holds up the code that asked it, but timers still fire inside
        // its own event loop. This one closes the box from there; without it the test would hang.
        answerer.callOnTimeout([&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->reject();
            }
        });
        answerer.start(20);
        const auto offerOnce = [&](const TPluginSettings& settings) {
            // A new offer for each case, so that none is affected by what an earlier one has
            // already asked.
            TPluginOffer offer(settings, false, &window, dir.filePath("tools"));
            QSignalSpy made(&offer, &TPluginOffer::offerMade);
            QTimer* timer = offer.findChild<QTimer*>("pluginOfferTimer");
            // Restarts the offer's own timer with no delay instead of waiting out its usual one.
            // It is found by its object name, so renaming it breaks this test.
            timer->start(0);
            // Fired, and any question it asked is gone.
            if (!QTest::qWaitFor([&] { return !timer->isActive(); }))
                return qsizetype(-1);
            return made.count();
        };
        // The maker's host but no digest to trust a download by: no offer,
        // and the offer stays to be made once it can install.
        TPluginSettings settings;
        // The signal counts as well as the question: were it sent here, the offer would be taken
        // as made although nothing could be installed.
        QCOMPARE(offerOnce(settings), 0);
        QVERIFY(asked.isEmpty());
        // Now the other half alone: a digest but no host to download from. Any one of the two
        // missing holds the offer back.
        settings.PluginsDigest = QString(64, 'a');
        settings.MainHost.clear();
        QCOMPARE(offerOnce(settings), 0);
        QVERIFY(asked.isEmpty());
        settings.MainHost = "https://main.test";
        QCOMPARE(offerOnce(settings), 1);
        // With both in place there is exactly one question. Answering No still counts as the offer
        // having been made.
        QCOMPARE(asked, QStringList({kPluginOfferQuestion}));
    }

    void ClosingWithChangesCanBeCancelled()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, WriteFile(dir.filePath("one.png"), PngBytes(8, 8))));
        // The flag is set by hand; no edit is needed for the window to ask.
        form->Session().SetImageModified(true);
        QString asked;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked = q;
            return true;
        };
        // Yes to saving but no file name chosen: the save is cancelled, and closing has to be
        // cancelled with it or the changes would be lost.
        form->Dialogs().ChooseFileToSave = [](const QStringList&, const QString&) { return QString(); };
        QVERIFY(!form->close());
        QCOMPARE(asked, QString("Save changes before closing?"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->StatusText()->text(), QString("one.png"));
        // No means close without saving, so this time no file name is needed and the close goes
        // through.
        form->Dialogs().AskYesNo = [](const QString&) { return false; };
        QVERIFY(form->close());
    }

    void KeysReachTheirCommands()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, WriteFile(dir.filePath("one.png"), PngBytes(64, 64))));
        form->Modes().AdjustZoom();
        QTest::keyClick(form.get(), Qt::Key_Plus);
        QCOMPARE(form->Modes().ZoomIndex(), 10);
        // The keypad's minus arrives with a modifier of its own and must still count as a plain
        // minus: 10 goes back to 9.
        QTest::keyClick(form.get(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(form->Modes().ZoomIndex(), 9);
        QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(form->Commands().Checked(TCommand::Antialising));
        QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier); // F ignores the modifiers
        QVERIFY(form->Commands().Checked(TCommand::FitToScreen));
        QTest::keyClick(form.get(), Qt::Key_F11);
        QVERIFY(form->Commands().Checked(TCommand::Fullscreen));
        // Escape leaves full screen here and does not close the window, as the checks that follow
        // still use it.
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->Commands().Checked(TCommand::Fullscreen));
        QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(form->Commands().Checked(TCommand::StayOnTop));
        // The command's tick could change without the window, so the real window flag is checked
        // too.
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form->acceptDrops());
    }

    void ToolbarShowsEveryPicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // The hints are also the keys by which Picture() finds a button, so a changed hint fails
        // here just as a missing button does.
        const char* const now[] = {"Browse Images", "Copy", "Paste", "Previous", "Next", "Previous Frame",
                                   "Next Frame", "Zoom Out", "Zoom 100%", "Zoom In", "Show Selector",
                                   "Toggle Fullscreen", "Delete Image"};
        // Undo waits for something to undo, the others for later work.
        const char* const later[] = {"Undo", "Effects", "Print",
                                     "Scan", "Website Screenshot", "Youtube Screenshot", "Desktop Screenshot",
                                     "Save As Screensaver"};
        // The pointer is tested before it is used, and a failure prints the hint that was looked
        // for.
        for (const char* hint : now)
            QVERIFY2(form->Picture(hint) && form->Picture(hint)->isEnabled(), hint);
        for (const char* hint : later)
            QVERIFY2(form->Picture(hint) && !form->Picture(hint)->isEnabled(), hint);
        // The signal is sent directly, without a mouse click, to show that the button is tied to
        // the same zoom step as the plus key.
        emit form->Picture("Zoom In")->Pressed();
        QCOMPARE(form->Modes().ZoomIndex(), 10);
    }
};

// Created without a parent, so the caller has to delete it.
QObject* MakeWindowTest() { return new TWindowTest; }

} // namespace pelk::app::test

#include "window_test.moc"
