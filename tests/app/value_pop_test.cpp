// The value dialog: where its crop starts and how dragging pans it, the
// live preview as the amount changes, and what "OK" and "Cancel" leave.
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/edit_session.h"
#include "app/effects.h"
#include "app/effects_menu.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/value_pop.h"
#include "tests/app/effects_support.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// sendEvent delivers the event before it returns, so a test can check the dialog on the next line
// without running the event loop.
void Send(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt tells the button that caused an event from the buttons held during it. A move has no
    // causing button but the left one held; a release is caused by the left button, with none held
    // any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A drag in the preview from one point to another, in two moves.
void Drag(QWidget* preview, QPoint from, QPoint to)
{
    // The halfway move shows whether the pan adds up properly: for (200, 100) to (300, 100) the
    // pointer passes (250, 100), and the crop must still end 100 pixels away and not 150.
    Send(preview, QEvent::MouseButtonPress, from);
    Send(preview, QEvent::MouseMove, (from + to) / 2);
    Send(preview, QEvent::MouseMove, to);
    Send(preview, QEvent::MouseButtonRelease, to);
}

// The names are compared as text. An unknown name ends the test program, as there is no row to
// refer to.
const TOperationRow& RowOf(const char* name)
{
    for (const TOperationRow& row : OperationRows())
        if (std::string_view(row.Name) == name)
            return row;
    qFatal("no row %s", name);
}

// The value dialog opened by its entry of the effects menu.
TValuePop* OpenDialog(TForm1& form, const char* name)
{
    const TOperationRow& row = RowOf(name);
    Entry(form.EffectsMenu().Menu(), row.Menu, row.Caption)->trigger();
    TValuePop* pop = form.EffectsMenu().ValuePop();
    // The effects menu hands out its value dialog, so being visible is not enough: its pending
    // code must be that of the row asked for. Otherwise the result is null.
    return pop->isVisible() && pop->PendingCode() == row.Code ? pop : nullptr;
}

QImage Expected(const TValuePop& pop, int value)
{
    // The operation is worked out again on the dialog's own crop, so this checks the filtering
    // alone; the place of the crop is checked apart from it. Codes below 0 take the 32-bit
    // function, the others the second one.
    const int code = pop.PendingCode();
    return code < 0 ? PreviewFilter32(pop.PreviewSource(), code, value, {}, 0)
                    : PreviewFilter(pop.PreviewSource(), code, value, {}, 0);
}

} // namespace

