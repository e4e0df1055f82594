// The thumbnail grid beside the view: its shape, what its cells show, the
// cache of a folder's thumbnails, the workers that make the missing ones,
// and selecting, stepping, entering and deleting in it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/thumb_grid.h"
#include "app/thumbnail_browser.h"
#include "app/view_modes.h"
#include "core/bitmap.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/thumb_cache.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Pure channels, so any two of them differ by 255 in two channels and cannot be taken for each
// other even after JPEG loss.
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

TQBitmap Solid(QRgb colour, int width = 64, int height = 48)
{
    TQBitmap b;
    b.SetSize(width, height);
    b.Fill(colour);
    return b;
}

// The bytes are copied, so the vector may be a local of the caller and go away afterwards.
QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

QByteArray SolidPng(QRgb colour)
{
    std::vector<uint8_t> out;
    EncodePNG(Solid(colour), 6, out);
    return Bytes(out);
}

QByteArray SolidJpeg(QRgb colour)
{
    std::vector<uint8_t> out;
    EncodeJPEG(Solid(colour), 90, false, out);
    return Bytes(out);
}

// A file that cannot be opened reads as empty, just like an empty file. Runs relies on this while
// its log does not exist yet.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each channel may be off by up to 39, which leaves room for JPEG loss and scaling. Alpha is not
// compared.
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

TThumbnailBrowser& BrowserOf(TForm1& form) { return form.Browser(); }
TThumbGrid* GridOf(TForm1& form) { return form.Browser().Grid(); }

// The file names in cell order, so a position in this list is also the cell index. Paths are kept
// as encoded bytes and are decoded here. The parent entry comes out as "..".
QStringList Names(const std::vector<TThumb>& thumbs)
{
    QStringList names;
    for (const TThumb& t : thumbs)
        names << QFileInfo(QFile::decodeName(t.Path.c_str())).fileName();
    return names;
}

// The picture open in the window, which need not be the selected cell: selecting a folder or a
// text file leaves it as it was.
QString Shown(const TForm1& form) { return QFileInfo(form.Session().CurrentFile()).fileName(); }

// Gives -1 when no entry has exactly this name. Tests use it where the position depends on what
// else the folder holds.
int IndexOf(TForm1& form, const QString& name) { return int(Names(BrowserOf(form).Thumbs()).indexOf(name)); }

// Until every thumbnail of the visit is in and the cache is written.
bool Filled(TForm1& form)
{
    // qWaitFor keeps the event loop running, so the window goes on handling events while the
    // workers finish. The result is false when 20 seconds pass first.
    return QTest::qWaitFor([&] { return !BrowserOf(form).Busy(); }, 20000);
}

// The window showing `file`, with the grid shown and filled.
std::unique_ptr<TForm1> Browsing(const QString& home, const QString& file, TToolOptions tools = NoTools())
{
    auto form = MakeWindow(home);
    // The tools have to be in place before the file opens and the grid is shown, since showing it
    // starts the work on the thumbnails. Failures below end the run with qFatal because QVERIFY
    // cannot be used in a function that returns a value.
    form->Browser().SetTools(std::move(tools));
    form->OpenDropped(file);
    if (!Settled(*form))
        qFatal("%s did not open", qPrintable(file));
    // Ctrl+B toggles the grid. A new window starts without it, so one press shows it.
    QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
    if (!form->Browser().Visible() || !Filled(*form))
        qFatal("the grid did not fill");
    return form;
}

// RGB32 gives every pixel an alpha of 255, which lets ShowsIcon compare whole pixel values for
// equality.
QImage Drawn(TThumbGrid* grid) { return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The middle of a cell's picture box.
QPoint PictureMiddle(TThumbGrid* grid, int index) { return grid->CellRect(index).topLeft() + QPoint(60, 50); }

// Whether the cell shows the icon centred in its picture box.
bool ShowsIcon(const QImage& drawn, TThumbGrid* grid, int index, const QImage& icon)
{
    // The box is 100 by 80 and starts 10 pixels into the cell. A 32 by 32 icon is thus expected at
    // 10 + 34 = 44 across and 10 + 24 = 34 down.
    const QPoint at =
        grid->CellRect(index).topLeft() + QPoint(10 + (100 - icon.width()) / 2, 10 + (80 - icon.height()) / 2);
    // Only fully opaque pixels are compared. The others are blended with the cell's background, so
    // their drawn colour is not the icon's own.
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) {
                ++opaque;
                if (drawn.pixel(at + QPoint(x, y)) != (icon.pixel(x, y) | 0xFF000000))
                    return false;
            }
    // An empty or almost transparent icon would match anything, so more than 100 compared pixels
    // are asked for.
    return opaque > 100;
}

// The cell's rectangle is in viewport coordinates, so the event goes to the viewport and not to
// the grid. The index may lie past the last entry; some tests click there on purpose.
void Click(TThumbGrid* grid, int index, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(grid->viewport(), button, {}, grid->CellRect(index).center());
}

// As a user's: the press and release of the first click come first.
void DoubleClick(TThumbGrid* grid, int index)
{
    Click(grid, index);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(index).center());
}

