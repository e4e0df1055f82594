// The effects' own dialogs: "Convert to Palette-based", "From Custom
// Palette", "Replace Pixel", "Resize" and "Resize Canvas", each opened by
// its entry as the user opens it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/bitmap32.h"
#include "app/canvas_pop.h"
#include "app/edit_session.h"
#include "app/effects.h"
#include "app/effects_menu.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/palette_pop.h"
#include "app/preview_image.h"
#include "app/replace_pixel_pop.h"
#include "app/resize_pop.h"
#include "app/size_fields.h"
#include "operations/geometry.h"
#include "operations/palettes.h"
#include "operations/resample.h"
#include "tests/app/effects_support.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Goes through the menu's own action, so the wiring from caption to dialog is tested as well. An
// entry that can't be found ends the whole test program through qFatal, since a null action can't
// be triggered.
void Trigger(TForm1& form, const char* menu, const char* caption)
{
    QAction* entry = Entry(form.EffectsMenu().Menu(), menu, caption);
    if (!entry)
        qFatal("no entry %s / %s", menu, caption);
    entry->trigger();
}

// The expected picture, made by calling the operation directly on a copy, with no window or dialog
// in between. A difference from what the window shows then lies in the path from the menu to the
// operation.
QImage Reduced(const QImage& picture, const TPaletteColours& palette, bool dither)
{
    TQBitmap b = Bitmap32ToQBitmap(picture);
    ConvertToPalette(b, palette, dither);
    return QBitmapToBitmap32(std::move(b));
}

// Like Reduced, but for a built-in palette: index is the row in the dialog's list.
QImage Preset(const QImage& picture, bool dither, int index)
{
    TQBitmap b = Bitmap32ToQBitmap(picture);
    ConvertToPreset(b, dither, index);
    return QBitmapToBitmap32(std::move(b));
}

// A picture of a few flat colours, with one pixel half transparent.
QImage Patches()
{
    // The colour index is (x + y) % 4, so each column of four holds every colour once and each
    // colour covers 6 of the 24 pixels. The fourth colour differs from the first by 1 in each of
    // red, green and blue, which is what a threshold of 1 has to catch.
    QImage image(6, 4, QImage::Format_ARGB32);
    const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFE0101};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, colours[(x + y) % 4]);
    // (5 + 3) % 4 is 0, so this pixel was already pure red and the count of six reds stays. Only
    // its alpha changes, which shows whether matching looks at alpha.
    image.setPixel(5, 3, 0x80FF0000);
    return image;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Every test builds its own window and temporary folder, so no dialog state
