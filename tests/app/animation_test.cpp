// Animations in the window: each frame's delay in order and for ever, the
// frame pictures, what stops the animation and what frees it, and a frame
// found damaged while playing.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "tests/animation_fixtures.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

using pelk::test::Apng;
using pelk::test::Gif;
using pelk::test::GifFrame;

// The fixtures' colour indices 1, 2 and 3.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

QString Write(const QTemporaryDir& dir, const QString& name, const pelk::test::Bytes& bytes)
{
    return WriteFile(dir.filePath(name), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// Red, green and blue for 100, 200 and 300 ms; the green frame covers only
// the middle of the picture.
pelk::test::Bytes ThreeFrames(bool partial = false)
{
    return Gif(4, 4,
               {{0, 0, 4, 4, 1, 10}, partial ? GifFrame{1, 1, 2, 2, 2, 20} : GifFrame{0, 0, 4, 4, 2, 20},
                {0, 0, 4, 4, 3, 30}})
        .bytes;
}

QTimer* GifTimer(TForm1& form) { return form.findChild<QTimer*>(QStringLiteral("GifTimer")); }

QRgb Shown(const TForm1& form, int x = 0, int y = 0) { return form.View()->Image().pixel(x, y); }

// Each frame change: the frame shown, the colour the view shows, and how
// long the timer gave the frame before it.
struct TShownFrame {
    int Index;
    QRgb Colour;
    int Before;
};

std::vector<TShownFrame> Watch(TForm1& form, size_t frames)
{
    std::vector<TShownFrame> seen;
    const QMetaObject::Connection c = QObject::connect(&form.Player(), &TAnimationPlayer::FrameShown, &form, [&] {
        seen.push_back({form.Player().FrameIndex(), Shown(form), GifTimer(form)->interval()});
    });
    (void)QTest::qWaitFor([&] { return seen.size() >= frames; }, 10000);
    QObject::disconnect(c);
    return seen;
}

void Press(TForm1& form, const char* picture) { emit form.Picture(picture)->Pressed(); }

} // namespace

class TAnimationTest : public QObject {
    Q_OBJECT
private slots:
    void EachFrameStaysForItsDelayInOrder()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, Write(dir, "three.gif", ThreeFrames())));
        QCOMPARE(form->Player().AnimationKind(), 1);
        QCOMPARE(form->FormatText()->text(), QString("GIF Animation"));
        QCOMPARE(Shown(*form), kRed);
        QVERIFY(GifTimer(*form)->isActive());
        QCOMPARE(GifTimer(*form)->interval(), 100);

        // Round and round: a tick on time keeps to the schedule, so the
        // timer may give a frame a few milliseconds less.
        const std::vector<TShownFrame> seen = Watch(*form, 5);
        const int order[] = {1, 2, 0, 1, 2};
        const QRgb colours[] = {kGreen, kBlue, kRed, kGreen, kBlue};
        const int before[] = {100, 200, 300, 100, 200};
        QCOMPARE(seen.size(), size_t(5));
        for (size_t i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].Index, order[i]);
            QCOMPARE(seen[i].Colour, colours[i]);
            QVERIFY2(seen[i].Before <= before[i] && seen[i].Before >= before[i] - 4,
                     qPrintable(QString::number(seen[i].Before)));
        }
    }

    void AnimatedPngDelays()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        // 1/10 s, and 5 with a denominator of 0: hundredths.
        const pelk::test::Bytes apng =
            Apng(4, 4, {{0, 0, 4, 4, kRed, 0, 0, 1, 10}, {0, 0, 4, 4, kGreen, 0, 0, 5, 0}});
        QVERIFY(Opened(*form, Write(dir, "two.apng", apng)));
        QCOMPARE(form->Player().AnimationKind(), 2);
        QCOMPARE(form->FormatText()->text(), QString("APNG Animation"));
        QCOMPARE(form->Player().Delay(0), 100);
        QCOMPARE(form->Player().Delay(1), 50);
        const std::vector<TShownFrame> seen = Watch(*form, 2);
        QCOMPARE(seen[0].Index, 1);
        QCOMPARE(seen[0].Before, 100);
        QCOMPARE(seen[1].Index, 0);
        QCOMPARE(seen[1].Colour, kRed);
        QVERIFY(seen[1].Before <= 50 && seen[1].Before >= 46);
        // One frame, or none: a still picture.
        QVERIFY(Opened(*form, Write(dir, "one.gif", Gif(4, 4, {{0, 0, 4, 4, 3}}).bytes)));
        QCOMPARE(form->Player().AnimationKind(), 0);
        QCOMPARE(form->FormatText()->text(), QString("GIF Image"));
    }

    void TheFramePicturesStopAndStep()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, Write(dir, "partial.gif", ThreeFrames(true))));
        Press(*form, "Next Frame");
        QVERIFY(!GifTimer(*form)->isActive());
        QVERIFY(!form->Player().Playing());
        QTRY_COMPARE(form->Player().FrameIndex(), 1);
        // The picture as it looks at that frame, not the frame's own
        // rectangle.
        QCOMPARE(form->View()->Image().size(), QSize(4, 4));
        QCOMPARE(Shown(*form, 0, 0), kRed);
        QCOMPARE(Shown(*form, 1, 1), kGreen);
        Press(*form, "Next Frame");
        QTRY_COMPARE(form->Player().FrameIndex(), 2);
        QCOMPARE(Shown(*form), kBlue);
        // After the last, frame 0, and it stays stopped.
        Press(*form, "Next Frame");
        QTRY_COMPARE(form->Player().FrameIndex(), 0);
        QCOMPARE(Shown(*form), kRed);
        QTest::qWait(400);
        QCOMPARE(form->Player().FrameIndex(), 0);
        QVERIFY(!GifTimer(*form)->isActive());
        // Backwards: before frame 0 the last, then the middle one composed
        // again from the start.
        Press(*form, "Previous Frame");
        QTRY_COMPARE(form->Player().FrameIndex(), 2);
        Press(*form, "Previous Frame");
        QTRY_COMPARE(form->Player().FrameIndex(), 1);
        QCOMPARE(Shown(*form, 0, 0), kRed);
        QCOMPARE(Shown(*form, 1, 1), kGreen);

        // Changes are offered for saving first; declined, the step goes on.
        form->Session().SetImageModified(true);
        QStringList asked;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return false;
        };
        Press(*form, "Previous Frame");
        QCOMPARE(asked, QStringList({"Save changes before closing?"}));
        QTRY_COMPARE(form->Player().FrameIndex(), 0);
    }

    void TheFramePicturesDoNothingOnAStillPicture()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, WriteFile(dir.filePath("still.png"), PngBytes(6, 5))));
        const QImage before = form->View()->Image();
        // Unsaved changes are not even asked about.
        form->Session().SetImageModified(true);
        Press(*form, "Next Frame");
        Press(*form, "Previous Frame");
        QCOMPARE(form->Player().AnimationKind(), 0);
        QVERIFY(!GifTimer(*form)->isActive());
        QCOMPARE(form->View()->Image(), before);
        QVERIFY(form->Session().ImageModified());
    }

    void OpeningAnotherFileReleasesTheAnimation()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        const QString gif = Write(dir, "three.gif", ThreeFrames());
        QVERIFY(Opened(*form, gif));
        QVERIFY(Opened(*form, WriteFile(dir.filePath("still.png"), PngBytes(6, 5))));
        QCOMPARE(form->Player().AnimationKind(), 0);
        QCOMPARE(form->Player().FrameCount(), 0);
        QVERIFY(!GifTimer(*form)->isActive());
        QTest::qWait(250);
        QCOMPARE(form->View()->Image().size(), QSize(6, 5));

        // A file that is not there leaves it playing; one that cannot be
        // opened stops it all the same, with its last frame left shown.
        QVERIFY(Opened(*form, gif));
        QVERIFY(!Opened(*form, dir.filePath("gone.png"), false));
        QCOMPARE(form->Player().AnimationKind(), 1);
        QVERIFY(GifTimer(*form)->isActive());
        QVERIFY(!Opened(*form, WriteFile(dir.filePath("text.xyz"), "hello"), false));
        QCOMPARE(form->Player().AnimationKind(), 0);
        QCOMPARE(form->View()->Image().size(), QSize(4, 4));

        // Closing frees it too.
        QVERIFY(Opened(*form, gif));
        QVERIFY(form->close());
        QCOMPARE(form->Player().AnimationKind(), 0);
    }

    void APasteStopsIt()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        QVERIFY(Opened(*form, Write(dir, "three.gif", ThreeFrames())));
        QImage clip(9, 7, QImage::Format_ARGB32);
        clip.fill(0xFF123456);
        QApplication::clipboard()->setImage(clip);
        QTest::keyClick(form.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->View()->Image().size(), QSize(9, 7));
        QVERIFY(!form->Player().Playing());
        QTest::qWait(250);
        QCOMPARE(form->View()->Image().size(), QSize(9, 7));
    }

    void ADamagedFrameShowsTheOpeningMessage()
    {
        QTemporaryDir dir;
        auto form = MakeWindow(dir.path());
        pelk::test::GifFile gif = Gif(4, 4, {{0, 0, 4, 4, 1, 2}, {0, 0, 4, 4, 2, 2}, {0, 0, 4, 4, 3, 2}});
        gif.bytes[gif.images[2] + 12] = gif.bytes[gif.images[2] + 13] = 0xFF; // a code beyond the table
        QVERIFY(Opened(*form, Write(dir, "damaged.gif", gif.bytes)));
        QCOMPARE(form->Player().AnimationKind(), 1);
        // No error box: the test's dialogs would stop it.
        QTRY_COMPARE(form->StatusText()->text(), QString("Image \"damaged.gif\" can't be opened"));
        QCOMPARE(form->StatusText()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(form->Player().AnimationKind(), 0);
        QVERIFY(!form->Session().PictureLoaded());
    }
};

QObject* MakeAnimationTest() { return new TAnimationTest; }

} // namespace pelk::app::test

#include "animation_test.moc"
