// Changing the shown picture and what surrounds it: the single undo copy,
// the clipboard, the crop frame, the colour information, counting colours
// and saving under a new name.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "app/bitmap32.h"
#include "app/chrome.h"
#include "app/colour_panel.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/image_view.h"
#include "app/save_filter.h"
#include "formats/codec_png.h"
#include "formats/open_chain.h"
#include "formats/save_as.h"
#include "formats/save_list.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Every pixel different: red grows to the right, green downwards.
QImage Ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 4 % 256, y * 4 % 256, (x + y) % 256, 255));
    return image;
}

// Opens the picture through the window, as a PNG file in `dir`.
void Open(TForm1& form, const QTemporaryDir& dir, const QImage& image, const QString& name = "shown.png")
{
    std::vector<uint8_t> bytes;
    QVERIFY(EncodePNG(Bitmap32ToQBitmap(image), 6, bytes));
    const QString path = WriteFile(dir.filePath(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                     qsizetype(bytes.size())));
    QVERIFY(Opened(form, path));
    form.Modes().AdjustZoom();
}

QImage Shown(const TForm1& form) { return form.View()->Image().convertToFormat(QImage::Format_ARGB32); }

// The frame set to a size through "Resize Selector", as a Ctrl+click does.
void SizeFrame(TForm1& form, QSize size)
{
    form.Dialogs().AskSelectorSize = [size] { return std::optional(size); };
    QWidget* viewport = form.View()->viewport();
    const QPointF inside = form.View()->ToView(form.View()->Selector().center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, inside.toPoint());
}

// Through the opening chain, as the viewer opens it.
QImage ReadBack(const QString& path)
{
    TOpenResult r = OpenImageFile(path.toStdString());
    return r.Ok ? QBitmapToBitmap32(std::move(r.Image)) : QImage();
}

} // namespace