// passes from one row to the next.
class TEffectDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // A palette file that gives no palette, or a cancelled file dialog:
    // the picture, its undo copy and its modified state stay as they were.
    void CustomPaletteFailuresChangeNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        // A null array and an empty one are different here: isNull() decides whether the file gets
        // written at all.
        QTest::addColumn<QByteArray>("file"); // null: the file is missing
        QTest::addColumn<bool>("changedBefore");
        QTest::newRow("cancelled") << true << QByteArray() << false;
        QTest::newRow("cancelled after an effect") << true << QByteArray() << true;
        QTest::newRow("missing file") << false << QByteArray() << false;
        QTest::newRow("no kind named") << false << QByteArray("hello\n00ff00\n") << true;
        QTest::newRow("a paint.net line that is no colour") << false << QByteArray(";paint.net\nFFxx2233\n") << false;
        QTest::newRow("a header that is no colour") << false << QByteArray("GIMP Palette\nName: Ink\n") << true;
        QTest::newRow("not a number") << false << QByteArray("JASC-PAL\n0100\n1\n2x5 0 0\n") << false;
    }
    void CustomPaletteFailuresChangeNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(QByteArray, file);
        QFETCH(bool, changedBefore);
        // Declared before the window, so it is destroyed after it: the folder still exists while
        // the window closes.
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(12, 8);
        QVERIFY(OpenPicture(*form, dir, original));
        // An effect beforehand makes the picture modified and gives it an undo copy, so the row
        // can tell "left alone" from "reset to nothing".
        if (changedBefore) {
            form->Effects().ApplyFilter(9, 0); // Rotate Left
            QVERIFY(EffectDone(*form));
        }
        const QImage before = Shown(*form);
        // Every row uses this one name, whatever kind of text it holds. For the missing file the
        // path is still returned by the dialog but leads nowhere.
        const QString path = dir.filePath("colours.gpl");
        if (!file.isNull())
            WriteFile(path, file);
        // Stands in for the file dialog, which would otherwise wait for a user. An empty string is
        // the answer of a cancelled dialog.
        form->Dialogs().ChoosePaletteFile = [&](const QStringList&, const QString&) {
            return cancel ? QString() : path;
        };
        QStringList told;
        form->Dialogs().Warn = [&](const QString& m) { told << m; };
        // Both entries run one after the other on the same picture, so a failure of the first must
        // also leave the second a clean start. Each failing file is reported once per entry, hence
        // two messages below and none for a cancel.
        for (const char* caption : {"From Custom Palette", "From Custom Palette (Floyd)"})
            Trigger(*form, "Convert to Colors", caption);
        // Checked without waiting: a failed or cancelled choice must not start an effect at all.
        QVERIFY(!form->Effects().Busy());
        const QStringList expected =
            cancel ? QStringList() : QStringList{"Invalid Palette File", "Invalid Palette File"};
        QCOMPARE(told, expected);
        QCOMPARE(Shown(*form), before);
        QCOMPARE(form->Session().ImageModified(), changedBefore);
        QCOMPARE(form->Session().UndoEnabled(), changedBefore);
        if (changedBefore) {
            // One undo has to lead back to the picture before the rotation. Had a failed
            // conversion stored its own undo copy, this would show the rotated picture instead.
            form->Session().Undo();
            QCOMPARE(Shown(*form), original);
        }
    }

    void CustomPaletteReducesThePicture_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dither");
        QTest::newRow("nearest") << "From Custom Palette" << false;
        QTest::newRow("Floyd-Steinberg") << "From Custom Palette (Floyd)" << true;
    }
    void CustomPaletteReducesThePicture()
    {
        QFETCH(QString, caption);
        QFETCH(bool, dither);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(16, 10);
        QVERIFY(OpenPicture(*form, dir, original));
        const QString path =
            WriteFile(dir.filePath("two.gpl"), "GIMP Palette\n#\n  0   0   0 000000\n255 255 255 ffffff\n");
        QStringList filters;
        QString selected;
        // Keeps what the dialog was offered, so the filters can be checked after the entry has
        // run.
        form->Dialogs().ChoosePaletteFile = [&](const QStringList& f, const QString& s) {
            filters = f;
            selected = s;
            return path;
        };
        Trigger(*form, "Convert to Colors", qPrintable(caption));
        QVERIFY(EffectDone(*form));
        QCOMPARE(filters.size(), 5);
        // The dialog opens on the combined palette filter, the second in the list, and not on "All
        // Files".
        QCOMPARE(selected, filters[1]);
        QVERIFY(selected.startsWith("All Supported Palletes ("));
        // Both cases of the extension are looked for, because file name patterns can be case
        // sensitive.
        for (const char* pattern : {"*.gpl", "*.GPL", "*.txt", "*.pal"})
            QVERIFY2(selected.contains(pattern), pattern);
        QCOMPARE(filters[0], QString("All Files (*)"));
        // The two lines of the palette file as opaque colours, black and white, in the file's
        // order.
        QCOMPARE(Shown(*form), Reduced(original, {0xFF000000, 0xFFFFFFFF}, dither));
        QVERIFY(form->Session().ImageModified());
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
    }

    void PresetPaletteDialog()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(40, 30);
        QVERIFY(OpenPicture(*form, dir, original));
        Trigger(*form, "Convert to Colors", "From Palette");
        TPalettePop* pop = form->EffectsMenu().PalettePop();
        QVERIFY(pop->isVisible());
        QCOMPARE(pop->windowTitle(), QString("Convert to Palette-based"));
        QCOMPARE(pop->List()->count(), int(PresetPalettes().size()));
        // Pins the order of the list: the row number is what is handed on as the palette's index,
        // so a moved row would apply another palette.
        QCOMPARE(pop->List()->item(26)->text(), QString("Gameboy"));
        // -1 is Qt's row for "no selection", so a first opening has no palette chosen.
        QCOMPARE(pop->Index(), -1);
        // The picture stretched to the preview, unchanged until a palette is chosen.
        const QImage stretched = original.scaled(kPalettePreviewSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QCOMPARE(pop->Preview()->Shown(), stretched);
        pop->ApplyButton()->click();
        QVERIFY(pop->isVisible()); // nothing chosen: nothing to apply
        QVERIFY(!form->Effects().Busy());

        pop->List()->setCurrentRow(1); // "2 bpp Grayscale"
        // The preview is compared at once, without waiting. It reduces the stretched picture, not
        // the full one, so the expected picture starts from the stretched one too.
        QCOMPARE(pop->Preview()->Shown(), Preset(stretched, false, 1));
        pop->DitherBox()->setChecked(true);
        QCOMPARE(pop->Preview()->Shown(), Preset(stretched, true, 1));
        pop->List()->setCurrentRow(7); // another palette starts from the picture's colours again
        QCOMPARE(pop->Preview()->Shown(), Preset(stretched, true, 7));
        pop->ApplyButton()->click();
        QVERIFY(!pop->isVisible());
        QVERIFY(EffectDone(*form));
        // Applying works on the full picture, not on the enlarged or reduced preview. Dithering
        // depends on neighbouring pixels, so the two would not agree.
        QCOMPARE(Shown(*form), Preset(original, true, 7));
        QVERIFY(form->Session().ImageModified());
        QVERIFY(form->Session().UndoEnabled());

        // The choice stays for the next time; "CANCEL" changes nothing.
        form->Session().Undo();
        Trigger(*form, "Convert to Colors", "From Palette");
        // The same dialog object is used for each opening, which is why the pointer fetched
        // earlier still serves and the choice is still there.
        QCOMPARE(pop->Index(), 7);
        QVERIFY(pop->Dither());
        pop->reject();
        QVERIFY(!form->Effects().Busy());
        QCOMPARE(Shown(*form), original);
    }

    void ReplacePixel_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("replaced"); // pixels, of 24
        // Six pixels are pure red, the half transparent one among them, so matching ignores alpha.
        QTest::newRow("exact matches only") << 0 << 6;
        // The six pixels of 0xFE0101 are 1 away from red in each channel and now match too: 6 + 6
        // = 12.
        QTest::newRow("near colours too") << 1 << 12;
        // No two channel values are more than 255 apart, so nothing is left out.
        QTest::newRow("everything") << 255 << 24;
    }
    void ReplacePixel()
    {
        QFETCH(int, threshold);
        QFETCH(int, replaced);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Patches();
        QVERIFY(OpenPicture(*form, dir, original));
        form->Commands().Run(TCommand::ReplacePixel);
        TReplacePop* pop = form->EffectsMenu().ReplacePop();
        QVERIFY(pop->isVisible());
        QCOMPARE(pop->FindField()->text(), QString("#000000"));
        QCOMPARE(pop->ReplaceField()->text(), QString("255, 255, 255"));
        QCOMPARE(pop->ThresholdField()->value(), 0);
        pop->FindField()->setText("#ff0000");
        // The fields take more than one notation: hexadecimal above, decimal in brackets here. 200
        // is 0xC8, the blue of the pixel expected below.
        pop->ReplaceField()->setText("(0, 0, 200)");
        pop->ThresholdField()->setValue(threshold);
        pop->Ok()->click();
        QVERIFY(EffectDone(*form));
        const QImage shown = Shown(*form);
        // The replacement colour doesn't occur in the picture, so every replaced pixel differs
        // from the original and the count misses none.
        int count = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                if (shown.pixel(x, y) != original.pixel(x, y)) {
                    // The replacement colour as asked for, and seen: opaque,
                    // also where the pixel was half transparent.
                    QCOMPARE(shown.pixel(x, y), 0xFF0000C8u);
                    ++count;
                }
        QCOMPARE(count, replaced);
        QVERIFY(form->Session().ImageModified());
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
        // The fields keep what was typed.
        form->Commands().Run(TCommand::ReplacePixel);
        QCOMPARE(pop->FindField()->text(), QString("#ff0000"));
        QCOMPARE(pop->ThresholdField()->value(), threshold);
        pop->reject();
    }

    // "Keep Aspect Ratio": the other field follows the one typed in, which
    // keeps what was typed.
    void ResizeKeepsTheAspect_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("editWidth");
        QTest::addColumn<int>("typed");
        QTest::addColumn<QSize>("fields");
        // 50 * 100 / 200 = 25.
        QTest::newRow("width in pixels") << QSize(200, 100) << false << true << 50 << QSize(50, 25);
        QTest::newRow("height in pixels") << QSize(200, 100) << false << false << 30 << QSize(60, 30);
        // 100 * 101 / 200 = 50.5, which goes to the even neighbour 50, not up to 51.
        QTest::newRow("a half to even") << QSize(200, 101) << false << true << 100 << QSize(100, 50);
        // In percent both fields carry the same number, whatever the picture's shape.
        QTest::newRow("in percent") << QSize(200, 100) << true << true << 37 << QSize(37, 37);
        // 500 * 3 / 1000 = 1.5, rounded to 2. If the height then drove the width in turn, 2 * 1000
        // / 3 would turn the typed 500 into 667.
        QTest::newRow("a typed width stays") << QSize(1000, 3) << false << true << 500 << QSize(500, 2);
        // A width of 0 gives no usable ratio, so the height keeps its value.
        QTest::newRow("a width of 0") << QSize(200, 100) << false << true << 0 << QSize(0, 100);
    }
    void ResizeKeepsTheAspect()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, percent);
        QFETCH(bool, editWidth);
        QFETCH(int, typed);
        QFETCH(QSize, fields);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // No effect is run in this test, so the picture goes straight into the view without a
        // file, and the session is told separately that one is loaded.
        form->View()->SetImage(Ramp(picture.width(), picture.height()));
        form->Session().SetPictureLoaded(true);
        Trigger(*form, "Resize", "Resize Image");
        TResizePop* pop = form->EffectsMenu().ResizePop();
        QVERIFY(pop->isVisible());
        QCOMPARE(pop->Fields()->PixelSize(), picture);
        pop->KeepAspectRatio()->setChecked(true);
        // The unit is set before the number, because a number typed first would be read in the old
        // unit.
        pop->Fields()->UnitChoice()->setCurrentText(percent ? "%" : "px");
        (editWidth ? pop->Fields()->Width() : pop->Fields()->Height())->setValue(typed);
        QCOMPARE(QSize(pop->Fields()->Width()->value(), pop->Fields()->Height()->value()), fields);
        pop->reject();
        // Unticked, the fields are apart.
        Trigger(*form, "Resize", "Resize Image");
        pop->KeepAspectRatio()->setChecked(false);
        // The unit is remembered between openings, so after a percent row it has to be set back
        // before pixels are typed.
        pop->Fields()->UnitChoice()->setCurrentText("px");
        pop->Fields()->Width()->setValue(7);
        // The reopened dialog starts from the picture's size again, so an untouched height is the
        // picture's own.
        QCOMPARE(pop->Fields()->Height()->value(), picture.height());
        pop->reject();
    }

    // Every kernel of the list reaches the resampler by its name.
    void ResizeWithEveryKernel()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(21, 13);
        QVERIFY(OpenPicture(*form, dir, original));
        Trigger(*form, "Resize", "Resize Image");
        TResizePop* pop = form->EffectsMenu().ResizePop();
        QCOMPARE(pop->MethodChoice()->currentText(), QString("Lanczos"));
        QStringList names;
        for (const std::string& n : KernelNames())
            names << QString::fromStdString(n);
        QStringList listed;
        for (int i = 0; i < pop->MethodChoice()->count(); ++i)
            listed << pop->MethodChoice()->itemText(i);
        // Compares the order as well as the names.
        QCOMPARE(listed, names);
        pop->reject();
        for (const QString& name : names) {
            Trigger(*form, "Resize", "Resize Image");
            pop->MethodChoice()->setCurrentText(name);
            pop->Fields()->Width()->setValue(34);
            // Width grows from 21 to 34 while height shrinks from 13 to 9, so each kernel is tried
            // both ways in one run. This relies on the aspect box being unticked, as typing the
            // height would otherwise move the width.
            pop->Fields()->Height()->setValue(9);
            pop->Ok()->click();
            QVERIFY(EffectDone(*form));
            // Made afresh for each kernel, since ResizeImage changes the bitmap it is given.
            TQBitmap expected = Bitmap32ToQBitmap(original);
            ResizeImage(expected, 34, name.toStdString(), 9);
            // The kernel's name is the failure message, as the loop has no data row to tell which
            // one went wrong.
            QVERIFY2(Shown(*form) == QBitmapToBitmap32(std::move(expected)), qPrintable(name));
            // Without this the next kernel would start from the 34 x 9 result instead of the
            // original.
            form->Session().Undo();
        }
        // The kernel chosen last is kept.
        Trigger(*form, "Resize", "Resize Image");
        QCOMPARE(pop->MethodChoice()->currentText(), names.last());
        pop->reject();
    }

    // In percent: 50 % of 101 is 50 (halves to even). The unit stays for
    // the next opening, whose fields then say 100 %.
    void ResizeInPercent()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(OpenPicture(*form, dir, Ramp(101, 101)));
        Trigger(*form, "Resize", "Resize Image");
        TResizePop* pop = form->EffectsMenu().ResizePop();
        pop->Fields()->UnitChoice()->setCurrentText("%");
        // Changing the unit converts the fields: the full width of 101 pixels reads as 100 %.
        QCOMPARE(pop->Fields()->Width()->value(), 100);
        pop->Fields()->Width()->setValue(50);
        pop->Fields()->Height()->setValue(50);
        QCOMPARE(pop->PixelSize(), QSize(50, 50));
        pop->Ok()->click();
        QVERIFY(EffectDone(*form));
        QCOMPARE(Shown(*form).size(), QSize(50, 50));
        Trigger(*form, "Resize", "Resize Image");
        QCOMPARE(pop->Fields()->UnitChoice()->currentText(), QString("%"));
        QCOMPARE(pop->Fields()->Width()->value(), 100);
        // Percentages now count from the resized picture, so 100 % is 50 pixels and no longer 101.
        QCOMPARE(pop->PixelSize(), QSize(50, 50));
        pop->Fields()->UnitChoice()->setCurrentText("px");
        QCOMPARE(pop->Fields()->Width()->value(), 50);
        pop->reject();
    }

    // A 2 x 2 picture on a 4 x 4 canvas by each square of the grid; the
    // rest of the canvas is opaque white.
    void CanvasAnchors_data()
    {
        QTest::addColumn<QString>("anchor");
        // Where the picture's top left corner lands on the canvas. Two columns and two rows are
        // free, so the offset is 0, 1 or 2 each way: the centre is (1, 1) and the bottom right (2,
        // 2).
        QTest::addColumn<QPoint>("at");
        const struct {
            const char* Anchor;
            QPoint At;
        } rows[] = {{"TL", {0, 0}}, {"T", {1, 0}}, {"TR", {2, 0}}, {"L", {0, 1}}, {"C", {1, 1}},
                    {"R", {2, 1}},  {"BL", {0, 2}}, {"B", {1, 2}}, {"BR", {2, 2}}};
        for (const auto& r : rows)
            QTest::newRow(r.Anchor) << r.Anchor << r.At;
    }
    void CanvasAnchors()
    {
        QFETCH(QString, anchor);
        QFETCH(QPoint, at);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(2, 2);
        QVERIFY(OpenPicture(*form, dir, original));
        Trigger(*form, "Resize", "Resize Canvas");
        TResizeCanvasPop* pop = form->EffectsMenu().CanvasPop();
        QVERIFY(pop->isVisible());
        QCOMPARE(pop->Anchor(), QString("C"));
        QCOMPARE(pop->PixelSize(), QSize(2, 2));
        QCOMPARE(int(pop->Squares().size()), 9);
        // The squares are found by object name, not by position, so the test doesn't depend on
        // their order.
        for (QPushButton* square : pop->Squares())
            if (square->objectName() == anchor)
                square->click();
        QCOMPARE(pop->Anchor(), anchor);
        pop->Fields()->Width()->setValue(4);
        pop->Fields()->Height()->setValue(4);
        pop->Ok()->click();
        QVERIFY(EffectDone(*form));
        const QImage shown = Shown(*form);
        QCOMPARE(shown.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Canvas coordinates turned into picture coordinates. For "TR", canvas (3, 1)
                // becomes (1, 1) and must show that picture pixel, while (1, 0) becomes (-1, 0)
                // and must be white.
                const QPoint p = QPoint(x, y) - at;
                const bool inside = p.x() >= 0 && p.x() < 2 && p.y() >= 0 && p.y() < 2;
                // Ramp has partly transparent pixels, so this also shows that the picture is
                // copied with its alpha and not blended onto the white.
                QCOMPARE(shown.pixel(x, y), inside ? original.pixel(p) : 0xFFFFFFFFu);
            }
        // Every opening starts at the centre again.
        Trigger(*form, "Resize", "Resize Canvas");
        QCOMPARE(pop->Anchor(), QString("C"));
        // The resize was not undone, so the fields open with the new canvas size.
        QCOMPARE(pop->PixelSize(), QSize(4, 4));
        pop->reject();
    }
};

// The class is local to this source file, so the suite is handed out as a plain QObject. It has no
// parent, and the caller takes it over.
QObject* MakeEffectDialogsTest() { return new TEffectDialogsTest; }

} // namespace pelk::app::test

#include "effect_dialogs_test.moc"