// The pointer moved over the widget, no button held.
void Hover(QWidget* target, QPoint at)
{
    // sendEvent delivers the move before it returns, so a test can look at the cursor shape on its
    // next line. The real pointer stays where it is.
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// A delta of 120 is one notch of a wheel, and smaller values are parts of one. Positive turns up,
// negative turns down.
void Wheel(QWidget* target, int delta)
{
    QWheelEvent wheel(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), {}, {0, delta}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// The grid's menu asked for over a cell, and its "Delete" chosen.
void DeleteFromMenu(TForm1& form, int index)
{
    TThumbGrid* grid = GridOf(form);
    const QPoint at = grid->CellRect(index).center();
    // The menu must not block: the checks below run once sendEvent has returned, with the menu
    // still open. A failed check here returns from this helper only, and the calling test goes on.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menu);
    QMenu* popup = form.GridMenu();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->actions().size(), 1);
    QAction* entry = popup->actions().first();
    QCOMPARE(entry->text(), QString("Delete"));
    // trigger() carries no position, so the entry acts on the cell that was remembered when the
    // menu was asked for.
    popup->hide();
    entry->trigger();
}

// A RECOIL that logs the file it is given, waits, then writes a green picture.
TToolOptions FakeRecoil(const QString& folder, const QString& log, double seconds)
{
    // The picture lies beside the script, and each run copies it to the output path. Anything
    // thumbnailed through this tool is therefore green, whatever its file holds.
    WriteFile(folder + "/green.png", SolidPng(kGreen));
    // The log line is written before the sleep, so Runs counts runs that have started, not
    // finished ones. Tests use this to catch the workers in the middle of a run.
    const QString script = QStringLiteral("#!/bin/sh\necho \"$3\" >> '%1'\nsleep %2\ncp '%3/green.png' \"$2\"\n")
                               .arg(log)
                               .arg(seconds)
                               .arg(folder);
    WriteFile(folder + "/recoil2png", script.toUtf8());
    // Without the owner's execute right the script could not be started as a program.
    QFile::setPermissions(folder + "/recoil2png", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starting from NoTools leaves this folder as the one setting changed. The path is passed on
    // as encoded bytes.
    TToolOptions tools = NoTools();
    tools.ToolsFolder = QFile::encodeName(folder).toStdString();
    return tools;
}

// Files written a minute ago: a file changed in the moment a visit begins
// is thumbnailed again on the next, and these must not be.
void Age(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        // Setting a file's time works only on an open file, and the file is opened for writing
        // without being truncated, so its contents stay.
        QFile f(folder + "/" + name);
        if (!f.open(QIODevice::ReadWrite) ||
            !f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(name));
    }
}

// One line per started run, and 0 while the log does not exist.
int Runs(const QString& log) { return int(ReadAll(log).count('\n')); }

} // namespace

