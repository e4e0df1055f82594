// The dispatch of the effects: every entry of the effects menu reaching its
// row's operation with undo and the modified flag, the codes that select
// nothing, results too large to make, one effect at a time, results of a
// picture that changed meanwhile, the outside converter's effects, and the
// menus as views of the rows.
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/effects.h"
#include "app/effects_menu.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/value_pop.h"
#include "operations/colour_adjust.h"
#include "operations/random.h"
#include "tests/app/effects_support.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

QAction* FiltersEntry(TForm1& form)
{
    for (QAction* a : form.MainMenu()->actions())
        if (a->text() == QLatin1String("Filters"))
            return a;
    return nullptr;
}

// The main menu decides its entries' states as it opens.
void RefreshMainMenu(TForm1& form) { emit form.MainMenu()->aboutToShow(); }

// An outside converter standing in for ImageMagick's: it writes its
// arguments, one a line, and the first two bytes of its input to args.txt
// beside it, then `output` (a shell command, "$last" the last argument).
void FakeConverter(TForm1& form, const QTemporaryDir& tools, const QString& output)
{
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "log=\"$(dirname \"$0\")/args.txt\"\n"
                                          ": > \"$log\"\n"
                                          "for a; do printf '%s\\n' \"$a\" >> \"$log\"; last=$a; done\n"
                                          "head -c 2 \"$1\" >> \"$log\"; echo >> \"$log\"\n") +
                           output + "\n";
    const QString path = WriteFile(tools.filePath("convert"), script.toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    TToolOptions options;
    options.ToolsFolder = tools.path().toStdString();
    options.SearchPath.clear();
    form.Effects().SetConverterOptions(options);
}

QStringList Lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The menus' entries as (top entry, captions under it).
using TMenuShape = std::vector<std::pair<QString, QStringList>>;

TMenuShape RowsShape()
{
    TMenuShape shape;
    for (const TOperationRow& row : OperationRows()) {
        if (shape.empty() || shape.back().first != row.Menu || !*row.Caption)
            shape.push_back({row.Menu, {}});
        if (*row.Caption)
            shape.back().second << row.Caption;
    }
    return shape;
}

TMenuShape MenuShape(QMenu* menu)
{
    TMenuShape shape;
    for (QAction* top : menu->actions()) {
        shape.push_back({top->text(), {}});
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                shape.back().second << a->text();
    }
    return shape;
}

} // namespace