class TEditTest : public QObject {
    Q_OBJECT
private slots:
    void OneLevelOfUndo()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(64, 48);
        Open(*form, dir, original);
        QVERIFY(!form->Session().UndoEnabled());
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier); // nothing to undo: nothing happens
        QCOMPARE(Shown(*form), original);

        // Two changes in a row; undo returns to the state after the first.
        form->Session().ShowSelector();
        SizeFrame(*form, {20, 10});
        form->Session().CropSelection();
        const QImage first = Shown(*form);
        QCOMPARE(first.size(), QSize(20, 10));
        form->Session().ShowSelector();
        SizeFrame(*form, {5, 5});
        form->Session().CropSelection();
        QCOMPARE(Shown(*form).size(), QSize(5, 5));
        QVERIFY(form->Session().UndoEnabled());
        QCOMPARE(form->Picture("Undo")->cursor().shape(), Qt::PointingHandCursor);

        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Shown(*form), first);
        QCOMPARE(form->ResolutionText()->text(), QString("20x10, 100%"));
        QVERIFY(!form->Session().UndoEnabled());
        QCOMPARE(form->Picture("Undo")->cursor().shape(), Qt::ForbiddenCursor);
        emit form->Picture("Undo")->Clicked(); // the disabled picture's command does nothing more
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Shown(*form), first);
        // What the view draws is the picture undone to, not the one before.
        const QImage drawn = form->View()->viewport()->grab().toImage();
        const QPoint corner = form->View()->ToView({0, 0}).toPoint();
        QCOMPARE(drawn.pixel(corner + QPoint(3, 2)) | 0xFF000000, first.pixel(3, 2));

        // Opening another file discards the undo copy.
        form->Session().ShowSelector();
        SizeFrame(*form, {4, 4});
        form->Session().CropSelection();
        QVERIFY(form->Session().UndoEnabled());
        Open(*form, dir, original, "other.png");
        QVERIFY(!form->Session().UndoEnabled());
    }

    void PasteIntoAnEmptyWindow()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QImage clip = Ramp(7, 5);
        clip.setPixel(1, 1, qRgba(10, 20, 30, 0x40)); // alpha survives the clipboard
        QApplication::clipboard()->setImage(clip);
        QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Shown(*form), clip);
        QCOMPARE(form->FormatText()->text(), QString("BMP Image"));
        QCOMPARE(form->StatusText()->text(), QString());
        QCOMPARE(form->ResolutionText()->text(), QString("7x5, 100%"));
        QVERIFY(form->Session().ImageModified());
        QVERIFY(form->Session().PictureLoaded());
        QVERIFY(!form->Session().UndoEnabled()); // there was no picture to keep
        // Without a file name there is nothing to delete.
        form->Stepping().DeleteFileNow(true);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), clip);

        // Copying puts the shown picture on the clipboard as it is.
        QApplication::clipboard()->clear();
        QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32), clip);

        // Pasting over a picture keeps it for undo; an empty clipboard
        // changes nothing but that.
        QApplication::clipboard()->setImage(Ramp(3, 3));
        form->Session().PasteFromClipboard();
        QCOMPARE(form->ResolutionText()->text(), QString("3x3, 100%"));
        QApplication::clipboard()->setText("no picture");
        form->Session().PasteFromClipboard();
        QCOMPARE(Shown(*form), Ramp(3, 3));
        form->Session().Undo();
        QCOMPARE(Shown(*form), Ramp(3, 3));
    }

    void CopyWithoutPictureDoesNothing()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QApplication::clipboard()->setText("kept");
        form->Session().CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QString("kept"));
    }

    void CropKeepsTheFramedPart()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(64, 48);
        Open(*form, dir, original);
        // Before the frame was ever shown nothing is chosen: no empty picture.
        QTest::keyClick(form.get(), Qt::Key_X, Qt::ShiftModifier);
        QCOMPARE(Shown(*form), original);
        QVERIFY(!form->Session().UndoEnabled());

        // 30 screen pixels at 100 %, from the view's middle less 15: the view is
        // 1000 x 600 and the picture is centred at (468, 276).
        emit form->Picture("Show Selector")->Pressed();
        QVERIFY(form->View()->SelectorVisible());
        QCOMPARE(form->View()->Selector(), QRectF(17, 9, 30, 30));
        emit form->Picture("Show Selector")->Pressed(); // already shown: stays
        QCOMPARE(form->View()->Selector(), QRectF(17, 9, 30, 30));

        // Dragging the inside moves it, the bottom right corner resizes it.
        QWidget* viewport = form->View()->viewport();
        const QPoint inside = form->View()->ToView({30, 20}).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, inside);
        QTest::mouseMove(viewport, inside + QPoint(-7, 4));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, inside + QPoint(-7, 4));
        QCOMPARE(form->View()->Selector(), QRectF(10, 13, 30, 30));
        const QPoint corner = form->View()->ToView({40, 43}).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
        QTest::mouseMove(viewport, corner + QPoint(-18, -21));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, corner + QPoint(-18, -21));
        QCOMPARE(form->View()->Selector(), QRectF(10, 13, 12, 9));

        // Ctrl+click gives the size by numbers, from the rounded corner.
        SizeFrame(*form, {25, 15});
        QCOMPARE(form->View()->Selector(), QRectF(10, 13, 25, 15));
        QTest::keyClick(form.get(), Qt::Key_X, Qt::ShiftModifier);
        QCOMPARE(Shown(*form), original.copy(10, 13, 25, 15));
        QCOMPARE(form->ResolutionText()->text(), QString("25x15, 100%"));
        QVERIFY(!form->View()->SelectorVisible());
        QVERIFY(form->Session().UndoEnabled());
        QVERIFY(!form->Session().ImageModified()); // a crop leaves no unsaved change of its own

        // The hidden frame keeps its place. Asked for partly beyond the
        // picture (25 x 15 now), it is moved back inside.
        form->View()->ShowSelector(QRectF(20, 10, 10, 10));
        QCOMPARE(form->View()->Selector(), QRectF(15, 5, 10, 10));
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->View()->SelectorVisible());
        form->Session().CropSelection();
        QCOMPARE(Shown(*form), original.copy(25, 18, 10, 10));
    }

    void FrameStaysInsideThePicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(64, 48);
        Open(*form, dir, original);
        TImageView* view = form->View();
        emit form->Picture("Show Selector")->Pressed();
        view->ShowSelector(QRectF(50, 40, 5, 5));
        // "Resize Selector" keeps the size asked for and moves the frame in;
        // a size beyond the picture's becomes the picture's.
        SizeFrame(*form, {25, 15});
        QCOMPARE(view->Selector(), QRectF(39, 33, 25, 15));
        SizeFrame(*form, {100, 100});
        QCOMPARE(view->Selector(), QRectF(0, 0, 64, 48));

        // A corner dragged past the edge stops at it; the frame dragged past
        // it stops there whole.
        view->ShowSelector(QRectF(10, 10, 20, 20));
        QWidget* viewport = view->viewport();
        const QPoint corner = view->ToView({30, 30}).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
        QTest::mouseMove(viewport, view->ToView({90, 70}).toPoint());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, view->ToView({90, 70}).toPoint());
        QCOMPARE(view->Selector(), QRectF(10, 10, 54, 38));
        view->ShowSelector(QRectF(10, 10, 20, 20));
        const QPoint inside = view->ToView({20, 20}).toPoint();
        QTest::mousePress(viewport, Qt::LeftButton, {}, inside);
        QTest::mouseMove(viewport, inside + QPoint(-300, 200));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, inside + QPoint(-300, 200));
        QCOMPARE(view->Selector(), QRectF(0, 28, 20, 20));

        // Whatever the frame, the crop is all picture.
        form->Session().CropSelection();
        QCOMPARE(Shown(*form), original.copy(0, 28, 20, 20));

        // A picture smaller than the first frame gets a frame of its own size.
        Open(*form, dir, Ramp(5, 4), "tiny.png");
        emit form->Picture("Show Selector")->Pressed();
        QCOMPARE(view->Selector(), QRectF(0, 0, 5, 4));
    }

    void FrameRoundsToWholePixels()
    {
        QCOMPARE(CropRect(QRectF(QPointF(2.5, 3.5), QPointF(12.4, 8.6))), QRect(2, 4, 10, 5));
        QCOMPARE(CropRect(QRectF(1.5, 0.5, 2.5, 3.5)), QRect(2, 0, 2, 4));
        // A corner stops one pixel short of the opposite one.
        QCOMPARE(Dragged(QRectF(10, 10, 5, 5), TGrab::TopLeft, {}, {40, 3.4}, {100, 100}), QRectF(14, 3, 1, 12));
        QCOMPARE(GrabAt(QRectF(100, 100, 50, 40), {104, 96}), TGrab::TopLeft);
        QCOMPARE(GrabAt(QRectF(100, 100, 50, 40), {148, 141}), TGrab::BottomRight);
        QCOMPARE(GrabAt(QRectF(100, 100, 50, 40), {120, 120}), TGrab::Move);
        QCOMPARE(GrabAt(QRectF(100, 100, 50, 40), {120, 160}), TGrab::None);
    }

    void ColourInformationFollowsThePointer()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QImage picture = Ramp(64, 48);
        picture.setPixel(10, 20, qRgb(255, 128, 0));
        Open(*form, dir, picture);
        TColourPanel* panel = form->ColourPanel();
        QVERIFY(panel->isHidden());
        form->Commands().Run(TCommand::ColorInformation);
        QVERIFY(form->Commands().Checked(TCommand::ColorInformation));
        QVERIFY(!panel->isHidden());
        QCOMPARE(panel->size(), QSize(153, 100));
        QCOMPARE(panel->Text(3), QString("(Press F4 to freeze)"));

        const QPoint at = form->View()->ToView({10.2, 20.2}).toPoint();
        QTest::mouseMove(form->View()->viewport(), at);
        QTRY_COMPARE(panel->Text(0), QString("X: 10, Y: 20"));
        QCOMPARE(panel->Text(1), QString("RGB: 255, 128, 0"));
        QCOMPARE(panel->Text(2), QString("HTML: #FF8000"));
        QCOMPARE(panel->pos(), at + QPoint(20, form->View()->y() + 20));
        QCOMPARE(ColourTexts(0, 0, qRgb(1, 2, 171)).Html, QString("HTML: #0102AB"));

        emit panel->CopyRgb()->Clicked();
        QCOMPARE(QApplication::clipboard()->text(), QString("255, 128, 0"));
        emit panel->CopyHtml()->Clicked();
        QCOMPARE(QApplication::clipboard()->text(), QString("#FF8000"));

        // Frozen, the panel keeps its texts and place.
        QTest::keyClick(form.get(), Qt::Key_F4);
        form->View()->MouseMoved(form->View()->ToView({3.2, 4.2}).toPoint());
        QCOMPARE(panel->Text(0), QString("X: 10, Y: 20"));
        QCOMPARE(panel->pos(), at + QPoint(20, form->View()->y() + 20));
        QTest::keyClick(form.get(), Qt::Key_F4);
        form->View()->MouseMoved(form->View()->ToView({3.2, 4.2}).toPoint());
        QCOMPARE(panel->Text(0), QString("X: 3, Y: 4"));

        // Outside the picture, in the view's margin, the panel hides.
        form->View()->MouseMoved(form->View()->ToView({-0.8, 10}).toPoint());
        QVERIFY(panel->isHidden());
        form->View()->MouseMoved(form->View()->ToView({63.2, 47.2}).toPoint());
        QVERIFY(!panel->isHidden());
        form->View()->MouseMoved(form->View()->ToView({64.2, 47.2}).toPoint());
        QVERIFY(panel->isHidden());

        // The close picture unticks it.
        form->View()->MouseMoved(at);
        emit panel->Close()->Clicked();
        QVERIFY(!form->Commands().Checked(TCommand::ColorInformation));
        QVERIFY(panel->isHidden());
        form->View()->MouseMoved(at);
        QVERIFY(panel->isHidden());
    }

    void MinimalistModeShowsTheTitleBarAtTheTop()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QWidget* titleBar = form->Picture("Menu")->parentWidget();
        form->Modes().ToggleMinimalist();
        QVERIFY(titleBar->isHidden());
        form->View()->MouseMoved({300, 47});
        QVERIFY(!titleBar->isHidden());
        form->View()->MouseMoved({300, 20});
        QVERIFY(!titleBar->isHidden());
        form->View()->MouseMoved({300, 48});
        QVERIFY(titleBar->isHidden());
    }

    void CountsTheColoursUsed()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        form->Session().CountColorsClick(); // no picture: no message
        QString told;
        form->Dialogs().Inform = [&](const QString& m) { told = m; };
        QImage few(4, 2, QImage::Format_ARGB32);
        few.fill(qRgb(255, 255, 255));
        few.setPixel(0, 0, qRgba(255, 0, 0, 255));
        few.setPixel(1, 0, qRgba(255, 0, 0, 0)); // alpha does not count
        few.setPixel(2, 0, qRgb(0, 255, 0));
        few.setPixel(3, 0, qRgb(0, 0, 255));
        Open(*form, dir, few);
        form->Session().CountColorsClick();
        QCOMPARE(told, QString("Number of colors: 4"));
        // 64 reds times 48 greens.
        QVERIFY(Opened(*form, WriteFile(dir.filePath("ramp.png"), PngBytes(64, 48))));
        form->Session().CountColorsClick();
        QCOMPARE(told, QString("Number of colors: 3072"));
    }

    void TheSaveDialogListsEveryFormat()
    {
        const QStringList filters = SaveDialogFilters();
        QCOMPARE(filters.size(), int(SaveDialogEntries().size()));
        QCOMPARE(filters.first(), QString("BMP - Windows Bitmap (*.bmp)"));
        QCOMPARE(filters[6], QString("PBM - Portable Bitmmap (*.pbm)"));
        QVERIFY(filters.contains("KOA - Koala Painter (*.koa)"));
        QCOMPARE(FilterExtension("PSC - PaintShop (compressed) (*.psc)"), QString("psc"));
        QCOMPARE(FilterExtension("2B  - Hi Bitmap (*.2B)"), QString("2B"));
    }

    void SavingRoutesByExtension()
    {
        QCOMPARE(QString::fromStdString(SaveKey("/x/clip.koa.prg")), QString("KOA.PRG"));
        QCOMPARE(QString::fromStdString(SaveKey("/x/CLIP.KOA.PRG")), QString("KOA.PRG"));
        QCOMPARE(QString::fromStdString(SaveKey("/x/clip.prg")), QString("PRG"));
        QCOMPARE(QString::fromStdString(SaveKey("/x/clip.tga")), QString("TGA"));

        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        form->Dialogs().ChooseFileToSave = [](const QStringList&, const QString&) -> QString { qFatal("no picture, no dialog"); };
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);

        const QImage picture = Ramp(16, 8);
        Open(*form, dir, picture);
        const QString shown = form->Session().CurrentFile();
        struct TCase {
            const char* Name;
            QByteArray Magic;
        };
        const TCase cases[] = {
            {"out.GIF", "GIF8"},            // the extension is compared in lower case
            {"out.png", "\x89PNG"},
            {"out.bmp", "BM"},
            {"out.jpg", "\xFF\xD8\xFF"},
            {"out.pgm", "P5"},              // the write dispatcher
        };
        for (const TCase& c : cases) {
            const QString path = dir.filePath(c.Name);
            QStringList offered;
            form->Dialogs().ChooseFileToSave = [&](const QStringList& filters, const QString&) {
                offered = filters;
                return path;
            };
            form->Session().SetImageModified(true);
            form->Session().SaveUndo(picture);
            QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(offered, SaveDialogFilters());
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), c.Name);
            QVERIFY2(f.read(c.Magic.size()) == c.Magic, c.Name);
            QVERIFY(!form->Session().ImageModified());
            QVERIFY(!form->Session().UndoEnabled());
            QCOMPARE(form->Session().CurrentFile(), shown); // saving a copy changes neither
            QCOMPARE(form->StatusText()->text(), QString("shown.png"));
        }
        QCOMPARE(ReadBack(dir.filePath("out.png")), picture);
        QCOMPARE(ReadBack(dir.filePath("out.bmp")), picture);
        const QImage grey = ReadBack(dir.filePath("out.pgm"));
        QCOMPARE(grey.size(), picture.size());
        QCOMPARE(qRed(grey.pixel(5, 3)), qGreen(grey.pixel(5, 3)));
    }

    void AFailedSaveKeepsTheChanges()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage picture = Ramp(16, 8);
        Open(*form, dir, picture);
        QString error;
        form->Dialogs().ShowError = [&](const QString& m) { error = m; };
        const char* const names[] = {"missing/out.png", "out.tga"};
        for (const char* name : names) {
            form->Dialogs().ChooseFileToSave = [&](const QStringList&, const QString&) { return dir.filePath(name); };
            form->Session().SetImageModified(true);
            form->Session().SaveUndo(picture);
            error.clear();
            form->Session().Image4Click();
            QVERIFY2(!error.isEmpty(), name);
            QVERIFY(form->Session().ImageModified());
            QVERIFY(form->Session().UndoEnabled());
            QVERIFY(!QFile::exists(dir.filePath(name)));
        }
        QCOMPARE(error, QString("Failed to save \"out.tga\": unsupported output format"));
        // Cancelling saves nothing and changes nothing.
        form->Dialogs().ChooseFileToSave = [](const QStringList&, const QString&) { return QString(); };
        form->Session().Image4Click();
        QVERIFY(form->Session().ImageModified());
        QVERIFY(form->Session().UndoEnabled());
    }
};

QObject* MakeEditTest() { return new TEditTest; }

} // namespace pelk::app::test

#include "edit_test.moc"
