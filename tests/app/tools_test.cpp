// The main menu's tools of files and of the picture, from their menu
// entries: the programs for old machines, ASCII art, the screen saver
// against a server of the test's own on 127.0.0.1, and the four video
// dialogs with their progress bar and Cancel.
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtEndian>

#include "app/bitmap32.h"
#include "app/chrome.h"
#include "app/conversions_module.h"
#include "app/form1.h"
#include "app/plugins/projector_download.h"
#include "app/tool_commands.h"
#include "app/video_pop.h"
#include "formats/animation.h"
#include "formats/result_codes.h"
#include "operations/quantize.h"
#include "tests/app/suites.h"
#include "tests/app/web_stub.h"
#include "tools/avi_video.h"
#include "tools/gif_writer.h"
#include "tools/screen_saver.h"
#include "tools/video_conversions.h"

namespace pelk::app::test {

namespace {

using C = TCommand;

// What the window said, in order.
struct TSaid {
    // Errors come from ShowError and Notes from Inform. Most checks compare a whole list, so a
    // message too many fails a test just as a missing one does.
    QStringList Errors, Notes;
    QStringList OpenFilters, SaveFilters;
    QStringList Folders; // where the file dialogs started
};

// The window's messages noted, and its file dialogs answered with the
// names given (empty: cancelled).
void Listen(TForm1& form, TSaid& said, std::function<QString()> open, std::function<QString()> save)
{
    // The handlers hold `said` by reference, so a test can assign an empty TSaid between steps and
    // go on listening without calling Listen again. `open` and `save` are copied, but the tests'
    // lambdas refer to their own variables, so changing such a variable changes the next dialog's
    // answer.
    TDialogs& d = form.Dialogs();
    d.ShowError = [&said](const QString& m) { said.Errors << m; };
    d.Inform = [&said](const QString& m) { said.Notes << m; };
    d.ChooseFileToOpen = [&said, open](const QString& filter, const QString& folder) {
        said.OpenFilters << filter;
        said.Folders << folder;
        return open();
    };
    d.ChooseFileToSave = [&said, save](const QStringList& filters, const QString& folder) {
        // A save dialog brings a list of filters, joined here into one string, so that the length
        // of SaveFilters is the number of save dialogs asked for.
        said.SaveFilters << filters.join(';');
        said.Folders << folder;
        return save();
    };
}

// The main menu's entry under the captions, as a user reaches it: each
// menu on the way shown first, so that its entries take their states.
QAction* Entry(TForm1& form, const QStringList& path)
{
    // Goes down one menu for each caption. The result is null when a caption is not found, when an
    // entry on the way has no submenu, or when the path is empty.
    QMenu* menu = form.MainMenu();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        if (!menu)
            return nullptr;
        emit menu->aboutToShow();
        found = nullptr;
        // Qt keeps a shortcut shown in the text after a tab, so just the part before it is
        // compared. The loop has no break: of two entries with the same caption, the later one is
        // taken.
        for (QAction* a : menu->actions())
            if (a->text().section('\t', 0, 0) == caption)
                found = a;
        if (!found)
            return nullptr;
        // An entry without a submenu gives null here. That is fine for the last caption; for an
        // earlier one the next round returns null.
        menu = found->menu();
    }
    return found;
}

void Choose(TForm1& form, const QStringList& path)
{
    // QVERIFY2 returns from this function alone: a missing or disabled entry marks the test as
    // failed, and the calling test goes on with its next line.
    QAction* a = Entry(form, path);
    QVERIFY2(a, qPrintable(path.join(" > ")));
    QVERIFY2(a->isEnabled(), qPrintable(path.join(" > ")));
    a->trigger();
}

QByteArray Read(const QString& path)
{
    // A file that is missing and one that is empty both give an empty array, so callers compare
    // with contents that are not empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so that a leftover under a hidden name would show, and the order by
// name lets the result be compared with a fixed list.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Opens a picture of the given pixels, one row.
void OpenRow(TForm1& form, const QString& folder, const std::vector<QRgb>& pixels)
{
    // ARGB32 keeps the alpha of each pixel and PNG loses nothing, so the window reads back exactly
    // the values given here. The file has the same name in each folder, so a second call in one
    // folder overwrites the first picture.
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (size_t x = 0; x < pixels.size(); ++x)
        image.setPixel(int(x), 0, pixels[x]);
    const QString path = folder + "/shown.png";
    QVERIFY(image.save(path));
    QVERIFY(Opened(form, path));
}

// A program as far as the projector's checks look: an MZ header whose
// offset at 0x3C leads to a PE signature.
QByteArray Projector(int size, char fill)
{
    // `size` must be at least 68 (0x44), since the signature takes the bytes 0x40 to 0x43. `fill`
    // gives programs of equal size different digests, as with 'p' and 'q' below.
    QByteArray p(size, fill);
    p[0] = 'M', p[1] = 'Z';
    qToLittleEndian<quint32>(0x40, p.data() + 0x3C);
    // The length 4 is given because the signature holds two zero bytes, at which a plain C string
    // would end. Four bytes replace four, so the size stays as asked.
    p.replace(0x40, 4, QByteArray("PE\0\0", 4));
    return p;
}

QString Digest(const QByteArray& bytes)
{
    // The digest is 64 hexadecimal digits in lower case; a test that wants the other case converts
    // it itself.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void WriteSettings(const QString& folder, const QString& host, const QString& digest)
{
    // The file goes into the folder that MakeWindow is given, and the tests write it before they
    // make the window.
    WriteFile(folder + "/PelkViewer.ini",
              ("[PelkViewer]\r\nMainHost=" + host + "\r\nProjectorDigest=" + digest + "\r\n").toUtf8());
}

// The tools with the modules' code linked into the tests, the module files
// not being beside the test program.
TToolCommands& LinkedTools(TForm1& form)
{
    // The result is a reference, so there is nothing to return when the search fails; qFatal then
    // ends the whole test program and not just one test.
    auto* tools = form.findChild<TToolCommands*>();
    if (!tools)
        qFatal("no tool commands");
    tools->SetModules(&LinkedConversions(), DownloadProjector);
    return *tools;
}

// An animated GIF of `frames` frames of a tenth of a second, two pictures
// taking turns.
QString AnimatedGif(const QString& path, int frames, int width, int height)
{
    // Both pictures are quantized once, ahead of the frames, so that even the 400 frames of the
    // Cancel test cost two quantizations.
    TIndexedPicture turns[2];
    for (int t = 0; t < 2; ++t) {
        TQBitmap b;
        b.SetSize(width, height);
        // For t = 1 the red value is inverted and blue is 200 instead of 0, so neighbouring frames
        // differ in every pixel. At x = 0, red is 0 in the first picture and 255 in the second.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                b.SetRGBA(x, y, (x * 255 / width) ^ (t * 255), y * 255 / height, t * 200, 255);
        turns[t] = QuantizePicture(b, 8, false);
    }
    TPendingFile out;
    TGifWriter gif;
    std::string error;
    // The steps hang on one another: the pending file is created, the writer opened on it, the
    // frames added, the writer closed, and the file committed last, once the writer is done with
    // it. The first failure skips the rest.
    bool ok = out.Create(path.toStdString(), error) && gif.Open(out, width, height);
    // GIF counts delays in hundredths of a second, so 10 is the tenth of a second promised above.
    // k % 2 gives the pictures in the order 0, 1, 0, 1.
    for (int k = 0; ok && k < frames; ++k)
        ok = gif.Add(turns[k % 2], 10);
    if (!ok || !gif.Close() || !out.Commit(error))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

int GifFrames(const QString& path)
{
    // An unreadable file gives -1, which no expected count equals, so the failure shows up in the
    // caller's comparison.
    TAnimation a;
    return a.Open(path.toStdString()) == kReadOk ? a.FrameCount() : -1;
}

TVideoPop* Pop(TForm1& form, const char* caption)
{
    // The dialogs share one class, so the window title tells them apart. It can differ from the
    // menu entry: "frames to GIF" opens "Frames to GIF".
    for (TVideoPop* p : form.findChildren<TVideoPop*>())
        if (p->windowTitle() == QLatin1String(caption))
            return p;
    return nullptr;
}

QPushButton* Button(QWidget* pop, const QString& caption, int which = 0)
{
    // `n` counts only the buttons whose text matches, since && skips n++ for the others. So which
    // = 1 with "..." is the second of those buttons, whatever other buttons lie between.
    int n = 0;
    for (QPushButton* b : pop->findChildren<QPushButton*>())
        if (b->text() == caption && n++ == which)
            return b;
    return nullptr;
}

// Fills the dialog's two lines through its "..." buttons.
void FillLines(QWidget* pop)
{
    // The input comes first because the output's file dialog is expected to start in the input's
    // folder. Each click returns with its line filled, as the answers come straight from Listen's
    // handlers.
    Button(pop, "...", 0)->click();
    Button(pop, "...", 1)->click();
}

QString Line(QWidget* pop, int which) { return pop->findChildren<QLineEdit*>().value(which)->text(); }

// qWaitFor runs the event loop while it waits, which lets progress and results from the worker
// thread arrive. It returns as soon as the dialog is hidden; the 30 seconds are a limit and not a
// delay.
bool Closes(QWidget* pop) { return QTest::qWaitFor([pop] { return !pop->isVisible(); }, 30000); }

} // namespace

// Qt Test runs each private slot as a test. Q_OBJECT in a .cpp file needs the .moc included at the
// end of the file, or the slots would not link.
class TToolsTest : public QObject {
    Q_OBJECT
private slots:
    void ConvertFileBuildsThePrograms()
    {
        // The folder is declared before the window, here and in the tests below, so that the
        // window is destroyed first and its folder is removed after it.
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        TSaid said;
        QString chosen;
        Listen(*form, said, [&] { return chosen; }, [] { return QString(); });
        // Each row gives the exact size its converter takes and the exact size of the program it
        // writes.
        const struct {
            const char* Entry;
            const char* Input;
            int Size;
            const char* Output;
            int OutputSize;
            // The expected first bytes, with their count. The literals are split before "2061"
            // because a \x escape takes in every hexadecimal digit after it; the count is 7
            // escapes and 4 digits, 11 bytes.
            QByteArray Start;
            const char* Filter;
            const char* Refusal;
        } rows[] = {
            {".KOA to C64 Multicolor .PRG executable", "pic.koa", 10003, "pic.prg", 16146,
             QByteArray("\x01\x08\x0B\x08\xD8\x07\x9E" "2061", 11), "KOA - Koala Painter (*.koa)",
             "Input file is not a valid .KOA image"},
            {".ART to C64 Hires .PRG executable", "pic.art", 9003, "pic.prg", 9087,
             QByteArray("\x01\x08\x0B\x08\x00\x00\x9E" "2061", 11), "ART - Art Studio (*.art)",
             "Input file is not a valid .ART image"},
            {".GR8 to Atari .XEX executable", "pic.gr8", 7680, "pic.xex", 8347, QByteArray("\xFF\xFF\x10\x20\x4F\x3F", 6),
             "GR8 - Atari Screen 8 (*.gr8)", "Input file is not a valid .GR8 image"},
        };
        for (const auto& r : rows) {
            const QStringList entry{"Convert file", r.Entry};
            const QString output = dir.filePath(r.Output);
            QByteArray picture(r.Size, '\0');
            // 7 is odd, so the bytes run through all 256 values before they repeat, and the
            // picture is not one flat value.
            for (int i = 0; i < r.Size; ++i)
                picture[i] = char(i * 7);
            chosen = WriteFile(dir.filePath(r.Input), picture);
            said = {};
            Choose(*form, entry);
            QCOMPARE(said.OpenFilters, QStringList{r.Filter});
            QVERIFY2(said.Errors.isEmpty(), qPrintable(said.Errors.join('\n')));
            const QByteArray program = Read(output);
            QCOMPARE(program.size(), r.OutputSize);
            QVERIFY2(program.startsWith(r.Start), r.Entry);
            // Removed so that the checks below can tell that no new file was written. The .koa and
            // .art rows also share the name pic.prg.
            QVERIFY(QFile::remove(output));

            // A file of another size is refused, and nothing is written.
            chosen = WriteFile(dir.filePath(r.Input), picture + '\0');
            Choose(*form, entry);
            // `said` was not cleared after the successful run, which left no error, so this one
            // refusal is all that both runs said.
            QCOMPARE(said.Errors, QStringList{r.Refusal});
            QVERIFY(!QFile::exists(output));

            chosen.clear(); // cancelled: nothing happens
            said = {};
            Choose(*form, entry);
            QVERIFY(said.Errors.isEmpty());
            QVERIFY(!QFile::exists(output));
        }
    }

    void AsciiArtOfTheShownPicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        TSaid said;
        Listen(*form, said, [] { return QString(); }, [&] { return dir.filePath("art.asc"); });
        QVERIFY(!Entry(*form, {"Export As"})->isEnabled()); // no picture yet
        // The row of greys covers both ends and two steps between: black gives '$', white a space,
        // 128 gives ':' and 70 gives '+'. With the line's end that makes "$ :+\r\n".
        OpenRow(*form, dir.path(), {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(70, 70, 70)});
        Choose(*form, {"Export As", "ASCII Art"});
        QCOMPARE(said.SaveFilters, QStringList{"TXT - Ascii Art (*.txt)"});
        QVERIFY(said.Errors.isEmpty());
        // One character a pixel, whatever extension was typed.
        QCOMPARE(Read(dir.filePath("art.txt")), QByteArray("$ :+\r\n"));
        // The name answered was art.asc; its extension is replaced by .txt and not kept beside it.
        QVERIFY(!QFile::exists(dir.filePath("art.asc")));
    }

    void ScreenSaverFromTheMakersHost()
    {
        QTemporaryDir dir;
        TWebStub stub;
        const QByteArray projector = Projector(300, 'p');
        // The setting holds the digest in upper case while Digest gives lower case, so the "good"
        // row also shows that case does not matter.
        WriteSettings(dir.path(), stub.Host(), Digest(projector).toUpper());
        auto form = MakeWindow(dir.path());
        TToolCommands& tools = LinkedTools(*form);
        TSaid said;
        QString target;
        Listen(*form, said, [] { return QString(); }, [&] { return target; });
        OpenRow(*form, dir.path(), {qRgba(1, 2, 3, 255), qRgba(4, 5, 6, 255), qRgba(7, 8, 9, 255)});
        const QString missing = QString::fromLatin1(kProjectorMissing);
        // In the refused rows one thing at a time goes wrong on the way to a projector that would
        // pass. "wrong size" sends 60 bytes and so ends just before the offset at 0x3C; "wrong
        // digest" has the right size and form but another filling.
        const struct {
            const char* Name;
            int Status;
            QByteArray Body;
            // How many bytes are sent before the connection is cut, -1 for all of them.
            // "interrupted" stops at 150 of 300.
            qint64 CutAfter;
            bool Saved; // else refused: the message, and no save dialog
        } rows[] = {
            {"good", 200, projector, -1, true},
            {"wrong size", 200, projector.left(60), -1, false},
            {"wrong digest", 200, Projector(300, 'q'), -1, false},
            {"interrupted", 200, projector, 150, false},
            {"not found", 404, projector, -1, false},
            {"larger than a projector", 200, Projector(int(kMaxProjectorSize) + 1, 'p'), -1, false},
        };
        for (const auto& r : rows) {
            said = {};
            // Each row has a target of its own, so the file that "good" saves cannot be taken for
            // the output of a refused row.
            target = dir.filePath(QStringLiteral("saver %1.scr").arg(r.Name));
            stub.Serve(r.Status, r.Body, r.CutAfter);
            // This loop clicks the window's picture button; the last part of the test runs the
            // command itself, so both ways in are covered.
            emit form->Picture("Save As Screensaver")->Clicked();
            // The click returns while the download is still under way. Its result arrives through
            // the event loop, which the next line runs.
            QVERIFY2(tools.Downloading(), r.Name);
            QVERIFY2(QTest::qWaitFor([&] { return !tools.Downloading(); }, 20000), r.Name);
            QVERIFY2(stub.Requests().last().startsWith("GET /blog/Projector.exe "), r.Name);
            if (!r.Saved) {
                // Whatever the reason for the refusal, the user gets this same message, once.
                QCOMPARE(said.Errors, QStringList{missing});
                // The file's name is asked for after the projector has been checked, so a refused
                // download must not have opened the save dialog.
                QVERIFY2(said.SaveFilters.isEmpty(), r.Name);
                QVERIFY2(!QFile::exists(target), r.Name);
                continue;
            }
            QVERIFY2(said.Errors.isEmpty(), qPrintable(said.Errors.join('\n')));
            QCOMPARE(said.SaveFilters, QStringList{"Screen Saver (*.scr)"});
            // The projector, the picture as a 32-bit BMP from the top row
            // down, and the BMP's length.
            const QByteArray saver = Read(target);
            // 300 bytes of projector, 54 of BMP headers (14 and 40), three pixels of 4 bytes and a
            // length of 4 bytes: 370 in all.
            QCOMPARE(saver.size(), projector.size() + 54 + 12 + 4);
            QCOMPARE(saver.left(projector.size()), projector);
            const QByteArray bmp = saver.mid(projector.size(), 66);
            QCOMPARE(bmp.left(2), QByteArray("BM"));
            // Offset 22 of a BMP is its height, and a negative height means that the top row comes
            // first. The picture has one row, hence -1.
            QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 22), -1);
            // The pixels follow the headers as blue, green, red, alpha: qRgba(1, 2, 3, 255)
            // becomes 03 02 01 FF.
            QCOMPARE(bmp.mid(54), QByteArray("\x03\x02\x01\xFF\x06\x05\x04\xFF\x09\x08\x07\xFF", 12));
            // The last four bytes hold the BMP's length, 54 + 12 = 66, low byte first.
            QCOMPARE(qFromLittleEndian<quint32>(saver.constData() + saver.size() - 4), 66u);
        }

        // A cancelled save dialog after the download writes nothing.
        said = {};
        target.clear();
        stub.Serve(200, projector);
        form->Commands().Run(C::SaveAsScreensaver);
        QVERIFY(QTest::qWaitFor([&] { return !tools.Downloading(); }, 20000));
        QCOMPARE(said.SaveFilters.size(), 1);
        QVERIFY(said.Errors.isEmpty());
        // The one file is the one the "good" row saved.
        QCOMPARE(FilesIn(dir.path()).filter(".scr").size(), 1);
    }