class TEffectsTest : public QObject {
    Q_OBJECT
private slots:
    // Through the popup's entries: a fixed entry runs at once, an entry
    // with an amount through the value dialog's OK at its default.
    void EachEntryReachesItsRowsOperation()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(13, 7);
        QVERIFY(OpenPicture(*form, dir, original));
        QMenu* menu = form->EffectsMenu().Menu();
        int tried = 0;
        for (const TOperationRow& row : OperationRows()) {
            if (row.Kind != TEntryKind::Fixed && row.Kind != TEntryKind::Valued)
                continue;
            const QString what = QStringLiteral("%1 / %2").arg(row.Menu, row.Caption);
            QAction* entry = Entry(menu, row.Menu, row.Caption);
            QVERIFY2(entry && entry->isEnabled(), qPrintable(what));
            SeedRandom(12);
            entry->trigger();
            const int value = row.Kind == TEntryKind::Valued ? row.Dialog.Default : row.Value;
            if (row.Kind == TEntryKind::Valued) {
                TValuePop* pop = form->EffectsMenu().ValuePop();
                QVERIFY2(pop->isVisible() && pop->PendingCode() == row.Code, qPrintable(what));
                QCOMPARE(pop->Amount()->value(), value);
                // The preview drew numbers too; the picture's start anew.
                SeedRandom(12);
                pop->Ok()->click();
                QVERIFY(!pop->isVisible());
            }
            QVERIFY(EffectDone(*form));
            SeedRandom(12);
            QVERIFY2(Shown(*form) == RunRow(original, row.Run, {value, "", 0}), qPrintable(what));
            QVERIFY(form->Session().ImageModified());
            QVERIFY(form->Session().UndoEnabled());
            QCOMPARE(form->ResolutionText()->text(),
                     QStringLiteral("%1x%2, 100%").arg(Shown(*form).width()).arg(Shown(*form).height()));
            // Undo gives back the picture exactly.
            form->Session().Undo();
            QVERIFY2(Shown(*form) == original, qPrintable(what));
            ++tried;
        }
        QVERIFY(tried > 100);
    }

    void CodesThatSelectNothingStillCountAsAChange_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("bitmapPath");
        QTest::newRow("39") << 39 << false;
        QTest::newRow("41") << 41 << false;
        QTest::newRow("beyond 108") << 109 << false;
        QTest::newRow("below -8") << -9 << true;
        QTest::newRow("a bitmap code on the pixel path") << -3 << false;
        QTest::newRow("a pixel code on the bitmap path") << 7 << true;
    }
    void CodesThatSelectNothingStillCountAsAChange()
    {
        QFETCH(int, code);
        QFETCH(bool, bitmapPath);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(9, 5);
        QVERIFY(OpenPicture(*form, dir, original));
        QVERIFY(!form->Session().ImageModified());
        QVERIFY(!form->Session().UndoEnabled());
        if (bitmapPath)
            form->Effects().ApplyFilter32(code, 20);
        else
            form->Effects().ApplyFilter(code, 20);
        QVERIFY(EffectDone(*form));
        QCOMPARE(Shown(*form), original);
        QVERIFY(form->Session().UndoEnabled());
        QVERIFY(form->Session().ImageModified());
    }

    // A scaler whose result would pass the pixel cap: the picture and the
    // undo copy stay, and the user is told.
    void AResultTooLargeChangesNothing()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(4097, 4096);
        form->View()->SetImage(original);
        form->Session().SetPictureLoaded(true);
        form->Effects().ApplyFilter(7, 0); // Invert Colors: now there is an undo copy
        QVERIFY(EffectDone(*form));
        const QImage inverted = Shown(*form);
        QString told;
        form->Dialogs().ShowError = [&](const QString& m) { told = m; };
        QAction* scale4x = Entry(form->EffectsMenu().Menu(), "Pixel Resize", "Scale4x (fast)");
        QVERIFY(scale4x);
        scale4x->trigger();
        QVERIFY(EffectDone(*form));
        QCOMPARE(told, QString(kEffectTooLarge));
        QVERIFY(Shown(*form) == inverted);
        QVERIFY(form->Effects().Enabled());
        form->Session().Undo();
        QVERIFY(Shown(*form) == original);
    }

    // While an effect runs, the effects are refused: their entries, the
    // toolbar's picture and "Filters" show disabled, and a request does
    // nothing.
    void OneEffectAtATime()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(10, 6);
        QVERIFY(OpenPicture(*form, dir, original));
        QMenu* menu = form->EffectsMenu().Menu();
        QAction* invert = Entry(menu, "Adjust Colors", "Invert Colors");
        std::atomic<bool> release = false;
        form->Effects().Apply([&release](TQBitmap& image) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            InvertColors(image);
        });
        QVERIFY(form->Effects().Busy());
        QVERIFY(!form->Commands().Enabled(TCommand::Effects));
        QVERIFY(!form->Picture("Effects")->isEnabled());
        QVERIFY(!menu->actions().first()->isEnabled());
        RefreshMainMenu(*form);
        QVERIFY(!FiltersEntry(*form)->isEnabled());
        invert->trigger();
        form->Effects().ApplyFilter(7, 0);
        release = true;
        QVERIFY(EffectDone(*form));
        QTest::qWait(50); // a refused request would have been on its way by now
        QVERIFY(EffectDone(*form));
        QCOMPARE(Shown(*form), RunRow(original, FindOperation(7), {}));
        QVERIFY(form->Picture("Effects")->isEnabled());
        QVERIFY(menu->actions().first()->isEnabled());
        RefreshMainMenu(*form);
        QVERIFY(FiltersEntry(*form)->isEnabled());
    }

    // A result made from a picture that is no longer shown is dropped.
    void AResultForAPictureGoneIsDropped_data()
    {
        QTest::addColumn<bool>("openAnother");
        QTest::newRow("undone meanwhile") << false;
        QTest::newRow("another file opened meanwhile") << true;
    }
    void AResultForAPictureGoneIsDropped()
    {
        QFETCH(bool, openAnother);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(10, 6), other = Ramp(5, 9);
        QVERIFY(OpenPicture(*form, dir, original));
        form->Effects().ApplyFilter(17, 0); // RGB to BGR
        QVERIFY(EffectDone(*form));
        std::atomic<bool> release = false;
        form->Effects().Apply([&release](TQBitmap& image) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            InvertColors(image);
        });
        if (openAnother)
            QVERIFY(OpenPicture(*form, dir, other, "other.png"));
        else
            form->Session().Undo();
        release = true;
        QVERIFY(EffectDone(*form));
        QTest::qWait(50);
        QCOMPARE(Shown(*form), openAnother ? other : original);
        QVERIFY(!form->Session().UndoEnabled());
        QCOMPARE(form->Session().ImageModified(), !openAnother);
        QVERIFY(form->Effects().Enabled());
    }

    // The converter gets its arguments one an entry, the input as a bitmap
    // file and the output's name in a scratch folder that is gone after.
    void ConverterEffects_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("despeckle") << "despeckle" << QStringList{"-despeckle"};
        QTest::newRow("mesh") << "mesh" << QStringList{"-adaptive-resize", "200%"};
        QTest::newRow("seam carving") << "seam_carving" << QStringList{"-liquid-rescale", "500x500!"};
    }
    void ConverterEffects()
    {
        QFETCH(QString, effect);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir, tools;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(6, 4);
        QVERIFY(OpenPicture(*form, dir, original));
        FakeConverter(*form, tools, "printf 'P3\\n2 1\\n255\\n255 0 0 0 255 0\\n' > \"$last\"");
        const TOperationRow* row = nullptr;
        for (const TOperationRow& r : OperationRows())
            if (r.Kind == TEntryKind::Converter && effect == r.Converter)
                row = &r;
        QVERIFY(row);
        form->Commands().Run(TCommand::Effects);
        QMenu* menu = form->EffectsMenu().Menu();
        QAction* entry = Entry(menu, row->Menu, row->Caption);
        QVERIFY(entry->isVisible());
        menu->hide();
        entry->trigger();
        QVERIFY(EffectDone(*form));

        const QStringList lines = Lines(tools.filePath("args.txt"));
        QCOMPARE(lines.size(), arguments.size() + 3);
        QVERIFY(lines.first().endsWith("/TmpImg_in.bmp"));
        QCOMPARE(lines.mid(1, arguments.size()), arguments);
        QVERIFY(lines[arguments.size() + 1].endsWith("/TmpImg_out.ppm"));
        QCOMPARE(lines.last(), QString("BM"));
        QVERIFY(!QFileInfo(lines.first()).dir().exists());

        QImage expected(2, 1, QImage::Format_ARGB32);
        expected.setPixel(0, 0, 0xFFFF0000);
        expected.setPixel(1, 0, 0xFF00FF00);
        QCOMPARE(Shown(*form), expected);
        QVERIFY(form->Session().ImageModified());
        QCOMPARE(form->ResolutionText()->text(), QString("2x1, 100%"));
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
    }

    // Nothing usable from the converter: "Effect failed", and the picture,
    // its undo copy and its modified state stay.
    void ConverterFailuresChangeNothing_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("no output") << ":";
        QTest::newRow("an output that is no picture") << "echo garbage > \"$last\"";
        QTest::newRow("an empty output") << ": > \"$last\"";
    }
    void ConverterFailuresChangeNothing()
    {
        QFETCH(QString, output);
        QTemporaryDir dir, tools;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(6, 4);
        QVERIFY(OpenPicture(*form, dir, original));
        form->Effects().ApplyFilter(6, 0); // Flip Horizontal
        QVERIFY(EffectDone(*form));
        const QImage flipped = Shown(*form);
        FakeConverter(*form, tools, output);
        QString told;
        form->Dialogs().ShowError = [&](const QString& m) { told = m; };
        form->Effects().RunConverterEffect("despeckle");
        QVERIFY(EffectDone(*form));
        QCOMPARE(told, QString("Effect failed"));
        QCOMPARE(Shown(*form), flipped);
        QVERIFY(form->Session().ImageModified());
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
    }

    // Without the converter its three entries are hidden in the popup and
    // shown under "Filters", where they do nothing.
    void ConverterEntriesFollowTheConverter()
    {
        QTemporaryDir dir, tools;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(6, 4);
        QVERIFY(OpenPicture(*form, dir, original));
        WithoutConverter(*form);
        QMenu* popup = form->EffectsMenu().Menu();
        QMenu* filters = FiltersEntry(*form)->menu();
        QVERIFY(filters);
        std::vector<const TOperationRow*> converterRows;
        for (const TOperationRow& r : OperationRows())
            if (r.Kind == TEntryKind::Converter)
                converterRows.push_back(&r);
        QCOMPARE(converterRows.size(), size_t(3));

        form->Commands().Run(TCommand::Effects);
        QVERIFY(popup->isVisible());
        for (const TOperationRow* r : converterRows) {
            QVERIFY(!Entry(popup, r->Menu, r->Caption)->isVisible());
            QAction* copy = Entry(filters, r->Menu, r->Caption);
            QVERIFY(copy->isVisible());
            copy->trigger();
        }
        popup->hide();
        QVERIFY(!form->Effects().Busy());
        QCOMPARE(Shown(*form), original);
        QVERIFY(!form->Session().UndoEnabled());

        FakeConverter(*form, tools, ":");
        form->Commands().Run(TCommand::Effects);
        for (const TOperationRow* r : converterRows)
            QVERIFY(Entry(popup, r->Menu, r->Caption)->isVisible());
        popup->hide();
    }

    void MenusAreTheRows()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const TMenuShape rows = RowsShape();
        QCOMPARE(MenuShape(form->EffectsMenu().Menu()), rows);
        QCOMPARE(MenuShape(FiltersEntry(*form)->menu()), rows);
        // The toolkit shows a doubled ampersand as one, as the captions mean.
        QVERIFY(Entry(form->EffectsMenu().Menu(), "Noise", "Add Salt && Pepper"));
    }

    // The toolbar's picture, the key E and "Filters" act only while a
    // picture is shown.
    void EffectsOnlyWithAPicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QMenu* popup = form->EffectsMenu().Menu();
        QVERIFY(!form->Commands().Enabled(TCommand::Effects));
        QVERIFY(!form->Picture("Effects")->isEnabled());
        RefreshMainMenu(*form);
        QVERIFY(!FiltersEntry(*form)->isEnabled());
        QTest::keyClick(form.get(), Qt::Key_E);
        QVERIFY(!popup->isVisible());

        QVERIFY(OpenPicture(*form, dir, Ramp(8, 8)));
        QVERIFY(form->Picture("Effects")->isEnabled());
        RefreshMainMenu(*form);
        QVERIFY(FiltersEntry(*form)->isEnabled());
        QTest::keyClick(form.get(), Qt::Key_E);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // At the picture's left edge, below the toolbar.
        const TPicture* picture = form->Picture("Effects");
        QCOMPARE(popup->pos().x(), picture->mapToGlobal(QPoint(0, 0)).x());
        QVERIFY(popup->pos().y() >= picture->mapToGlobal(QPoint(0, picture->height())).y());
        popup->hide();
        emit form->Picture("Effects")->Pressed();
        QVERIFY(popup->isVisible());
        popup->hide();
    }
};

QObject* MakeEffectsTest() { return new TEffectsTest; }

} // namespace pelk::app::test

#include "effects_test.moc"