class TValuePopTest : public QObject {
    Q_OBJECT
private slots:
    void CropStartsInTheMiddleAndFollowsADrag_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPoint>("drag"); // how far the pointer moves
        QTest::addColumn<QPoint>("dragged");
        // The picture fits into the preview both ways, so there is nothing to pan and the origin
        // stays at 0, 0.
        QTest::newRow("smaller than the preview") << QSize(300, 100) << QPoint(0, 0) << QPoint(100, 40) << QPoint(0, 0);
        const QSize large(2000, 1000);
        // Half of what the preview of 447 by 225 leaves over, rounded down: (2000 - 447) / 2 = 776
        // and (1000 - 225) / 2 = 387.
        const QPoint middle(776, 387);
        // The picture follows the pointer, so the origin moves the other way: 776 - 100 = 676.
        QTest::newRow("100 to the right") << large << middle << QPoint(100, 0) << QPoint(676, 387);
        QTest::newRow("up and left") << large << middle << QPoint(-30, -50) << QPoint(806, 437);
        QTest::newRow("past the left edge") << large << middle << QPoint(5000, 0) << QPoint(0, 387);
        // The origin stops where the crop meets the picture's far edges: 2000 - 447 = 1553 and
        // 1000 - 225 = 775.
        QTest::newRow("past the far corner") << large << middle << QPoint(-5000, -5000) << QPoint(1553, 775);
        QTest::newRow("the preview's size") << QSize(447, 225) << QPoint(0, 0) << QPoint(-20, -20) << QPoint(0, 0);
        // Each direction is limited by itself. Across, 2 pixels are left over, so the crop starts
        // at 1 and a drag of 9 stops at 2; down, the picture is smaller than the preview and stays
        // at 0.
        QTest::newRow("wider only") << QSize(449, 100) << QPoint(1, 0) << QPoint(-9, -9) << QPoint(2, 0);
    }
    void CropStartsInTheMiddleAndFollowsADrag()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, origin);
        QFETCH(QPoint, drag);
        QFETCH(QPoint, dragged);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage image = Ramp(picture.width(), picture.height());
        form->View()->SetImage(image);
        // The image was put into the view without opening a file, so the session has to be told
        // that there is a picture.
        form->Session().SetPictureLoaded(true);
        TValuePop* pop = OpenDialog(*form, "Sepia");
        QVERIFY(pop);
        // The smaller of the two in each direction: 300 by 100 stays as it is, 2000 by 1000 gives
        // 447 by 225.
        const QSize crop = picture.boundedTo(kPreviewSize);
        QCOMPARE(pop->PreviewOrigin(), origin);
        QCOMPARE(pop->PreviewSource(), image.copy(QRect(origin, crop)));
        // 30 is the amount at which Sepia's dialog opens.
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, 30));

        const QPoint from(200, 100);
        Drag(pop->Preview(), from, from + drag);
        QCOMPARE(pop->PreviewOrigin(), dragged);
        // PannedOrigin gets the whole drag in one step and must agree with the dialog, which got
        // it in two moves.
        QCOMPARE(PannedOrigin(origin, from, from + drag, picture), dragged);
        QCOMPARE(pop->PreviewSource(), image.copy(QRect(dragged, crop)));
        // Let go, the preview shows the operation on the new crop.
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, 30));
        // The picture itself is never touched.
        QCOMPARE(Shown(*form), image);
        pop->CancelButton()->click();
    }

    void WhileDraggingTheCropShowsAsItIs()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        form->View()->SetImage(Ramp(1000, 600));
        form->Session().SetPictureLoaded(true);
        TValuePop* pop = OpenDialog(*form, "Sepia");
        Send(pop->Preview(), QEvent::MouseButtonPress, {10, 10});
        Send(pop->Preview(), QEvent::MouseMove, {30, 10});
        // With the button down the preview shows the plain crop; the operation is applied again on
        // release.
        QCOMPARE(pop->Preview()->Shown(), pop->PreviewSource());
        Send(pop->Preview(), QEvent::MouseButtonRelease, {30, 10});
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, 30));
        // A move without a press pans nothing.
        const QPoint origin = pop->PreviewOrigin();
        // Send reports the left button as held for every move, so the dialog cannot go by the
        // buttons alone: it has to know that no press came before.
        Send(pop->Preview(), QEvent::MouseMove, {200, 200});
        QCOMPARE(pop->PreviewOrigin(), origin);
        pop->CancelButton()->click();
    }

    // Each change of the amount, typed or by the scroll bar, previews at
    // once; the picture stays as it is.
    void TheAmountPreviewsLive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pixel-image path") << "Brightness";
        QTest::newRow("bitmap path") << "Blur";
        QTest::newRow("a look") << "LookKelvin";
    }
    void TheAmountPreviewsLive()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(600, 300);
        QVERIFY(OpenPicture(*form, dir, original));
        TValuePop* pop = OpenDialog(*form, qPrintable(name));
        QVERIFY(pop);
        const TOperationRow& row = RowOf(qPrintable(name));
        // The spin box and the scroll bar both take their range from the operation's row; if one
        // differed, it would cut off values set through the other.
        QCOMPARE(pop->Amount()->minimum(), row.Dialog.Minimum);
        QCOMPARE(pop->Amount()->maximum(), row.Dialog.Maximum);
        QCOMPARE(pop->Slider()->minimum(), row.Dialog.Minimum);
        QCOMPARE(pop->Slider()->maximum(), row.Dialog.Maximum);
        QCOMPARE(pop->Slider()->value(), row.Dialog.Default);
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, row.Dialog.Default));

        // A value set in the spin box must reach the scroll bar, and below one set in the scroll
        // bar must reach the spin box. Each time the preview is checked for the new amount.
        pop->Amount()->setValue(row.Dialog.Minimum + 1);
        QCOMPARE(pop->Slider()->value(), row.Dialog.Minimum + 1);
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, row.Dialog.Minimum + 1));
        pop->Slider()->setValue(row.Dialog.Maximum);
        QCOMPARE(pop->Amount()->value(), row.Dialog.Maximum);
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, row.Dialog.Maximum));
        // The comparison above would also hold for an operation that changes nothing, so the
        // strongest amount must differ visibly from the plain crop.
        QVERIFY(pop->Preview()->Shown() != pop->PreviewSource());

        QCOMPARE(Shown(*form), original);
        // A preview is no edit: it leaves no undo step and does not mark the picture as changed.
        QVERIFY(!form->Session().UndoEnabled());
        QVERIFY(!form->Session().ImageModified());
        pop->CancelButton()->click();
    }

    void CancelLeavesPictureAndUndo()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(500, 260);
        QVERIFY(OpenPicture(*form, dir, original));
        // A real effect comes first, so that the undo list holds one step that the cancelled
        // dialog could disturb.
        form->Effects().ApplyFilter(5, 0); // Flip Vertical
        QVERIFY(EffectDone(*form));
        const QImage flipped = Shown(*form);
        TValuePop* pop = OpenDialog(*form, "Contrast");
        pop->Amount()->setValue(-60);
        Drag(pop->Preview(), {100, 100}, {90, 95});
        pop->CancelButton()->click();
        QVERIFY(!pop->isVisible());
        // Cancel also lets go of the crop the dialog had kept.
        QVERIFY(pop->PreviewSource().isNull());
        QVERIFY(!form->Effects().Busy());
        QCOMPARE(Shown(*form), flipped);
        // A single Undo leads back to the original, so neither the previews nor the drag added a
        // step of their own.
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
    }

    // "OK" with the amount at the range's minimum applies that amount to
    // the whole picture, on either path.
    void OkAtTheMinimumAppliesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Sepia") << "Sepia";
        QTest::newRow("Any Degree") << "RotateAnyDegree";
    }
    void OkAtTheMinimumAppliesIt()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(520, 240);
        QVERIFY(OpenPicture(*form, dir, original));
        TValuePop* pop = OpenDialog(*form, qPrintable(name));
        const TOperationRow& row = RowOf(qPrintable(name));
        pop->Slider()->setValue(row.Dialog.Minimum);
        pop->Ok()->click();
        // The dialog closes at once, while the effect on the whole picture may still be running;
        // the next line waits for it before the picture is compared.
        QVERIFY(!pop->isVisible());
        QVERIFY(EffectDone(*form));
        // The expected picture comes from the row's operation run on the whole original, so a
        // result made from the preview's crop would not match.
        QCOMPARE(Shown(*form), RunRow(original, row.Run, {row.Dialog.Minimum, "", 0}));
        QVERIFY(form->Session().ImageModified());
        form->Session().Undo();
        QCOMPARE(Shown(*form), original);
    }

    // Opened again, the dialog starts afresh: the entry's title, range and
    // default, the crop of the picture now shown, and a preview of the
    // amount it shows.
    void OpenedAgainStartsAfresh()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QImage original = Ramp(900, 500);
        QVERIFY(OpenPicture(*form, dir, original));
        TValuePop* pop = OpenDialog(*form, "AddSaltPepper");
        QCOMPARE(pop->windowTitle(), QString("Salt & Pepper"));
        // Moves the crop away from its start: 226, 137 in this 900 by 500 picture becomes 316,
        // 227, which the next opening must not keep.
        Drag(pop->Preview(), {100, 100}, {10, 10});
        pop->CancelButton()->click();
        pop = OpenDialog(*form, "Sepia");
        QCOMPARE(pop->windowTitle(), QString("Sepia"));
        QCOMPARE(pop->PreviewOrigin(), PreviewOriginFor(original.size()));
        QCOMPARE(pop->Amount()->value(), 30);
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, 30));
        pop->CancelButton()->click();
        // The amount is 30 already, and a spin box sends no change signal when it is set to the
        // value it has. Opening must therefore make the preview itself.
        pop = OpenDialog(*form, "Sepia");
        QCOMPARE(pop->Preview()->Shown(), Expected(*pop, 30));
        pop->CancelButton()->click();
    }
};

// Made without a parent, so the caller has to delete it.
QObject* MakeValuePopTest() { return new TValuePopTest; }

} // namespace pelk::app::test

#include "value_pop_test.moc"