    void ANewerScreenSaverStopsTheOlderDownload()
    {
        QTemporaryDir dir;
        const QByteArray projector = Projector(300, 'p');
        // Host and digest must both be set, or the command would stop with a note before any
        // download. Nothing connects to this host, as the download function is replaced below.
        WriteSettings(dir.path(), QStringLiteral("http://127.0.0.1:9"), Digest(projector));
        auto form = MakeWindow(dir.path());
        auto* tools = form->findChild<TToolCommands*>();
        QVERIFY(tools);
        // Downloads that end when the test says.
        std::vector<std::pair<QPointer<QObject>, TProjectorDone>> fetches;
        // Stands in for the real download: it keeps the callback and returns an object owned by
        // `context`. The test finishes a download by calling that callback, and the QPointer turns
        // null when the object is deleted.
        tools->SetModules(&LinkedConversions(), [&](const TPluginSettings&, QObject* context, TProjectorDone done) {
            auto* download = new QObject(context);
            fetches.emplace_back(download, std::move(done));
            return download;
        });
        TSaid said;
        Listen(*form, said, [] { return QString(); }, [&] { return dir.filePath("saver.scr"); });
        // OpenRow writes to the same file name each time, so the two pictures need folders of
        // their own. "first" shows the colour 1, 2, 3 and "second" 4, 5, 6.
        for (const char* folder : {"first", "second"}) {
            QVERIFY(QDir(dir.path()).mkdir(folder));
            OpenRow(*form, dir.filePath(folder), {folder[0] == 'f' ? qRgb(1, 2, 3) : qRgb(4, 5, 6)});
            form->Commands().Run(C::SaveAsScreensaver);
        }
        QCOMPARE(fetches.size(), size_t(2));
        // The second command deleted the first download's object, rather than leaving it to finish
        // and ignoring what it brings.
        QVERIFY(fetches[0].first.isNull()); // stopped
        QVERIFY(tools->Downloading());
        // Finishes the newer download by hand. The bytes match the digest in the settings, so the
        // check passes and the save dialog is answered before this call returns.
        fetches[1].second(projector);
        QVERIFY(!tools->Downloading());
        // Two commands lead to a single save dialog. The file then ends with the pixel 06 05 04 FF
        // and the length 0x3A, which is 58: 54 bytes of headers and one pixel of 4.
        QCOMPARE(said.SaveFilters.size(), 1);
        // The picture shown at the newer choice.
        QVERIFY(Read(dir.filePath("saver.scr")).endsWith(QByteArray("\x06\x05\x04\xFF\x3A\0\0\0", 8)));
    }