// Qt Test runs each private slot as a test of its own. Tests with a window declare the temporary
// folder before it, so the window is destroyed first and the folder is removed after it. The class
// is declared in a source file, which is why its moc output is included at the end.
class TGridTest : public QObject {
    Q_OBJECT
private slots:
    void TheShapeFollowsTheColumnAndRowRules()
    {
        // Cells are 120 by 120. At 480 by 600, 20 entries make 4 columns and 5 rows, which just
        // fit. With 21 a sixth row is needed, the bar leaves 463 pixels, so 3 columns and 7 rows.
        // At 499 the bar leaves 482, still 4 columns. Columns and visible rows do not go below 1,
        // but the number of rows may be 0.
        const struct {
            const char* Name;
            QSize Size;
            int Count;
            TGridShape Shape;
        } cases[] = {
            {"rows that fit", {480, 600}, 20, {4, 5, 5, false}},
            {"a row more: the scroll bar takes a column", {480, 600}, 21, {3, 7, 5, true}},
            {"the scroll bar leaves the columns", {499, 600}, 23, {4, 6, 5, true}},
            {"narrower than a cell: one column", {100, 50}, 3, {1, 3, 1, true}},
            {"no entries", {600, 600}, 0, {5, 0, 5, false}},
        };
        for (const auto& c : cases) {
            const TGridShape s = ShapeGrid(c.Size, c.Count, 17);
            QVERIFY2(s.Columns == c.Shape.Columns && s.Rows == c.Shape.Rows && s.VisibleRows == c.Shape.VisibleRows &&
                         s.ScrollBar == c.Shape.ScrollBar,
                     c.Name);
        }
        // Seven rows, five in view: the top row goes from 0 to 2 and stops.
        const TGridShape seven{3, 7, 5, true};
        // The last top row is rows minus visible rows, here 7 - 5 = 2. A step down from 1 reaches
        // it, and another step changes nothing.
        QCOMPARE(WheelTopRow(seven, 1, true), 2);
        QCOMPARE(WheelTopRow(seven, 2, true), 2);
        QCOMPARE(WheelTopRow(seven, 0, false), 0);
        QCOMPARE(WheelTopRow(seven, 2, false), 1);
        // Fewer rows than fit: the grid never scrolls.
        QCOMPARE(WheelTopRow({4, 2, 5, false}, 0, true), 0);

        const QFontMetrics metrics(QFont("Sans", 11));
        // The ampersand comes through as it is, neither doubled nor taken as a shortcut mark.
        QCOMPARE(CellText("a&b.png", metrics), QString("a&b.png"));
        // A name that is too wide ends in an ellipsis, and the ellipsis counts towards the 100
        // pixels it may take.
        const QString cut = CellText("a_picture_with_a_very_long_name.png", metrics);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(cut) <= 100);
    }

    // One folder with each kind of entry: the parent, a folder, two pictures and a file that is no
    // picture. The same five cells are checked as a list, as a layout and as drawn pixels.
    void TheGridShowsTheFolderBesideTheView()
    {
        QTemporaryDir dir;
        const QString pics = dir.filePath("pics");
        QDir().mkpath(pics + "/sub");
        WriteFile(pics + "/a.png", SolidPng(kRed));
        WriteFile(pics + "/b.jpg", SolidJpeg(kBlue));
        WriteFile(pics + "/notes.txt", "no picture");
        auto form = Browsing(dir.path(), pics + "/a.png");
        TThumbnailBrowser& b = form->Browser();
        TThumbGrid* grid = b.Grid();
        // Listed when a.png opened, before the cache was written.
        QCOMPARE(Names(b.Thumbs()), QStringList({"..", "sub", "a.png", "b.jpg", "notes.txt"}));
        // In the order of the names above. The states decide what a cell draws: its own picture or
        // one of the two icons.
        const TThumbState states[] = {kThumbFolder, kThumbFolder, kThumbWithPicture, kThumbWithPicture, kThumbFile};
        for (size_t i = 0; i < std::size(states); ++i)
            QCOMPARE(b.Thumbs()[i].State, states[i]);
        // The text file gives no thumbnail and is not counted.
        QCOMPARE(b.Made(), 2);

        // The view takes half the width, the grid the rest with its folder below.
        QVERIFY(grid->isVisible());
        // 500 for the view, one pixel between and 499 for the grid make up the 1000 the view has
        // alone. The 499 hold 4 columns of 120.
        QCOMPARE(form->View()->width(), 500);
        QCOMPARE(grid->geometry(), QRect(502, form->View()->y(), 499, form->View()->height()));
        QCOMPARE(grid->Shape().Columns, 4);
        QVERIFY(b.FolderPanel()->isVisible());
        QCOMPARE(b.FolderPanel()->x(), 502);
        QCOMPARE(b.FolderLabel()->text(), pics + "/");
        QVERIFY(form->Commands().Checked(TCommand::BrowseImages));
        // Cell (0, 0) is selected, and the grid has the keys.
        QCOMPARE(grid->Selected(), 0);
        // Selecting a cell also moves the current entry of the folder list. Both stand on ".."
        // here while a.png is still the picture shown.
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 0);
        QCOMPARE(form->focusWidget(), grid);
        QCOMPARE(Shown(*form), QString("a.png"));

        const QImage drawn = Drawn(grid);
        QVERIFY(Near(drawn.pixel(PictureMiddle(grid, 2)), kRed));
        QVERIFY(Near(drawn.pixel(PictureMiddle(grid, 3)), kBlue));
        // The thumbnail fills its box at the cell's top left, 10 pixels in.
        const QRect cell = grid->CellRect(3);
        // The box covers 10 to 109 across and 10 to 89 down, so (110, 90) is just outside. A 64 by
        // 48 picture that kept its shape would be 100 by 75 and leave rows free, so blue in both
        // corners means it is stretched to the box.
        QVERIFY(Near(drawn.pixel(cell.topLeft() + QPoint(10, 10)), kBlue));
        QVERIFY(Near(drawn.pixel(cell.topLeft() + QPoint(109, 89)), kBlue));
        QVERIFY(!Near(drawn.pixel(cell.topLeft() + QPoint(110, 90)), kBlue));
        // The others show the theme's icons, centred in the same box.
        QVERIFY(ShowsIcon(drawn, grid, 1, form->FolderIcon()));
        QVERIFY(ShowsIcon(drawn, grid, 4, form->FileIcon()));
        // Shows that the two icons can be told apart; otherwise the two checks above would prove
        // little.
        QVERIFY(!ShowsIcon(drawn, grid, 4, form->FolderIcon()));

        // The status line's grip gives way to the folder panel's.
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!grid->isVisible());
        QVERIFY(!b.FolderPanel()->isVisible());
        QCOMPARE(form->View()->width(), 1000);
        QVERIFY(!form->Commands().Checked(TCommand::BrowseImages));
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(grid->isVisible());
        // Showing the toolbar again hides the grid.
        form->Commands().Run(TCommand::Toolbar);
        form->Commands().Run(TCommand::Toolbar);
        // The widget and the browser's own flag are checked separately, since both have to follow
        // when something other than Ctrl+B hides the grid.
        QVERIFY(!grid->isVisible());
        QVERIFY(!b.Visible());
    }

    void WithoutStatusLineTheGridReachesDownAndItsCornerResizes()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.png"), SolidPng(kRed));
        auto form = Browsing(dir.path(), dir.filePath("a.png"));
        TThumbGrid* grid = GridOf(*form);
        // With the status line on, the folder panel lies below the grid, so the grid's corner is
        // not the window's corner and resizes nothing.
        Hover(grid->viewport(), QPoint(grid->width() - 5, grid->height() - 5));
        QCOMPARE(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
        form->Commands().Run(TCommand::Statusbar);
        QVERIFY(!form->Browser().FolderPanel()->isVisible());
        QCOMPARE(grid->height(), form->View()->height());
        // The cursor is set on a pointer move, so the pointer has to move again after the layout
        // has changed.
        Hover(grid->viewport(), QPoint(grid->width() - 5, grid->height() - 5));
        QCOMPARE(grid->viewport()->cursor().shape(), Qt::SizeFDiagCursor);
        // The grip is only at the corner: 30 pixels in from the right edge the arrow is back.
        Hover(grid->viewport(), QPoint(grid->width() - 30, grid->height() - 5));
        QCOMPARE(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
    }

    void AFolderWithoutPicturesWritesAnEmptyCache()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain");
        QDir().mkpath(plain + "/pics");
        QDir().mkpath(plain + "/more");
        WriteFile(plain + "/notes.txt", "no picture");
        // Neither text nor a picture, so a file is not thumbnailed merely because its contents are
        // binary.
        WriteFile(plain + "/data.bin", QByteArray(300, '\x07'));
        WriteFile(plain + "/pics/p.png", SolidPng(kRed));
        // The visit starts one level down so that the folder without pictures is entered through
        // the grid. The wait for the grid has to be repeated after that, because each folder is a
        // visit of its own.
        auto form = Browsing(dir.path(), plain + "/pics/p.png");
        // Entering the parent: a double click on "..".
        DoubleClick(GridOf(*form), 0);
        QVERIFY(Filled(*form));
        QCOMPARE(form->Stepping().Folder(), plain);
        QCOMPARE(form->Browser().FolderLabel()->text(), plain + "/");
        QCOMPARE(Names(form->Browser().Thumbs()), QStringList({"..", "more", "pics", "data.bin", "notes.txt"}));
        for (const TThumb& t : form->Browser().Thumbs())
            QVERIFY(t.State == kThumbFolder || t.State == kThumbFile);
        // With no thumbnails the file is its 20-byte header and nothing else.
        QCOMPARE(ReadAll(plain + "/Thumbs.tdb"), QByteArray("PelkViewerThumbnails"));
        // The picture shown stays; entering a folder opens nothing.
        QCOMPARE(Shown(*form), QString("p.png"));
    }

    void TheCacheFileIsListedAndNeverThumbnailed()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.png"), SolidPng(kRed));
        // A JPEG under the cache's extension is no thumbnail either.
        WriteFile(dir.filePath("old.tdb"), SolidJpeg(kBlue));
        // A valid cache without entries, so the name is listed from the start and the visit then
        // writes a.png's thumbnail into it.
        WriteFile(dir.filePath("Thumbs.tdb"), "PelkViewerThumbnails");
        auto form = Browsing(dir.path(), dir.filePath("a.png"));
        const TThumbnailBrowser& b = form->Browser();
        // Files are sorted without regard to case: "old.tdb" comes before "Thumbs.tdb", though a
        // capital T has the lower code.
        QCOMPARE(Names(b.Thumbs()), QStringList({"..", "a.png", "old.tdb", "Thumbs.tdb"}));
        QCOMPARE(b.Thumbs()[2].State, kThumbCache);
        QCOMPARE(b.Thumbs()[3].State, kThumbCache);
        QCOMPARE(b.Made(), 1);
        // Drawn with the file icon.
        TThumbGrid* grid = GridOf(*form);
        const QImage drawn = Drawn(grid);
        QVERIFY(ShowsIcon(drawn, grid, 2, form->FileIcon()));
        QVERIFY(ShowsIcon(drawn, grid, 3, form->FileIcon()));
        // The cache holds a.png alone.
        QStringList cached;
        const QByteArray cache = ReadAll(dir.filePath("Thumbs.tdb"));
        // The span only points into the array, so the array has to outlive the parsing.
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(cache.data()), size_t(cache.size()));
        const TThumbCacheKind kind = ParseThumbCache(bytes, [&](std::string_view name, std::span<const uint8_t>) {
            // The name is not zero-terminated, so its length is passed along. Appending it to the
            // list makes a copy.
            cached << QString::fromUtf8(name.data(), qsizetype(name.size()));
        });
        QCOMPARE(kind, TThumbCacheKind::Whole);
        QCOMPARE(cached, QStringList({"a.png"}));
    }

    void AFolderWhereTheCacheCannotBeWrittenShowsItsThumbnailsWithoutAMessage()
    {
        const struct {
            const char* Name;
            std::function<void(const QString&)> Prepare;
            bool ByPermission; // which rights above the owner's ignore
        } cases[] = {
            {"the cache's name taken by a folder", [](const QString& d) { QDir().mkpath(d + "/Thumbs.tdb"); }, false},
            {"a folder without write permission",
             [](const QString& d) { QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner); }, true},
        };
        for (const auto& c : cases) {
            QTemporaryDir dir;
            const QString pics = dir.filePath("pics");
            QDir().mkpath(pics);
            WriteFile(pics + "/a.png", SolidPng(kRed));
            WriteFile(pics + "/b.jpg", SolidJpeg(kBlue));
            c.Prepare(pics);
            // Taken after Prepare, so it already holds the blocking folder. Hidden entries are
            // included so that a temporary file with a leading dot would show up too.
            const QStringList before = QDir(pics).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            if (c.ByPermission && QFileInfo(pics).isWritable()) {
                qInfo("skipped \"%s\": running with rights that ignore folder permissions", c.Name);
                continue;
            }
            // Every message box of the window fails the test.
            auto form = Browsing(dir.path(), pics + "/a.png");
            // The right to write is given back before the first check. A check that fails leaves
            // the test at once, and the temporary folder could not be emptied without that right.
            QFile::setPermissions(pics, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QVERIFY2(form->Browser().Made() == 2, c.Name);
            TThumbGrid* grid = GridOf(*form);
            const QImage drawn = Drawn(grid);
            // The position differs between the cases: a folder called Thumbs.tdb is listed ahead
            // of the files and moves them on by one.
            QVERIFY2(Near(drawn.pixel(PictureMiddle(grid, IndexOf(*form, "a.png"))), kRed), c.Name);
            QVERIFY2(Near(drawn.pixel(PictureMiddle(grid, IndexOf(*form, "b.jpg"))), kBlue), c.Name);
            // No cache and no temporary file left behind.
            QCOMPARE(QDir(pics).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        }
    }

    void ASecondVisitIsInstant()
    {
        QTemporaryDir dir;
        const QString pics = dir.filePath("pics"), tools = dir.filePath("tools"), log = dir.filePath("runs.log");
        QDir().mkpath(pics);
        QDir().mkpath(tools);
        for (int i = 0; i < 6; ++i) {
            WriteFile(pics + QStringLiteral("/p%1.png").arg(i), SolidPng(kRed));
            WriteFile(pics + QStringLiteral("/j%1.jpg").arg(i), SolidJpeg(kBlue));
        }
        // Three files only the (slow) RECOIL reads.
        for (int i = 0; i < 3; ++i)
            WriteFile(pics + QStringLiteral("/s%1.spu").arg(i), "not ours");
        // Has to come after the last file is written and before the first visit.
        Age(pics);
        auto first = Browsing(dir.path(), pics + "/p0.png", FakeRecoil(tools, log, 0.2));
        // 6 PNG, 6 JPEG and 3 files for the script make 15. The log holds 3 lines, so the script
        // ran once for each of its files.
        QCOMPARE(first->Browser().Made(), 15);
        QCOMPARE(first->Browser().Reused(), 0);
        QCOMPARE(Runs(log), 3);
        const QByteArray cache = ReadAll(pics + "/Thumbs.tdb");
        // More than the bare 20-byte header, so thumbnails were really stored.
        QVERIFY(cache.size() > 20);
        first.reset();

        // Every thumbnail is there as soon as the grid shows: nothing is decoded.
        auto second = MakeWindow(dir.path());
        // The same log is used again, so a thumbnail made anew by the script would raise the count
        // of 3.
        second->Browser().SetTools(FakeRecoil(tools, log, 0.2));
        second->OpenDropped(pics + "/j3.jpg");
        QVERIFY(Settled(*second));
        QTest::keyClick(second.get(), Qt::Key_B, Qt::ControlModifier);
        const TThumbnailBrowser& b = second->Browser();
        // Checked without waiting for Filled: the cache has to be read while the grid is being
        // shown, not by a worker later.
        QCOMPARE(b.Reused(), 15);
        QCOMPARE(b.Made(), 0);
        for (const TThumb& t : b.Thumbs())
            QVERIFY(t.State != kThumbFile);
        TThumbGrid* grid = GridOf(*second);
        // Reused thumbnails have to be drawable as well as counted.
        QVERIFY(Near(Drawn(grid).pixel(PictureMiddle(grid, IndexOf(*second, "j0.jpg"))), kBlue));
        // Only after this wait can the log and the cache be compared, since late work would still
        // change them.
        QVERIFY(Filled(*second));
        QCOMPARE(Runs(log), 3);
        QCOMPARE(ReadAll(pics + "/Thumbs.tdb"), cache);
        second.reset();

        // With "Cache thumbnails" unticked the cache is read, never rewritten.
        WriteFile(pics + "/new.png", SolidPng(kGreen));
        // No fake tool is set here. The 3 files that only it can read still show their thumbnails,
        // because those come from the cache.
        auto third = MakeWindow(dir.path());
        third->Commands().Run(TCommand::CacheThumbnails);
        QVERIFY(!third->Commands().Checked(TCommand::CacheThumbnails));
        third->OpenDropped(pics + "/new.png");
        QVERIFY(Settled(*third));
        QTest::keyClick(third.get(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(Filled(*third));
        QCOMPARE(third->Browser().Reused(), 15);
        QCOMPARE(third->Browser().Made(), 1);
        // new.png was thumbnailed, yet the file is the same byte for byte.
        QCOMPARE(ReadAll(pics + "/Thumbs.tdb"), cache);
        // Ticked again, the next visit writes it with the new picture.
        third->Commands().Run(TCommand::CacheThumbnails);
        // Leaving and coming back starts a new visit, which is when the cache is written. In the
        // parent folder ".." is selected and pics is the next cell, so one step right reaches it.
        DoubleClick(GridOf(*third), 0);
        QTest::keyClick(GridOf(*third), Qt::Key_Right);
        QTest::keyClick(GridOf(*third), Qt::Key_Return); // back into pics
        QCOMPARE(third->Stepping().Folder(), pics);
        QVERIFY(Filled(*third));
        QVERIFY(ReadAll(pics + "/Thumbs.tdb").size() > cache.size());
    }

    void TheWindowAnswersWhileThumbnailsAreMadeAndLeavingDropsTheRest()
    {
        QTemporaryDir dir;
        const QString pics = dir.filePath("pics"), tools = dir.filePath("tools"), log = dir.filePath("runs.log");
        QDir().mkpath(pics + "/sub");
        QDir().mkpath(tools);
        WriteFile(pics + "/a.png", SolidPng(kRed));
        for (int i = 0; i < 24; ++i)
            WriteFile(pics + QStringLiteral("/s%1.spu").arg(i, 2, 10, QChar('0')), "not ours");
        // Browsing is not used because it waits until the grid is filled, and this test needs it
        // half done.
        auto form = MakeWindow(dir.path());
        form->Browser().SetTools(FakeRecoil(tools, log, 0.5));
        form->OpenDropped(pics + "/a.png");
        QVERIFY(Settled(*form));
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        // The first log line means that a worker is inside the script, so the visit is certainly
        // under way.
        QVERIFY(QTest::qWaitFor([&] { return Runs(log) > 0; }, 10000));
        QVERIFY(form->Browser().Busy());
        // Keys and clicks are answered at once: the selection moves, the
        // cell with a thumbnail opens its picture.
        TThumbGrid* grid = GridOf(*form);
        // The cells are "..", sub, a.png and then the 24 slow files. The selection goes 0, 1, 2 by
        // a click, and back to 1 for entering sub.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->Selected(), 1);
        Click(grid, 2);
        QCOMPARE(grid->Selected(), 2);
        QVERIFY(form->Browser().Busy());
        // Into "sub": what was still queued for pics is never made.
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(form->Stepping().Folder(), pics + "/sub");
        QVERIFY(Filled(*form));
        // Three times as long as one run of the script, so runs still queued for pics would have
        // had time to write to the log.
        QTest::qWait(1500);
        // Runs already started may finish, so the count need not be what it was on leaving, but it
        // has to stay far below 24.
        QVERIFY2(Runs(log) <= 8, qPrintable(QString::number(Runs(log))));
        QCOMPARE(Names(form->Browser().Thumbs()), QStringList({".."}));
        // A visit that was left early writes no cache, which would have held only part of the
        // folder.
        QVERIFY(!QFile::exists(pics + "/Thumbs.tdb"));
    }

    void ClickingACellShowsThatPicture()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("sub"));
        WriteFile(dir.filePath("a.png"), SolidPng(kRed));
        WriteFile(dir.filePath("b.jpg"), SolidJpeg(kBlue));
        WriteFile(dir.filePath("c.txt"), "no picture");
        auto form = Browsing(dir.path(), dir.filePath("a.png"));
        TThumbGrid* grid = GridOf(*form);
        Click(grid, IndexOf(*form, "b.jpg"));
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("b.jpg"));
        QVERIFY(Near(form->View()->Image().pixel(10, 10), kBlue));
        // The cells are "..", sub, a.png, b.jpg, c.txt, so b.jpg is 3. A click moves the folder
        // list along with the grid.
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 3);
        // A folder and a file without thumbnail are selected, and open nothing.
        for (const char* name : {"sub", "c.txt"}) {
            Click(grid, IndexOf(*form, name));
            QVERIFY(Settled(*form));
            QCOMPARE(grid->Selected(), IndexOf(*form, name));
            QCOMPARE(Shown(*form), QString("b.jpg"));
        }
        // A cell past the last entry is refused, and so is the strip right of the cells.
        Click(grid, 6);
        QCOMPARE(grid->Selected(), IndexOf(*form, "c.txt"));
        // Four columns end at x = 480, and 485 is to the right of them although it is still inside
        // the viewport.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(4 * 120 + 5, 60));
        QCOMPARE(grid->Selected(), IndexOf(*form, "c.txt"));
        // The cursor keys move the selection; a thumbnail opens.
        QTest::keyClick(grid, Qt::Key_Left); // the first column: stays
        QCOMPARE(grid->Selected(), 4);
        // c.txt is cell 4, the first of the second row. Up leads to 0, and two steps right to 2,
        // which is a.png and opens.
        QTest::keyClick(grid, Qt::Key_Up);
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("a.png"));
        // One row down from 2 would be 6, and the last entry is 4. A refused step keeps the
        // selection and does not go to the nearest cell.
        QTest::keyClick(grid, Qt::Key_Down); // past the last entry: stays
        QCOMPARE(grid->Selected(), 2);
        QTest::keyClick(grid, Qt::Key_Up); // above the first row: stays
        QCOMPARE(grid->Selected(), 2);
    }

    void WheelDownOnTheLastRowStopsThere()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.png"), SolidPng(kRed));
        for (int i = 0; i < 31; ++i)
            WriteFile(dir.filePath(QStringLiteral("n%1.txt").arg(i)), "x");
        auto form = Browsing(dir.path(), dir.filePath("a.png"));
        TThumbGrid* grid = GridOf(*form);
        // 33 entries in 4 columns: 9 rows, 5 in view.
        QCOMPARE(grid->Shape().Rows, 9);
        QCOMPARE(grid->Shape().VisibleRows, 5);
        // Remembered so that the wheel over the grid can be shown to leave the view's zoom alone.
        const int zoom = form->Modes().ZoomIndex();
        // The top row can go no further than 9 - 5 = 4. Three notches reach 3, and of the next
        // five only one has an effect.
        for (int i = 0; i < 3; ++i)
            Wheel(grid->viewport(), -120);
        QCOMPARE(grid->TopRow(), 3);
        for (int i = 0; i < 5; ++i)
            Wheel(grid->viewport(), -120);
        QCOMPARE(grid->TopRow(), 4);
        // The point is in the fifth row in view. With row 4 on top that is row 8, and 8 * 4 + 0 =
        // 32 is the last of the 33 entries.
        QCOMPARE(grid->IndexAt(QPoint(10, 4 * 120 + 10)), 32); // the last row in view
        // Small steps add up to one; over the scroll bar the same rule.
        Wheel(grid->viewport(), 60);
        QCOMPARE(grid->TopRow(), 4);
        Wheel(grid->viewport(), 60);
        QCOMPARE(grid->TopRow(), 3);
        // More notches than rows above, so the top row has to stop at 0. The bar must not scroll
        // by a rule of its own.
        for (int i = 0; i < 9; ++i)
            Wheel(grid->verticalScrollBar(), 120);
        QCOMPARE(grid->TopRow(), 0);
        // The wheel over the grid does not zoom; over the view it does.
        QCOMPARE(form->Modes().ZoomIndex(), zoom);
        Wheel(form->View()->viewport(), 120);
        QCOMPARE(form->Modes().ZoomIndex(), zoom + 1);
    }

    void FoldersAreEnteredAndTheLabelPicksAnother()
    {
        QTemporaryDir dir;
        const QString pics = dir.filePath("pics"), other = dir.filePath("other");
        QDir().mkpath(pics + "/sub");
        QDir().mkpath(other);
        WriteFile(pics + "/a.png", SolidPng(kRed));
        WriteFile(pics + "/sub/s.png", SolidPng(kBlue));
        WriteFile(other + "/o.png", SolidPng(kGreen));
        auto form = Browsing(dir.path(), pics + "/a.png");
        TThumbGrid* grid = GridOf(*form);
        // Enter on a picture does nothing; on a folder it enters.
        Click(grid, IndexOf(*form, "a.png"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(form->Stepping().Folder(), pics);
        Click(grid, IndexOf(*form, "sub"));
        // Enter on the keypad is a different key from Return, and both enter a folder.
        QTest::keyClick(grid, Qt::Key_Enter);
        QCOMPARE(form->Stepping().Folder(), pics + "/sub");
        QVERIFY(Filled(*form));
        QCOMPARE(Names(form->Browser().Thumbs()), QStringList({"..", "s.png"}));
        // Entering a folder selects its first cell, whatever was selected in the folder before.
        QCOMPARE(grid->Selected(), 0);
        // A double click on a picture opens it, and enters nothing.
        DoubleClick(grid, 1);
        QVERIFY(Settled(*form));
        QCOMPARE(form->Stepping().Folder(), pics + "/sub");
        QCOMPARE(Shown(*form), QString("s.png"));

        QStringList started;
        QString answer;
        // Stands in for the dialog, so none opens and waits for a user. The answer is captured by
        // reference, so changing it below changes what the second click gets.
        form->Dialogs().ChooseFolder = [&](const QString& folder) {
            started << folder;
            return answer;
        };
        QTest::mouseClick(form->Browser().FolderLabel(), Qt::LeftButton);
        // The dialog starts in the folder being shown. It is passed without the slash that the
        // label adds.
        QCOMPARE(started, QStringList({pics + "/sub"}));
        QCOMPARE(form->Stepping().Folder(), pics + "/sub"); // cancelled
        answer = other;
        QTest::mouseClick(form->Browser().FolderLabel(), Qt::LeftButton);
        QCOMPARE(form->Stepping().Folder(), other);
        QCOMPARE(form->Browser().FolderLabel()->text(), other + "/");
        QVERIFY(Filled(*form));
        QCOMPARE(Names(form->Browser().Thumbs()), QStringList({"..", "o.png"}));
    }

    void SteppingMovesTheGridSelection()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("sub"));
        for (const char* name : {"a.png", "c.png", "d.jpg", "gone.png"})
            WriteFile(dir.filePath(name), name[0] == 'd' ? SolidJpeg(kBlue) : SolidPng(kRed));
        WriteFile(dir.filePath("b.txt"), "no picture");
        auto form = Browsing(dir.path(), dir.filePath("c.png"));
        // .., sub, a.png, b.txt, c.png, d.jpg, gone.png, Thumbs.tdb
        QFile::remove(dir.filePath("gone.png"));
        TThumbGrid* grid = GridOf(*form);
        // Opening a picture takes time, so each step waits for it to settle before the next key. A
        // failed wait leaves this lambda only, not the test.
        const auto step = [&](Qt::Key key) {
            QTest::keyClick(grid, key);
            QVERIFY(Settled(*form));
        };
        // Stepping starts from the selected cell, which is ".." here, and not from c.png, the
        // picture shown. It passes over the folder and stops at a.png.
        step(Qt::Key_Space);
        QCOMPARE(grid->Selected(), 2);
        QCOMPARE(form->Stepping().FolderList().CurrentIndex, 2);
        QCOMPARE(Shown(*form), QString("a.png"));
        step(Qt::Key_Space); // past b.txt
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(grid->Selected(), 4);
        // gone.png has been deleted but is still in the list with its thumbnail. End has to pass
        // over it and take d.jpg.
        step(Qt::Key_End); // past the file gone since
        QCOMPARE(grid->Selected(), 5);
        QCOMPARE(Shown(*form), QString("d.jpg"));
        step(Qt::Key_Space); // no thumbnail after it: nothing changes
        QCOMPARE(grid->Selected(), 5);
        // The first entry with a thumbnail, not the first cell. Backspace from there finds none
        // before it and changes nothing.
        step(Qt::Key_Home);
        QCOMPARE(grid->Selected(), 2);
        step(Qt::Key_Backspace);
        QCOMPARE(grid->Selected(), 2);
        QCOMPARE(Shown(*form), QString("a.png"));
        // Next and Previous ask about unsaved changes first.
        QStringList asked;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return false;
        };
        // Nothing was really changed in the picture; the flag alone brings the question up. With
        // "no" the step still goes ahead, to c.png, and the keys stay with the grid.
        form->Session().SetImageModified(true);
        step(Qt::Key_Space);
        QCOMPARE(asked, QStringList({"Save changes before closing?"}));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->focusWidget(), grid);
    }

    void TheGridsDeleteRemovesTheEntryUnderThePointer()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("home"));
        QDir().mkpath(dir.filePath("pics/sub"));
        const QString data = dir.filePath("home/.local/share"), pics = dir.filePath("pics");
        // Both variables point into the temporary folder before the window is made, so the deleted
        // file goes to a trash there and not to the user's own.
        TEnvironment env{{"HOME", dir.filePath("home")}, {"XDG_DATA_HOME", data}};
        WriteFile(pics + "/a.png", SolidPng(kRed));
        WriteFile(pics + "/b.png", SolidPng(kBlue));
        WriteFile(pics + "/c.png", SolidPng(kGreen));
        auto form = Browsing(dir.path(), pics + "/a.png");
        QStringList asked;
        bool answer = false;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return answer;
        };
        DeleteFromMenu(*form, 0); // the parent entry: no question
        DeleteFromMenu(*form, 1); // a folder
        // The entries are 0 to 4, so cell 7 is empty. The menu still opens there, but its entry
        // does nothing.
        DeleteFromMenu(*form, 7); // past the last entry
        QVERIFY(asked.isEmpty());
        // b.png is cell 3. Answering no has to leave the file where it is.
        DeleteFromMenu(*form, 3);
        QCOMPARE(asked, QStringList({"Are you sure you want to delete file \"b.png\" ?"}));
        QVERIFY(QFile::exists(pics + "/b.png"));
        answer = true;
        DeleteFromMenu(*form, 3);
        QVERIFY(!QFile::exists(pics + "/b.png"));
        QVERIFY(QFile::exists(data + "/Trash/files/b.png"));
        // Thumbs.tdb is on the disk by now but is not in this list: the entry is taken out of the
        // list as it stands, and the folder is not read again.
        QCOMPARE(Names(form->Browser().Thumbs()), QStringList({"..", "sub", "a.png", "c.png"}));
        // The same index is used for both lists, so a delete has to shorten them together.
        QCOMPARE(form->Stepping().FolderList().Entries.size(), form->Browser().Thumbs().size());
        // c.png's picture now shows in the cell b.png had.
        TThumbGrid* grid = GridOf(*form);
        QVERIFY(Near(Drawn(grid).pixel(PictureMiddle(grid, 3)), kGreen));
        // Five entries needed two rows of 4. Four fit in one, so the shape is worked out again
        // after a delete.
        QCOMPARE(grid->Shape().Rows, 1);
    }

    // Deleting the second entry moves every later one up by one while workers still hold jobs for
    // them. A result stored by its old position would land on a neighbour. The files alternate
    // between green and red, so a shift by one gives the wrong colour.
    void ADeleteWhileThumbnailsAreMadeKeepsThemOnTheirEntries()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("home"));
        const QString pics = dir.filePath("pics"), tools = dir.filePath("tools"), log = dir.filePath("runs.log");
        QDir().mkpath(pics);
        QDir().mkpath(tools);
        TEnvironment env{{"HOME", dir.filePath("home")}, {"XDG_DATA_HOME", dir.filePath("home/share")}};
        // a.png, then RECOIL's files (green when made) between red pictures.
        WriteFile(pics + "/a.png", SolidPng(kRed));
        for (int i = 0; i < 8; ++i) {
            WriteFile(pics + QStringLiteral("/f%1.spu").arg(i), "not ours");
            WriteFile(pics + QStringLiteral("/f%1x.png").arg(i), SolidPng(kRed));
        }
        auto form = MakeWindow(dir.path());
        form->Browser().SetTools(FakeRecoil(tools, log, 0.3));
        form->OpenDropped(pics + "/a.png");
        QVERIFY(Settled(*form));
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        // The delete has to fall between the start of the first slow run and the end of the last,
        // or nothing would be in progress to be mixed up.
        QVERIFY(QTest::qWaitFor([&] { return Runs(log) > 0; }, 10000));
        QVERIFY(form->Browser().Busy());
        form->Dialogs().AskYesNo = [](const QString&) { return true; };
        DeleteFromMenu(*form, IndexOf(*form, "a.png"));
        QVERIFY(Filled(*form));
        const std::vector<TThumb>& thumbs = form->Browser().Thumbs();
        // The parent entry and 8 pairs make 17; a.png is gone.
        QCOMPARE(Names(thumbs).size(), 17);
        for (const TThumb& t : thumbs) {
            const QString name = QFileInfo(QFile::decodeName(t.Path.c_str())).fileName();
            if (name == "..")
                continue;
            QVERIFY2(t.State == kThumbWithPicture, qPrintable(name));
            TQBitmap picture;
            // A finished thumbnail is held as JPEG data, so it is decoded before its middle pixel,
            // (50, 40) of 100 by 80, is looked at.
            QVERIFY(DecodeJPEG(t.Picture, picture));
            QVERIFY2(Near(picture.GetPixel(50, 40), name.endsWith(".spu") ? kGreen : kRed), qPrintable(name));
        }
    }

    void TheViewsRightEdgeMovesTheBoundary()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.png"), SolidPng(kRed));
        auto form = Browsing(dir.path(), dir.filePath("a.png"));
        QWidget* viewport = form->View()->viewport();
        // The boundary is taken hold of inside the view, near its right edge: 10 pixels in is
        // close enough, 40 is not.
        Hover(viewport, QPoint(viewport->width() - 10, 100));
        QCOMPARE(viewport->cursor().shape(), Qt::SizeHorCursor);
        Hover(viewport, QPoint(viewport->width() - 40, 100));
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);

        // The pointer goes from 10 to 150 pixels before the edge, 140 to the left, so the view
        // shrinks from 500 to 360.
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 10, 100));
        QTest::mouseMove(viewport, QPoint(viewport->width() - 150, 100));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 150, 100));
        QCOMPARE(form->View()->width(), 360);
        TThumbGrid* grid = GridOf(*form);
        QCOMPARE(grid->geometry().left(), 362);
        // This leaves 639 pixels for the grid, enough for 5 columns of 120. The folder panel moves
        // along with its left edge.
        QCOMPARE(grid->width(), 1000 - 360 - 1);
        QCOMPARE(grid->Shape().Columns, 5);
        QCOMPARE(form->Browser().FolderPanel()->geometry().left(), 362);
        // The grid keeps a column at least.
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 10, 100));
        // Far beyond the right side of the window. The grid stops at 120, the width of one cell.
        QTest::mouseMove(viewport, QPoint(viewport->width() + 900, 100));
        QTest::mouseRelease(viewport, Qt::LeftButton);
        QCOMPARE(grid->width(), 120);
        // Laying the window out again halves it.
        form->Resizer();
        QCOMPARE(form->View()->width(), 500);
        // Without the grid the edge is only an edge.
        QTest::keyClick(form.get(), Qt::Key_B, Qt::ControlModifier);
        // The same place that gave the resize cursor before, now with the grid hidden.
        Hover(viewport, QPoint(viewport->width() - 10, 100));
        QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    }
};

// The object has no parent, so whoever calls this has to delete it.
QObject* MakeGridTest() { return new TGridTest; }

} // namespace pelk::app::test

#include "grid_test.moc"
