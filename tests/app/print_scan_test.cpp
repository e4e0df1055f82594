// "Print Image" as a PDF page read back through pdftoppm, the page layout
// rule, and "Scan Image" from SANE's test backend configured in a folder of
// the test's own.
#include <QDir>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/edit_session.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "tests/app/suites.h"
#include "tools/print_scan.h"
#include "tools/tools_module_impl.h"
#include "tools/window_tools.h"

namespace pelk::app::test {

namespace {

// Red on the left half, blue on the right.
QImage Halves(int width, int height)
{
    // An odd width gives blue the extra column: 5 pixels are 2 red and 3 blue.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// The page as pdftoppm draws it at dpi, or null without pdftoppm.
QImage Rendered(const QString& pdf, int dpi)
{
    QProcess p;
    // With -singlefile pdftoppm adds no page number, so the output name is known beforehand. A
    // program that cannot start, fails or takes over 30 seconds gives the null image.
    p.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, pdf + "-page"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QImage(pdf + "-page.png").convertToFormat(QImage::Format_RGB32);
}

// The bounds of what is not white.
QRect Inked(const QImage& page)
{
    // Uniting with a null rectangle gives the pixel itself, so a blank page returns a null one.
    // Pure red has a grey of 87 and pure blue 39, both well under 200, while faint blurred edges
    // stay out.
    QRect r;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                r |= QRect(x, y, 1, 1);
    return r;
}

// SANE's configuration folder: SANE reads where it is once a run, and its
// files at every start.
QTemporaryDir& SaneFolder()
{
    // Static, so that the path holds for the whole run: a second folder would not be noticed once
    // SANE has read the variable.
    static QTemporaryDir dir;
    return dir;
}

// SANE with only its test backend, set up as the lines say.
struct TSaneTest {
    // Has to be made before the scan it is meant for. Nothing is put back afterwards: the files
    // stay as they are until the next one overwrites them.
    explicit TSaneTest(const QByteArray& options, bool withBackend = true)
    {
        QTemporaryDir& dir = SaneFolder();
        WriteFile(dir.filePath("dll.conf"), withBackend ? "test\n" : "");
        // The caller's options come last, so they can name another test-picture than the common
        // one. The area of 40 x 30 mm at 50 dpi becomes 78 x 59 pixels: 40 / 25.4 * 50 is 78.7 and
        // 30 / 25.4 * 50 is 59.06, both cut to whole pixels.
        WriteFile(dir.filePath("test.conf"), "number_of_devices 1\nresolution 50\ntl_x 0\ntl_y 0\nbr_x 40\nbr_y 30\n"
                                             "test-picture \"Color pattern\"\n" + options);
    }
};

QImage Scanned()
{
    // Failures end the run through qFatal, because QVERIFY returns without a value and cannot be
    // used in a function that returns an image.
    QString error;
    const QList<tools::TScanDevice> devices = tools::ScanDevices(error);
    if (devices.size() != 1)
        qFatal("no test scanner: %s", qPrintable(error));
    const QImage page = tools::AcquirePage(devices.first().Name, error);
    if (page.isNull())
        qFatal("nothing scanned: %s", qPrintable(error));
    return page;
}

} // namespace

// The environment member points SANE at the test's folder from the suite's construction on, before
// a slot can scan, and restores the variable when the suite is destroyed.
class TPrintScanTest : public QObject {
    Q_OBJECT
    TEnvironment sane_{{"SANE_CONFIG_DIR", SaneFolder().path()}};

private slots:
    void PageLayout_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        // The expected values leave 100 free on every side. Here 800 x 600 remain, the picture
        // doubles to 800 x 400, and centring puts its top at (800 - 400) / 2 = 200.
        QTest::newRow("wide") << QSize(1000, 800) << QSize(400, 200) << QRect(100, 200, 800, 400);
        QTest::newRow("1 x 1 fills the shorter side") << QSize(1000, 800) << QSize(1, 1) << QRect(200, 100, 600, 600);
        // A space 10 wide scales the picture by 2.5, so its height of 2.5 is rounded to the even
        // 2, and the top is (1000 - 2) / 2 = 499.
        QTest::newRow("halves to even") << QSize(210, 1000) << QSize(4, 1) << QRect(100, 499, 10, 2);
        QTest::newRow("odd space truncates") << QSize(1001, 1001) << QSize(8, 8) << QRect(100, 100, 801, 801);
    }