    void ScreenSaverNeedsHostAndDigest()
    {
        TWebStub stub;
        // The server would deliver a good projector if asked, so it is the missing setting alone
        // that stops the command. It is shared by both rows, and its list of requests must stay
        // empty throughout.
        stub.Serve(200, Projector(300, 'p'));
        const struct {
            const char* Name;
            QString Host, DigestSetting;
            const char* Note;
        } rows[] = {
            {"no host", "", Digest(Projector(300, 'p')), kNoProjectorHost},
            {"no digest", stub.Host(), " ", kNoProjectorDigest},
        };
        for (const auto& r : rows) {
            // The settings lie in the window's folder, so each row needs a new folder and a new
            // window.
            QTemporaryDir dir;
            WriteSettings(dir.path(), r.Host, r.DigestSetting);
            auto form = MakeWindow(dir.path());
            TToolCommands& tools = LinkedTools(*form);
            TSaid said;
            // A save dialog would get a name and not a cancel; if one came up, it would be noted
            // in SaveFilters.
            Listen(*form, said, [] { return QString(); }, [] { return QStringLiteral("/nowhere.scr"); });
            OpenRow(*form, dir.path(), {qRgb(9, 9, 9)});
            form->Commands().Run(C::SaveAsScreensaver);
            // Said at once, and nothing asked for or downloaded.
            QCOMPARE(said.Notes, QStringList{r.Note});
            QVERIFY2(!tools.Downloading(), r.Name);
            // Runs the event loop for a moment, so that a request wrongly started would reach the
            // server before its list is checked.
            QTest::qWait(50);
            QVERIFY2(stub.Requests().isEmpty(), r.Name);
            QVERIFY2(said.SaveFilters.isEmpty() && said.Errors.isEmpty(), r.Name);
        }
    }

