// Zoom steps, fitting, resampling and the window's layout numbers.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QTest>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/theme.h"
#include "app/zoom.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Columns of black and white, one pixel each.
QImage Stripes(int width, int height)
{
    // Even columns are black and odd ones white, all opaque, so the colour of a grabbed pixel
    // tells which source column it was drawn from.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

// Shows a picture as if it had been opened.
void Show(TForm1& form, const QImage& image)
{
    // The picture has to be in the view first, because AdjustZoom picks the opening step from the
    // picture's size.
    form.View()->SetImage(image);
    form.ShowDetails("/tmp/picture.png", "PNG");
    form.Modes().AdjustZoom();
}

} // namespace

// Qt Test runs the private slots one after another as separate tests. Those that need a window
// build their own, and declare the folder before the window so that the window is destroyed first
// and the folder removed after it.
class TZoomLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Feeds the test of the same name without "_data", which runs once for each row. Index 9 is
    // 100% and index 0 is 5%. The step must not exceed the smaller of the two ratios: for
    // 4000x3000 in 1000x700 these are 0.25 and 0.233, so 20% is taken.
    void OpeningPicksTheLargestStepThatFits_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("index");
        // The ratios here are 1.56 and 1.25, yet the step stays at 100%: opening shrinks a picture
        // but does not enlarge it.
        QTest::newRow("640x480 in 1000x600 at 100%") << QSize(1000, 600) << QSize(640, 480) << 9;
        QTest::newRow("4000x3000 in 1000x700 at 20%") << QSize(1000, 700) << QSize(4000, 3000) << 4;
        // The ratio is 0.01, below the smallest step, so the index stops at 0 and the picture is
        // wider than the view.
        QTest::newRow("100000x100 at 5%") << QSize(1000, 600) << QSize(100000, 100) << 0;
        QTest::newRow("exactly the view") << QSize(1000, 600) << QSize(1000, 600) << 9;
        // One pixel too many gives 0.999, which already costs a step.
        QTest::newRow("a little too wide") << QSize(1000, 600) << QSize(1001, 100) << 8;
    }
    void OpeningPicksTheLargestStepThatFits()
    {
        QFETCH(QSize, view);
        QFETCH(QSize, picture);
        QFETCH(int, index);
        QCOMPARE(AdjustZoomIndex(view.width(), view.height(), picture.width(), picture.height()), index);
    }

    void FittingUsesTheExactFactor()
    {
        // The ratios are 1000 / 200 = 5 and 600 / 100 = 6. The smaller one is used as it is,
        // without rounding to a step.
        const TFit fit = FitZoom(1000, 600, 200, 100);
        QCOMPARE(fit.Scale, 5.0);
        QCOMPARE(fit.Index, 13); // 4, the largest step below 5
        // The ratio is exactly 0.2, which is step 4, but the index is the step strictly below it.
        // AdjustZoomIndex differs here: it accepts a step that fits exactly.
        QCOMPARE(FitZoom(1000, 600, 4000, 3000).Index, 3);
        QCOMPARE(FitZoom(1000, 600, 100000, 1).Index, 0);
    }

    void ResolutionTextRoundsHalvesToEven()
    {
        QCOMPARE(ResolutionText(640, 480, 1), QString("640x480, 100%"));
        // 0.07 * 100 is slightly more than 7 in floating point, so the percentage has to be
        // rounded before it is shown.
        QCOMPARE(ResolutionText(4000, 3000, 0.07), QString("4000x3000, 7%"));
        // 12.5 goes down to 12 and 37.5 up to 38, in both cases to the even neighbour. Rounding
        // halves up would give 13 here.
        QCOMPARE(ResolutionText(8, 8, 0.125), QString("8x8, 12%"));
        QCOMPARE(ResolutionText(8, 8, 0.375), QString("8x8, 38%"));
    }

    void ZoomCommandsInTheWindow()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        Show(*form, Stripes(4000, 3000));
        QCOMPARE(form->Modes().ZoomIndex(), 4); // the smaller of 1000 / 4000 and 600 / 3000
        QCOMPARE(form->ResolutionText()->text(), QString("4000x3000, 20%"));
        // From step 4 to the last step, 19, takes 15 calls. The other five must leave the index
        // where it is instead of running past the end.
        for (int i = 0; i < 20; ++i)
            form->Modes().ZoomIn();
        QCOMPARE(form->Modes().ZoomIndex(), 19);
        QCOMPARE(form->View()->Scale(), 16.0);
        for (int i = 0; i < 20; ++i)
            form->Modes().ZoomOut();
        // The 20 calls are one more than the 19 steps down, so the lower end is tried as well.
        QCOMPARE(form->Modes().ZoomIndex(), 0);
        QCOMPARE(form->ResolutionText()->text(), QString("4000x3000, 5%"));
        form->Modes().Zoom100();
        QCOMPARE(form->ResolutionText()->text(), QString("4000x3000, 100%"));
    }

    void WithoutPictureZoomShowsNoResolution()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // The key still moves the step while the view is empty. What must stay empty is the text,
        // since there is no size to show.
        QTest::keyClick(form.get(), Qt::Key_Plus);
        QCOMPARE(form->Modes().ZoomIndex(), 10);
        QCOMPARE(form->ResolutionText()->text(), QString());
        // After a failure the black picture left behind is no picture either.
        Show(*form, Stripes(40, 30));
        form->ClearImage("gone");
        QTest::keyClick(form.get(), Qt::Key_Minus);
        QCOMPARE(form->ResolutionText()->text(), QString());
        // A new picture brings the text back and has its step chosen afresh, so the keys pressed
        // before do not affect it.
        Show(*form, Stripes(40, 30));
        QCOMPARE(form->ResolutionText()->text(), QString("40x30, 100%"));
    }

    void MaximizedTheMaximizePictureRestores()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // The same object is kept for the whole test. What changes is the image it shows, which
        // depends on both the window state and the theme.
        TPicture* maximize = form->Picture("Maximize");
        const QString theme = form->Settings().Theme;
        QCOMPARE(maximize->Picture(), LoadThemedPicture("max", theme));
        emit maximize->Clicked();
        // The window system may change the state later, so this waits in the event loop instead of
        // checking at once.
        QTRY_VERIFY(form->isMaximized());
        QCOMPARE(maximize->Picture(), LoadThemedPicture("restore", theme));
        form->SetTheme("SM_EM"); // a new theme keeps the picture's part
        QCOMPARE(maximize->Picture(), LoadThemedPicture("restore", "SM_EM"));
        emit maximize->Clicked();
        QTRY_VERIFY(!form->isMaximized());
        QCOMPARE(maximize->Picture(), LoadThemedPicture("max", "SM_EM"));
        // Drawn in both sets, as large as the picture it stands in for.
        for (const char* set : {"restore_sm", "restore_hd"}) {
            const QImage picture = LoadPictureResource(set);
            QVERIFY2(!picture.isNull(), set);
            // The names differ in their first part alone: "restore_sm" is compared with "max_sm".
            // Equal sizes let one image replace the other in the same place.
            QCOMPARE(picture.size(), LoadPictureResource(QString(set).replace("restore", "max")).size());
        }
    }

    void FitModeEnlargesAndZoomGoesOnFromTheStepBelow()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        Show(*form, Stripes(200, 100));
        // Opening left the small picture at 100%. The factor 5 below therefore comes from the fit
        // mode.
        QCOMPARE(form->View()->Scale(), 1.0);
        form->Modes().ToggleFitToScreen();
        QVERIFY(form->Commands().Checked(TCommand::FitToScreen));
        QCOMPARE(form->View()->Scale(), 5.0);
        QCOMPARE(form->ResolutionText()->text(), QString("200x100, 500%"));
        form->Modes().ZoomIn();
        // The fit left the index at 13, which is 400%, so one step in leads to 14. That step is
        // 500%, which is why the scale reads 5.0 before and after.
        QCOMPARE(form->Modes().ZoomIndex(), 14);
        QCOMPARE(form->View()->Scale(), 5.0);
        form->Modes().ToggleFitToScreen(); // off: the scale stays
        QCOMPARE(form->View()->Scale(), 5.0);
    }

    void EnlargedPixelsAreBlockyUnlessAntialiased()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path(), {600, 300});
        Show(*form, Stripes(8, 8));
        form->Modes().ZoomIn();
        form->Modes().ZoomIn(); // 200 %
        QVERIFY(!form->View()->Smooth());
        QImage shot = form->View()->viewport()->grab().toImage();
        // At 200% the 8x8 picture covers 16x16 pixels in the middle of the 600x300 view, so its
        // top left corner is at (292, 142).
        const QPoint o((600 - 16) / 2, (300 - 16) / 2);
        // Without smoothing a source column becomes two equal screen columns: 0 and 1 are black
        // from column 0, 2 and 3 are white from column 1.
        QCOMPARE(shot.pixel(o + QPoint(0, 3)), 0xFF000000u);
        QCOMPARE(shot.pixel(o + QPoint(1, 3)), 0xFF000000u);
        QCOMPARE(shot.pixel(o + QPoint(2, 3)), 0xFFFFFFFFu);
        QCOMPARE(shot.pixel(o + QPoint(3, 3)), 0xFFFFFFFFu);
        form->Modes().ToggleAntialising();
        QVERIFY(form->View()->Smooth());
        shot = form->View()->viewport()->grab().toImage();
        // Screen column 4 belongs to a black source column but touches a white one. Smoothing
        // mixes some white into it; the wide range accepts different amounts of blending but
        // neither pure colour.
        const int grey = qRed(shot.pixel(o + QPoint(4, 3)));
        QVERIFY2(grey > 20 && grey < 235, qPrintable(QString::number(grey)));
        // The tick is taken off again first, so that the smoothing checked at 50% cannot come from
        // it.
        form->Modes().ToggleAntialising();
        form->Modes().Zoom100();
        form->Modes().ZoomOut();
        form->Modes().ZoomOut(); // 50 %: smooth whatever the tick says
        QVERIFY(form->View()->Smooth());
        shot = form->View()->viewport()->grab().toImage();
        const QPoint half((600 - 4) / 2, (300 - 4) / 2);
        // At 50% the picture is 4x4, and a screen pixel covers one black and one white column,
        // about 127 on average. Picking a single column instead would give 0 or 255.
        const int mixed = qRed(shot.pixel(half + QPoint(1, 1)));
        QVERIFY2(mixed > 90 && mixed < 165, qPrintable(QString::number(mixed)));
    }

    void FullScreenBringsBackWhatWasHidden()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // The status bar is hidden beforehand and the toolbar is not. Leaving full screen must
        // therefore restore the earlier choice of each, and not simply show both.
        form->Modes().ToggleStatusbar();
        QVERIFY(!form->Commands().Checked(TCommand::Statusbar));
        form->Modes().GoFullscreen();
        QVERIFY(form->Commands().Checked(TCommand::Fullscreen));
        QVERIFY(!form->Commands().Checked(TCommand::Toolbar));
        // The picture takes the whole screen, without the window's thin frame.
        QTRY_COMPARE(form->View()->geometry(), form->rect());
        form->Modes().LeaveFullscreen();
        QVERIFY(!form->Commands().Checked(TCommand::Fullscreen));
        QVERIFY(!form->Commands().Checked(TCommand::Statusbar));
        QVERIFY(form->Commands().Checked(TCommand::Toolbar));
    }

    void WheelZoomsAndCtrlWheelScrolls()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        Show(*form, Stripes(640, 480));
        // 120 is one notch of an ordinary wheel. The event goes to the viewport because that is
        // where a scroll area gets its wheel events.
        QWheelEvent up(QPointF(50, 50), QPointF(50, 50), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->View()->viewport(), &up);
        QCOMPARE(form->Modes().ZoomIndex(), 10);
        // At 150% the picture is 720 pixels high in a view of 600, so there is room to scroll. The
        // position is read after zooming, since the zoom itself may move it.
        const int before = form->View()->verticalScrollBar()->value();
        QWheelEvent down(QPointF(50, 50), QPointF(50, 50), {}, {0, -120}, Qt::NoButton, Qt::ControlModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->View()->viewport(), &down);
        QCOMPARE(form->Modes().ZoomIndex(), 10); // Ctrl scrolls instead
        QCOMPARE(form->View()->verticalScrollBar()->value() - before, 15); // 10 times the scale 1.5
    }

    void LayoutNumbers()
    {
        TLayoutInput in;
        in.Client = {1002, 617};
        TLayout l = ComputeLayout(in);
        QCOMPARE(l.TitleBar, QRect(1, 1, 1000, 48));
        QCOMPARE(l.Toolbar, QRect(1, 50, 1000, 32));
        QCOMPARE(l.View, QRect(1, 83, 1000, 499));
        QCOMPARE(l.StatusLine, QRect(1, 583, 1000, 33));
        QCOMPARE(l.Format.left(), 1002 - kFormatWidth - 13);
        QCOMPARE(l.Position, QRect(829 - kPositionWidth, 0, kPositionWidth, 33));
        QCOMPARE(l.StatusText, QRect(182, 0, 829 - kPositionWidth - 12 - 150 - 40, 33));
        // The grips are placed relative to the view and the status line, not to the window: 1000 -
        // 16 = 984 and 499 - 16 = 483.
        QCOMPARE(l.ViewGrip, QRect(984, 483, 16, 16));
        QCOMPARE(l.StatusGrip, QRect(984, 17, 16, 16));

        in.Client.setWidth(482); // too narrow for the folder position beside the name
        QCOMPARE(ComputeLayout(in).Position.width(), 0);
        // Without the position, the name may run on towards the format text. The width is now
        // counted from the left edge of Format instead of that of Position.
        QCOMPARE(ComputeLayout(in).StatusText.width(), 482 - 13 - kFormatWidth - 12 - 150 - 40);
        in.Client.setWidth(1002);

        in.Toolbar = false;
        // The 35 is the gap, the status line of 33 and the frame. The toolbar's gap goes along
        // with the toolbar, so the view starts at 50.
        QCOMPARE(ComputeLayout(in).View, QRect(1, 50, 1000, 617 - 50 - 35));
        in.Toolbar = true;
        in.TitleBar = false;
        l = ComputeLayout(in);
        QCOMPARE(l.Toolbar.top(), 1);
        // The frame, the toolbar of 32 and its gap come first, so the view starts at 1 + 32 + 1.
        QCOMPARE(l.View.top(), 34);
        in.Toolbar = in.Statusbar = false;
        QCOMPARE(ComputeLayout(in).View, QRect(1, 1, 1000, 615));
        in.Frame = false;
        QCOMPARE(ComputeLayout(in).View, QRect(0, 0, 1002, 617));

        in = {};
        // Assigning a fresh input undoes the switches set above, and the client size with them, so
        // it is given again.
        in.Client = {1002, 617};
        in.Grid = true;
        l = ComputeLayout(in);
        QCOMPARE(l.View, QRect(1, 83, 500, 499));
        // One pixel is kept free between the two halves: 500 + 1 + 499 = 1000.
        QCOMPARE(l.Grid, QRect(502, 83, 499, 499));
        QCOMPARE(l.StatusLine, QRect(1, 583, 500, 33));
        QCOMPARE(l.SecondStatus, QRect(502, 583, 499, 33));
        // The format text keeps to the status line's right end.
        QCOMPARE(l.Format.right(), 500 - 12);
        // The view's edge dragged: the grid keeps one column at least.
        in.ViewWidth = 300;
        QCOMPARE(ComputeLayout(in).Grid, QRect(302, 83, 699, 499));
        in.ViewWidth = 950;
        // A view of 950 would leave the grid 49 pixels. The grid keeps 120 instead and is set
        // against the right frame, at 1001 - 120 = 881.
        QCOMPARE(ComputeLayout(in).Grid, QRect(881, 83, 120, 499));
        in.Statusbar = false;
        l = ComputeLayout(in);
        QCOMPARE(l.Grid.height(), l.View.height());
    }

    void ANarrowWindowWrapsTheToolbar()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path(), {598, 400});
        QWidget* toolbar = form->Picture("Undo")->parentWidget();
        const char* const hints[] = {"Undo", "Browse Images", "Effects", "Copy", "Paste", "Previous", "Next",
                                     "Previous Frame", "Next Frame", "Print", "Scan", "Zoom Out", "Zoom 100%",
                                     "Zoom In", "Website Screenshot", "Youtube Screenshot", "Desktop Screenshot",
                                     "Show Selector", "Save As Screensaver", "Toggle Fullscreen", "Delete Image"};
        // Every picture shows, whole, and none covers another.
        QList<QRect> places;
        for (const char* hint : hints) {
            TPicture* p = form->Picture(hint);
            QVERIFY2(p->isVisible(), hint);
            // The pictures are children of the toolbar, so their geometry and its rect use the
            // same coordinates.
            QVERIFY2(toolbar->rect().contains(p->geometry()), hint);
            for (const QRect& other : places)
                QVERIFY2(!other.intersects(p->geometry()), hint);
            places << p->geometry();
        }
        QCOMPARE(toolbar->height(), 2 * kToolbarHeight);
        // bottom() is the toolbar's last row of pixels. The next row is the gap and the one after
        // it starts the view.
        QCOMPARE(form->View()->y(), toolbar->geometry().bottom() + 2);
        // Wide enough, one row again.
        form->resize(1200, form->height());
        QCOMPARE(toolbar->height(), kToolbarHeight);
        QCOMPARE(form->Picture("Delete Image")->y(), 0);

        // Groups wrap whole, and their separator stays behind.
        const TToolbarFlow flow = FlowToolbar({10, 5, 10, 10, 5, 10}, {false, true, false, false, true, false}, 36);
        // The widths form the groups 10, 10 + 10 and 10, with separators of 5. The first two
        // groups end at 35, within 36. The last would end at 50, so it starts a second row and the
        // separator before it gets no place.
        QCOMPARE(flow.Rows, 2);
        QCOMPARE(flow.Places[2], std::optional(QPoint(15, 0)));
        QCOMPARE(flow.Places[3], std::optional(QPoint(25, 0)));
        QVERIFY(!flow.Places[4]);
        QCOMPARE(flow.Places[5], std::optional(QPoint(0, kToolbarHeight)));
        // A group wider than the toolbar goes picture by picture.
        const TToolbarFlow wide = FlowToolbar({10, 5, 30, 30}, {false, true, false, false}, 36);
        // The second group needs 60 and fits no row of 36, so its two pictures of 30 take a row
        // each below the first.
        QCOMPARE(wide.Rows, 3);
        QVERIFY(!wide.Places[1]);
        QCOMPARE(wide.Places[3], std::optional(QPoint(0, 2 * kToolbarHeight)));
    }

    void LongNamesKeepTheirStartAndExtension()
    {
        const QFontMetrics m(QApplication::font());
        const QString name = "a-very-long-name-of-a-holiday-picture-from-the-mountains.jpeg";
        // A width that is just enough must leave the name unshortened.
        QCOMPARE(FitFileName(name, m.horizontalAdvance(name), m), name);
        const int width = m.horizontalAdvance(name) / 2;
        const QString fitted = FitFileName(name, width, m);
        QVERIFY(fitted.endsWith("....jpeg"));
        // The last eight characters are three dots and ".jpeg". What stands before them must be an
        // unchanged beginning of the name.
        QVERIFY(name.startsWith(fitted.left(fitted.size() - 8)));
        QVERIFY(m.horizontalAdvance(fitted) <= width);
        // More than 12 characters means that at least five letters of the start are left beside
        // the dots and the extension.
        QVERIFY(fitted.size() > 12);
        QCOMPARE(FitFileName(name, 3, m), QString("?"));
    }

    void TheStatusTextFitsTheWindow()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path(), {480, 300});
        const QString name = QString(80, 'x') + ".png";
        form->View()->SetImage(Stripes(4, 4));
        form->ShowDetails("/tmp/" + name, "PNG");
        // The layout runs after the long name is set, so the text is fitted to the width this
        // window gives it.
        form->Resizer();
        QVERIFY(form->StatusText()->text().endsWith("....png"));
        QVERIFY(form->StatusText()->fontMetrics().horizontalAdvance(form->StatusText()->text()) <=
                form->StatusText()->width());
    }
};

// The class is local to this source file, so the caller gets it as a plain QObject. It has no
// parent, which leaves deleting it to the caller.
QObject* MakeZoomLayoutTest() { return new TZoomLayoutTest; }

} // namespace pelk::app::test

#include "zoom_layout_test.moc"