    void PageLayout()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(tools::PrintRect(page, picture), expected);
    }

    void PrintedPageShowsThePictureScaledToFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("wide turns the page") << QSize(300, 150) << true;
        QTest::newRow("square stays upright") << QSize(40, 40) << false;
        QTest::newRow("tall") << QSize(20, 90) << false;
    }

    void PrintedPageShowsThePictureScaledToFit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, landscape);
        // The printed page can be checked only by drawing it, so without the program the row is
        // skipped rather than failed.
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("no pdftoppm");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("page.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QImage picture = Halves(size.width(), size.height());
        // The page is set to A4 with no orientation given; turning it for a wide picture is left
        // to this call, as is the document's name.
        QVERIFY(tools::PrintPicture(printer, picture));
        QCOMPARE(printer.docName(), QString("Pelk Editor Desktop"));

        constexpr int kDpi = 40;
        const QImage page = Rendered(pdf, kDpi);
        QVERIFY(!page.isNull());
        QCOMPARE(page.width() > page.height(), landscape);
        // Where the picture should be, from the printer's own measures.
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        // PrintRect counts from the corner of the printable area, but the rendered page shows the
        // whole paper, so the area's offset is added. The layout is read after printing, when the
        // page has its final orientation.
        const QRect at = tools::PrintRect(paint.size(), picture.size()).translated(paint.topLeft());
        // Turns printer pixels into rendered ones: at a printer resolution of 1200 the factor is
        // 1/30, and 300 printer pixels become 10.
        const double k = double(kDpi) / printer.resolution();
        const QRect expected(qRound(at.left() * k), qRound(at.top() * k), qRound(at.width() * k), qRound(at.height() * k));
        const QRect inked = Inked(page);
        // Two pixels of play on each edge allow for rounding to the coarse 40 dpi and for blurred
        // borders.
        for (int d : {inked.left() - expected.left(), inked.top() - expected.top(), inked.right() - expected.right(),
                      inked.bottom() - expected.bottom()})
            QVERIFY2(std::abs(d) <= 2, qPrintable(QStringLiteral("inked %1,%2 %3x%4, expected %5,%6 %7x%8")
                                                      .arg(inked.x()).arg(inked.y()).arg(inked.width()).arg(inked.height())
                                                      .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())));
        // Touching the margin on one side at least: scaled to fit.
        QVERIFY(std::abs(at.width() - (paint.width() - 200)) <= 1 || std::abs(at.height() - (paint.height() - 200)) <= 1);
        // The samples lie a quarter of the width in from either side, in the middle of the red and
        // blue halves, away from the seam and the edges.
        const QPoint centre = inked.center();
        // Near the colours: the renderer manages colour.
        const QRgb left = page.pixel(inked.left() + inked.width() / 4, centre.y());
        const QRgb right = page.pixel(inked.right() - inked.width() / 4, centre.y());
        QVERIFY(qRed(left) > 240 && qGreen(left) < 16 && qBlue(left) < 16);
        QVERIFY(qBlue(right) > 240 && qRed(right) < 16 && qGreen(right) < 16);
    }

    void ScanFramesOfEveryKind()
    {
        // Each scan has a block of its own with a fresh TSaneTest, which rewrites the
        // configuration before SANE starts again. The pictures outlive the blocks so that they can
        // be compared below.
        QImage colour, threePass, deep, lineart, colourBits;
        {
            TSaneTest sane("mode Color\ndepth 8\n");
            colour = Scanned();
        }
        {
            TSaneTest sane("mode Color\ndepth 8\nthree-pass true\n");
            // Red, green and blue arrive as separate frames here and have to be put together into
            // the same picture as the single pass gives.
            threePass = Scanned();
        }
        {
            TSaneTest sane("mode Color\ndepth 16\n");
            // Ten steps into a row the 16-bit red is 2560, whose high byte is 10: that is the
            // value expected at x = 14.
            deep = Scanned();
        }
        {
            TSaneTest sane("mode Gray\ndepth 1\ntest-picture \"Grid\"\n");
            lineart = Scanned();
        }
        {
            TSaneTest sane("mode Color\ndepth 1\n");
            colourBits = Scanned();
        }
        // 40 x 30 mm at 50 dpi.
        QCOMPARE(colour.size(), QSize(78, 59));
        QSet<QRgb> colours;
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x)
                colours.insert(colour.pixel(x, y));
        // Without this a scan of one flat colour would let the comparison with the three-pass
        // picture pass.
        QVERIFY2(colours.size() > 4, "the colour pattern has several colours");
        QCOMPARE(threePass, colour);
        // At 16 bits the pattern's red rows climb one step of 256 a pixel:
        // read in the wrong byte order they would be black.
        for (int x = 4; x < deep.width(); ++x)
            QCOMPARE(deep.pixel(x, 30), qRgb(x - 4, 0, 0));
        QSet<QRgb> blackAndWhite;
        for (int y = 0; y < lineart.height(); ++y)
            for (int x = 0; x < lineart.width(); ++x)
                blackAndWhite.insert(lineart.pixel(x, y));
        // Comparing whole sets demands both colours and rules out a grey between them.
        QCOMPARE(blackAndWhite, (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
        // A bit a channel: corners of the colour cube, and more than grey.
        QSet<QRgb> corners;
        for (int y = 0; y < colourBits.height(); ++y)
            for (int x = 0; x < colourBits.width(); ++x) {
                const QRgb c = colourBits.pixel(x, y);
                for (int v : {qRed(c), qGreen(c), qBlue(c)})
                    QVERIFY(v == 0 || v == 255);
                corners.insert(c);
            }
        QVERIFY(corners.contains(qRgb(255, 0, 0)) && corners.contains(qRgb(0, 0, 255)));
    }

    void ScanImageBringsThePageIntoTheView()
    {
        TSaneTest sane("mode Color\ndepth 8\n");
        // The test backend draws the same pattern for the same options, so a direct scan can be
        // compared pixel by pixel with the one the command brings.
        const QImage expected = Scanned();
        QTemporaryDir dir;
        // Declared before the window, so it is destroyed after it: the window is handed a pointer
        // to it.
        tools::TToolsModuleImpl module;
        auto form = MakeWindow(dir.path());
        form->Tools().SetModule(&module);
        form->Commands().Run(TCommand::Scan);
        // Run returns while the scan is still going; its result arrives as the event loop turns in
        // the wait below.
        QVERIFY(form->Tools().Busy());
        QVERIFY(QTest::qWaitFor([&] { return !form->Tools().Busy(); }, 30000));
        QCOMPARE(form->View()->Image().convertToFormat(QImage::Format_ARGB32), expected);
        // A scanned page is in no file yet, so it counts as modified, but as a new picture it
        // leaves nothing to undo.
        QVERIFY(form->Session().ImageModified());
        QVERIFY(form->Session().PictureLoaded());
        QVERIFY(!form->Session().UndoEnabled());
        QCOMPARE(form->FormatText()->text(), QString("BMP Image"));
        QVERIFY(form->ResolutionText()->text().startsWith("78x59, "));
        // A second scan asks first about the unsaved one.
        bool asked = false;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked = q.contains("Save");
            return false;
        };
        form->Commands().Run(TCommand::Scan);
        // Checked without a wait, as the question has to come within Run. The wait after it lets a
        // scan in progress end before the window and the module go.
        QVERIFY(asked);
        QVERIFY(QTest::qWaitFor([&] { return !form->Tools().Busy(); }, 30000));
    }

    void NoScannerIsSaidSo()
    {
        // An empty dll.conf names no backend, so SANE finds no device.
        TSaneTest sane("", false);
        QTemporaryDir dir;
        tools::TToolsModuleImpl module;
        auto form = MakeWindow(dir.path());
        form->Tools().SetModule(&module);
        QString warned;
        // Replaces the handler from MakeWindow, which would abort the run on the expected warning.
        form->Dialogs().Warn = [&](const QString& m) { warned = m; };
        form->Commands().Run(TCommand::Scan);
        QVERIFY(QTest::qWaitFor([&] { return !form->Tools().Busy(); }, 30000));
        QCOMPARE(warned, QString(tools::kNoScannerMessage));
        QVERIFY(!form->Session().PictureLoaded());
    }

    void PrintWaitsForAPicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(!form->Commands().Enabled(TCommand::Print));
        // Gives the session a picture without a file, which is enough to enable printing.
        form->Session().ShowUnsaved(Halves(10, 10));
        QVERIFY(form->Commands().Enabled(TCommand::Print));
    }
};

QObject* MakePrintScanTest() { return new TPrintScanTest; }

} // namespace pelk::app::test

#include "print_scan_test.moc"