    void TheModulesBesideTheWindowHaveTheirEntries()
    {
        // Linked with undefined symbols allowed, a module shows a missing
        // one only when it is loaded.
        QLibrary conversions(QStringLiteral(PELK_CONVERSIONS_MODULE));
        // Makes the library resolve every symbol as it loads, so a missing one fails the resolve
        // below and errorString names the cause.
        conversions.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        using TEntry = const TConversionsModule* (*)();
        // The cast is not checked by the compiler: TEntry has to agree with the function the
        // module exports under this name.
        const auto entry = reinterpret_cast<TEntry>(conversions.resolve(kConversionsEntry));
        QVERIFY2(entry, qPrintable(conversions.errorString()));
        const TConversionsModule* table = entry();
        QVERIFY(table && table->MakeVideoPop && table->WriteScreenSaver);
        const QByteArray p = Projector(300, 'p');
        // The span does not own the bytes, so `p` has to live until the check has run.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(p.data()), size_t(p.size()));
        QCOMPARE(table->CheckProjector(bytes, Digest(p).toStdString()), TProjectorCheck::Ok);

        QLibrary download(QStringLiteral(PELK_DOWNLOAD_MODULE));
        download.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        // The entry is looked up but not called, so this test needs no server.
        QVERIFY2(download.resolve(kProjectorEntry), qPrintable(download.errorString()));
    }

