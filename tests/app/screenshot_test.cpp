// The three captures: the desktop on an X server of the test's own, and
// the maker's two services on a web server of the test's own. Each ends as
// an unsaved picture in the view.
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/edit_session.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "tests/app/suites.h"
#include "tests/app/web_stub.h"
#include "tools/screenshot_services.h"
#include "tools/tools_module_impl.h"
#include "tools/window_tools.h"

namespace pelk::app::test {

namespace {

// Two colours that differ clearly from each other and from black, which stands for the bare screen
// in the desktop test.
const QRgb kGround = qRgb(12, 200, 34);
const QRgb kMark = qRgb(20, 40, 230);

// A window that paints the screen under the viewer: green, with a blue
// square.
class TPainted : public QWidget {
public:
    // Without a frame the painted area starts at the window's own corner, so at position 0,0 its
    // coordinates are those of the screen.
    TPainted() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(kGround));
        // Covers x 300 to 359 and y 200 to 239; the desktop test looks at 330,220 near its middle.
        p.fillRect(300, 200, 60, 40, QColor(kMark));
    }
};

// A window whose maker's hosts are the stub's (or none).
std::unique_ptr<TForm1> WindowFor(const QTemporaryDir& dir, const QString& host)
{
    // Written before the window is made, because MakeWindow hands this path to the form's
    // constructor. An empty host leaves both settings empty, which is how a test asks for no
    // service.
    WriteFile(dir.filePath("PelkViewer.ini"),
              ("[PelkViewer]\nMainHost=" + host + "\nScreenshotHost=" + host + "\n").toUtf8());
    auto form = MakeWindow(dir.path(), {600, 400});
    // Static because the window is returned to the caller and must not outlive the module it
    // points to.
    static tools::TToolsModuleImpl module;
    form->Tools().SetModule(&module);
    return form;
}

// Also true at once when no command is running, so it tells that a command has ended but not that
// one was started. False means it was still busy after 20 seconds.
bool Done(const TForm1& form) { return QTest::qWaitFor([&] { return !form.Tools().Busy(); }, 20000); }

} // namespace

class TScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void DesktopScreenshotHoldsWhatIsOnTheScreen()
    {
        // Other platforms, such as offscreen, have no real desktop to capture.
        if (!QGuiApplication::platformName().startsWith("xcb"))
            QSKIP("needs an X server (the test runs under with_xvfb.sh)");
        TPainted painted;
        // Leaves part of the 1280 x 1024 screen bare, so the point 900,700 checks that the capture
        // reaches beyond this window.
        painted.setGeometry(0, 0, 800, 600);
        painted.show();
        QVERIFY(QTest::qWaitForWindowExposed(&painted));
        QTemporaryDir dir;
        auto form = WindowFor(dir, "");
        // From here the viewer, a little over 600 wide and 500 high, hides the blue square but not
        // the point 50,50.
        form->move(100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The window covers the square; the capture shows it all the same.
        QTest::qWait(200);
        form->Commands().Run(TCommand::DesktopScreenshot);
        QVERIFY(form->Tools().Busy());
        QVERIFY(Done(*form));
        // The viewer must be absent from the capture, yet be back on the screen when the command
        // ends.
        QVERIFY(form->isVisible());
        const QImage shot = form->View()->Image();
        // With the capture as large as the screen, the pixel positions below are screen positions.
        QCOMPARE(shot.size(), QGuiApplication::primaryScreen()->size());
        QCOMPARE(shot.pixel(50, 50), kGround);
        QCOMPARE(shot.pixel(330, 220), kMark);
        QCOMPARE(shot.pixel(900, 700), qRgb(0, 0, 0)); // the bare screen
        QVERIFY(form->Session().ImageModified());
        QCOMPARE(form->FormatText()->text(), QString("BMP Image"));
        // Holds only on a screen of this size, which the X server started for the test has to
        // provide.
        QVERIFY(form->ResolutionText()->text().startsWith("1280x1024, "));
    }

    void WebsiteScreenshotPostsTheAddress()
    {
        TWebStub stub;
        stub.Serve("/pelkeditor/index.php", {200, PngBytes(32, 24)});
        QTemporaryDir dir;
        auto form = WindowFor(dir, stub.Host());
        QStringList asked;
        // Records what the user would be asked and answers with an address that contains a space,
        // a question mark and an ampersand, so that missing encoding would show in the request.
        form->Dialogs().AskText = [&](const QString& title, const QString& prompt) {
            asked << title << prompt;
            return QString("https://example.org/a page?x=1&y=2");
        };
        form->Commands().Run(TCommand::WebsiteScreenshot);
        QVERIFY(Done(*form));
        QCOMPARE(asked, (QStringList{"Enter URL to a webpage", "URL"}));
        QCOMPARE(stub.Requests().size(), 1);
        const QByteArray request = stub.Requests().first();
        QVERIFY(request.startsWith("POST /pelkeditor/index.php "));
        // The form's body starts after the blank line. The ampersand has to arrive as %26, or it
        // would begin a second field, and the space is expected as %20 rather than a plus sign.
        QVERIFY2(request.endsWith("\r\n\r\nurl=https%3A%2F%2Fexample.org%2Fa%20page%3Fx%3D1%26y%3D2"), request.constData());
        QCOMPARE(form->View()->Image().size(), QSize(32, 24));
        QVERIFY(form->Session().ImageModified());
        // The service answers with a PNG, but the picture is shown as new and unsaved and does not
        // take over that format.
        QCOMPARE(form->FormatText()->text(), QString("BMP Image"));
    }

    void AnswersThatEndTheCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said"); // W: a warning, E: an error box
        using C = TCommand;
        // An empty answer to the question ends the command silently, without a message or a
        // request.
        QTest::newRow("nothing typed") << int(C::WebsiteScreenshot) << "" << QByteArray() << "";
        QTest::newRow("no scheme") << int(C::WebsiteScreenshot) << "example.org" << QByteArray()
                                   << "W Unsupported protocol. Supported are https:// and http://";
        // The text contains "http" but does not start with a supported scheme, so a mere search
        // for the word would let it through.
        QTest::newRow("http only in the text") << int(C::YoutubeScreenshot) << "file:///etc/http" << QByteArray()
                                               << "W Unsupported protocol. Supported are https:// and http://";
        QTest::newRow("not a picture") << int(C::WebsiteScreenshot) << "http://a.b/" << QByteArray("<html>")
                                       << "E Eror";
        QTest::newRow("an error text") << int(C::YoutubeScreenshot) << "http://a.b/v" << QByteArray("no such video")
                                       << "E Eror";
        // The same trap in the service's answer: "http" is in the file name, while the scheme is
        // ftp, so no picture may be fetched from it.
        QTest::newRow("no web address") << int(C::YoutubeScreenshot) << "http://a.b/v"
                                        << QByteArray("ftp://x/http.jpg") << "E Eror";
    }

    void AnswersThatEndTheCommand()
    {
        QFETCH(int, command);
        QFETCH(QString, typed);
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        TWebStub stub;
        stub.Serve("/pelkeditor/index.php", {200, answer});
        // Both services give the row's answer, so the test need not know which one the command
        // asks. The typed address is encoded as in the request, since it is part of the path
        // served.
        stub.Serve("/blog/youtube_thumb.php?url=" + QUrl::toPercentEncoding(typed), {200, answer});
        QTemporaryDir dir;
        auto form = WindowFor(dir, stub.Host());
        form->Dialogs().AskText = [&](const QString&, const QString&) { return typed; };
        // Stays empty when no box appears, which is what the row with nothing typed expects. The
        // letter in front tells a warning from an error.
        QString got;
        form->Dialogs().Warn = [&](const QString& m) { got = "W " + m; };
        form->Dialogs().ShowError = [&](const QString& m) { got = "E " + m; };
        form->Commands().Run(TCommand(command));
        QVERIFY(Done(*form));
        QCOMPARE(got, said);
        QVERIFY(!form->Session().PictureLoaded());
        // Refused or empty input must end before the network is used. The rows with an error box
        // get their answer from the stub first.
        if (said.startsWith("W") || said.isEmpty())
            QVERIFY(stub.Asked().isEmpty());
    }

    void YoutubeScreenshotFetchesThePreview()
    {
        TWebStub stub;
        // The ampersand matters: left unencoded, "t=1" would reach the service as a parameter of
        // its own.
        const QString video = "https://video.example/watch?v=abc&t=1";
        // The first answer is text, the address of the preview, and it ends in a newline that has
        // to be dropped before that address can be fetched.
        stub.Serve("/blog/youtube_thumb.php?url=" + QUrl::toPercentEncoding(video),
                   {200, (stub.Host() + "/thumbs/abc.jpg\n").toLatin1()});
        stub.Serve("/thumbs/abc.jpg", {200, JpegBytes(48, 36)});
        QTemporaryDir dir;
        auto form = WindowFor(dir, stub.Host());
        // Another title gets an empty answer, which ends the command, so a wrong question shows up
        // as missing requests below.
        form->Dialogs().AskText = [&](const QString& title, const QString&) {
            return title == "Enter URL to a Youtube video" ? video : QString();
        };
        form->Commands().Run(TCommand::YoutubeScreenshot);
        QVERIFY(Done(*form));
        // One request for the preview's address and one for the preview itself.
        QCOMPARE(stub.Asked().size(), 2);
        QCOMPARE(form->View()->Image().size(), QSize(48, 36));
        QCOMPARE(form->FormatText()->text(), QString("BMP Image"));
    }

    // An answer without end stops at the size limit, or, trickling, at
    // the time limit: the client's own time-out counts only silences.
    void EndlessAnswersEndAtTheirLimits_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<QString>("error");
        // Sixteen pieces of 4096 bytes make exactly 65536, so the next byte passes the limit. The
        // time limit of 20 seconds is longer than the test waits, so it cannot be what ends this
        // row.
        QTest::newRow("too large") << QByteArray(4096, 'z') << qint64(65536) << 20000
                                   << "The answer is larger than 65536 bytes.";
        // One byte at a time cannot reach a limit of 2 to the power of 40 in 800 ms, so here the
        // time limit has to act.
        QTest::newRow("too slow") << QByteArray("z") << (qint64(1) << 40) << 800
                                  << "The answer did not come within 0.8 seconds.";
    }

    void EndlessAnswersEndAtTheirLimits()
    {
        QFETCH(QByteArray, piece);
        QFETCH(qint64, limit);
        QFETCH(int, timeLimitMs);
        QFETCH(QString, error);
        TWebStub stub;
        // The last value makes the stub repeat the piece without end.
        stub.Serve("/endless", {200, piece, {}, true});
        QNetworkAccessManager network;
        QObject context;
        bool ended = false;
        QString got;
        tools::DeliverReply(network.get(QNetworkRequest(QUrl(stub.Host() + "/endless"))), &context,
                            [&](const QByteArray& body, const QString& e) {
                                ended = true;
                                // A body that gets through is turned into a text of its own, so
                                // the comparison fails readably instead of passing as an empty
                                // error.
                                got = body.isEmpty() ? e : QString("a body");
                            },
                            limit, std::chrono::milliseconds(timeLimitMs));
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 15000));
        QCOMPARE(got, error);
    }

    void WithoutAServiceTheCommandSaysSo()
    {
        QTemporaryDir dir;
        auto form = WindowFor(dir, "");
        QStringList said;
        form->Dialogs().Warn = [&](const QString& m) { said << m; };
        form->Commands().Run(TCommand::WebsiteScreenshot);
        form->Commands().Run(TCommand::YoutubeScreenshot);
        form->Commands().Run(TCommand::Website);
        form->Commands().Run(TCommand::RoyaltyFreeImages);
        // Counted without a wait: each command has to warn within Run, and once, so the messages
        // stand in the order of the calls.
        QCOMPARE(said.size(), 4);
        // The warning names the setting that is empty: ScreenshotHost for the website capture,
        // MainHost for the other three commands.
        QVERIFY(said[0].contains("ScreenshotHost"));
        for (int i = 1; i < 4; ++i)
            QVERIFY(said[i].contains("MainHost"));
    }

    void AnUnsavedPictureIsAskedAbout()
    {
        TWebStub stub;
        stub.Serve("/pelkeditor/index.php", {200, PngBytes(8, 8)});
        QTemporaryDir dir;
        auto form = WindowFor(dir, stub.Host());
        // The pixels are left unset, as the test looks at the size alone: 4 x 4 is told apart from
        // the 8 x 8 the service would send.
        form->Session().ShowUnsaved(QImage(4, 4, QImage::Format_ARGB32));
        QString question;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            question = q;
            return true;
        };
        // Wanting it saved and then cancelling the save keeps it.
        form->Dialogs().ChooseFileToSave = [](const QStringList&, const QString&) { return QString(); };
        form->Commands().Run(TCommand::WebsiteScreenshot);
        QVERIFY(!question.isEmpty());
        QCOMPARE(form->View()->Image().size(), QSize(4, 4));
        // The cancelled save has to stop the command before it asks for an address or sends a
        // request.
        QVERIFY(stub.Asked().isEmpty());
    }
};

QObject* MakeScreenshotTest() { return new TScreenshotTest; }

} // namespace pelk::app::test

#include "screenshot_test.moc"