    void VideoEntriesConvertThroughTheirDialogs()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        LinkedTools(*form);
        TSaid said;
        QString input, output;
        Listen(*form, said, [&] { return input; }, [&] { return output; });
        const QString gif = AnimatedGif(dir.filePath("anim.gif"), 6, 40, 30);
        QVERIFY(QDir(dir.path()).mkdir("frames"));
        const QString frames = dir.filePath("frames");
        QVERIFY(QDir(dir.path()).mkdir("shown"));
        // The shown picture lies in a folder apart from the videos, so that the first dialog's
        // starting folder can be told from the second's.
        OpenRow(*form, dir.filePath("shown"), {qRgb(1, 1, 1)});
        // The order of the rows matters: the second reads the video.avi that the first wrote, and
        // the fourth joins the frames that the third wrote.
        const struct {
            const char* Entry;
            const char* Caption;
            QString Input, Output;
            // The names chosen are changed on the way into the lines: video.mp4 becomes video.avi,
            // back gets .gif, f.gif becomes f[NUM].gif for numbered files, and one chosen frame,
            // f3.gif, becomes [ALL].gif.
            QString InputLine, OutputLine; // as the dialog shows the names chosen
            QString Filters;                // input's, then output's
        } rows[] = {
            {".GIF to .AVI", "GIF to AVI", gif, dir.filePath("video.mp4"), gif, dir.filePath("video.avi"),
             "GIF - Animated GIF (*.gif) AVI - Windows AVI (*.avi)"},
            {".AVI to .GIF", "AVI to GIF", dir.filePath("video.avi"), dir.filePath("back"), dir.filePath("video.avi"),
             dir.filePath("back.gif"), "AVI - Windows AVI (*.avi) GIF - Animated GIF (*.gif)"},
            {".GIF to frames", "GIF to frames", gif, frames + "/f.gif", gif, frames + "/f[NUM].gif",
             "GIF - Animated GI (*.gif) GIF - Animated GIF (*.gif)"},
            {"frames to GIF", "Frames to GIF", frames + "/f3.gif", dir.filePath("joined.gif"), frames + "/[ALL].gif",
             dir.filePath("joined.gif"), "GIF - Animated GI (*.gif) GIF - Animated GIF (*.gif)"},
        };
        for (const auto& r : rows) {
            said = {};
            input = r.Input;
            output = r.Output;
            Choose(*form, {"Convert video", r.Entry});
            TVideoPop* pop = Pop(*form, r.Caption);
            QVERIFY2(pop && pop->isVisible(), r.Caption);
            // The dialog that writes an AVI has one combo box, the other three have none. The
            // comparison with QLatin1String compares the text and not the pointers.
            QCOMPARE(pop->findChildren<QComboBox*>().size(), r.Caption == QLatin1String("GIF to AVI") ? 1 : 0);
            FillLines(pop);
            QCOMPARE(said.OpenFilters.join("") + ' ' + said.SaveFilters.join(""), r.Filters);
            // An empty line starts beside the shown picture, the output
            // beside the input.
            QCOMPARE(said.Folders, (QStringList{dir.filePath("shown"), QFileInfo(r.InputLine).absolutePath()}));
            QCOMPARE(Line(pop, 0), r.InputLine);
            QCOMPARE(Line(pop, 1), r.OutputLine);
            Button(pop, "OK")->click();
            // The click starts the conversion and returns while it runs; on success the dialog
            // closes by itself, which the next line waits for.
            QVERIFY2(pop->Running(), r.Caption);
            QVERIFY2(Closes(pop), r.Caption);
            QVERIFY2(said.Errors.isEmpty(), qPrintable(said.Errors.join('\n')));
        }
        TAviReader avi;
        QVERIFY(avi.Open(dir.filePath("video.avi").toStdString()));
        // Each of the GIF's six frames became one frame of the video.
        QCOMPARE(avi.Length(), 6);
        QCOMPARE(GifFrames(dir.filePath("back.gif")), 3); // every second frame
        // The numbers start at 1, where the template had [NUM]. The list is exact, so a leftover
        // file would show as well.
        QCOMPARE(FilesIn(frames), (QStringList{"f1.gif", "f2.gif", "f3.gif", "f4.gif", "f5.gif", "f6.gif"}));
        QCOMPARE(GifFrames(dir.filePath("joined.gif")), 6);

        // Shown again, a dialog keeps its lines.
        Choose(*form, {"Convert video", ".GIF to .AVI"});
        QTRY_VERIFY(Pop(*form, "GIF to AVI")->isVisible());
        QCOMPARE(Line(Pop(*form, "GIF to AVI"), 1), dir.filePath("video.avi"));
        // With no conversion running, Cancel hides the dialog at once.
        Button(Pop(*form, "GIF to AVI"), "Cancel")->click();
        QVERIFY(!Pop(*form, "GIF to AVI")->isVisible());
    }

    void DamagedVideoKeepsTheDialogOpen()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        LinkedTools(*form);
        TSaid said;
        // A RIFF header whose length field, 10 27 00 00, says 10000 bytes follow, while the file
        // ends 8 bytes later: 4 + 4 + 8 = 16 bytes in all.
        const QString damaged = WriteFile(dir.filePath("cut.avi"), QByteArray("RIFF\x10\x27\0\0AVI LIST", 16));
        Listen(*form, said, [&] { return damaged; }, [&] { return dir.filePath("out.gif"); });
        Choose(*form, {"Convert video", ".AVI to .GIF"});
        TVideoPop* pop = Pop(*form, "AVI to GIF");
        QVERIFY(pop);
        FillLines(pop);
        Button(pop, "OK")->click();
        // Waits for the conversion to end and not for the dialog to close, since after an error it
        // stays open for another try.
        QVERIFY(QTest::qWaitFor([&] { return !pop->Running(); }, 20000));
        QCOMPARE(said.Errors, QStringList{kUnsupportedAvi});
        QVERIFY(pop->isVisible());
        // The bar idle again, not busy as it was before the first frame.
        const auto* bar = pop->findChild<QProgressBar*>();
        // A QProgressBar with minimum and maximum both 0 shows the busy animation, so an idle bar
        // needs a maximum above 0.
        QVERIFY(bar->maximum() > 0 && bar->value() == 0);
        // Neither out.gif nor a partial file under another name is left, hidden ones included.
        QCOMPARE(FilesIn(dir.path()), (QStringList{"cut.avi"}));
        Button(pop, "Cancel")->click();
        QVERIFY(!pop->isVisible());
    }

    void CancelStopsAConversionAndLeavesNothing()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        LinkedTools(*form);
        TSaid said;
        // 400 frames of 320 by 240 keep the conversion busy long enough for Cancel to arrive in
        // its middle.
        const QString gif = AnimatedGif(dir.filePath("long.gif"), 400, 320, 240);
        Listen(*form, said, [&] { return gif; }, [&] { return dir.filePath("long.avi"); });
        Choose(*form, {"Convert video", ".GIF to .AVI"});
        TVideoPop* pop = Pop(*form, "GIF to AVI");
        QVERIFY(pop);
        FillLines(pop);
        auto* bar = pop->findChild<QProgressBar*>();
        QPushButton* cancel = Button(pop, "Cancel");
        // Cancelled as soon as the bar shows the first frame done.
        int shown = 0, maximum = 0;
        // The signal comes again with later progress, so `shown` lets the first value above 0
        // through and no other. The maximum is noted here, while the conversion still runs.
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0 && shown++ == 0) {
                maximum = bar->maximum();
                QVERIFY(!Button(pop, "OK")->isEnabled());
                // Clicking here only asks the conversion to stop. The dialog stays visible with
                // Cancel disabled until the worker has ended, and then closes.
                cancel->click();
                QVERIFY(!cancel->isEnabled()); // until the conversion has stopped
                QVERIFY(pop->isVisible());
            }
        });
        Button(pop, "OK")->click();
        QVERIFY(Closes(pop));
        // The bar counts frames, one step for each of the GIF's 400.
        QCOMPARE(maximum, 400);
        // Stopping on request is not reported as an error.
        QVERIFY(said.Errors.isEmpty());
        QCOMPARE(FilesIn(dir.path()), (QStringList{"long.gif"}));

        // The window closed while a conversion runs: it stops there too.
        Choose(*form, {"Convert video", ".GIF to .AVI"});
        // The lines still hold the names from the first run, so OK can be clicked without filling
        // them again.
        Button(pop, "OK")->click();
        QVERIFY(pop->Running());
        // Destroys the window and the dialog with it, so `pop` must not be used after this line.
        form.reset();
        // The worker may outlive the window by a moment. The folder is looked at once the thread
        // pool is idle, and a false result means that the conversion did not stop within 30
        // seconds.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCOMPARE(FilesIn(dir.path()).filter("long"), (QStringList{"long.gif"})); // beside the settings
    }
};

// The object has no parent, so it is the caller's to delete.
QObject* MakeToolsTest() { return new TToolsTest; }

} // namespace pelk::app::test

#include "tools_test.moc"
