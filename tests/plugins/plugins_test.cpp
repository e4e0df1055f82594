// The plugin package against an HTTP server of the test's own on 127.0.0.1:
// installation, refused packages and names, failed downloads, the dialog,
// the offer, and the addresses of the maker's endpoints.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <future>

#include "app/plugins/maker_client.h"
#include "app/plugins/plugin_installer.h"
#include "app/plugins/plugin_offer.h"
#include "app/plugins/plugin_package.h"
#include "app/plugins/plugin_settings.h"
#include "app/plugins/plugins_dialog.h"
#include "tests/app/web_stub.h"

namespace pelk {
namespace {

using TEntries = QList<QPair<QByteArray, QByteArray>>;

// Lays the entries end to end after the magic, with no count or index: a name zero-padded to
// kPackageNameSize, the content's size as four little-endian bytes, then the content. For tool7
// the content is 17 bytes, so its size field is 11 00 00 00 in hex. A name longer than the field
// would be cut by resize.
QByteArray Package(const TEntries& entries, const QByteArray& magic = kPackageMagic)
{
    QByteArray out = magic;
    for (const auto& [name, content] : entries) {
        QByteArray field = name;
        field.resize(kPackageNameSize, '\0');
        char size[4];
        qToLittleEndian<quint32>(quint32(content.size()), size);
        out += field + QByteArray(size, 4) + content;
    }
    return out;
}

// Eleven tools; names given replace the first ones.
TEntries Tools(const QList<QByteArray>& names = {})
{
    TEntries entries;
    // Each script echoes its own index, so a test can tell whether an entry's content landed under
    // the right name.
    for (int i = 0; i < kPackageEntries; ++i)
        entries.append({i < names.size() ? names[i] : "tool" + QByteArray::number(i),
                        "#!/bin/sh\necho " + QByteArray::number(i) + "\n"});
    return entries;
}

// The hex digits come out in lower case; the installation test raises them to upper case to show
// that the comparison ignores case.
QString Digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every file under root, relative to it.
QStringList FilesUnder(const QString& root)
{
    QStringList files;
    // Hidden and system files are listed too, so a leftover partial file can't go unnoticed.
    // Folders are not listed: an empty or absent tools folder gives an empty list.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, so both sides of a comparison are sorted.
    files.sort();
    return files;
}

// A scratch place with the settings file and the tools folder inside.
struct TPlace {
    // Must stay the first member, because the initialiser of tools uses it. The folder and all
    // that was installed in it go when the place is destroyed.
    QTemporaryDir dir;
    QString tools = dir.filePath(QStringLiteral("PelkViewer"));
    TPluginSettings settings;

    TPlace(const QString& host, const QString& digest)
    {
        settings.MainHost = host;
        settings.PluginsDigest = digest;
    }
};

// Runs one installation to its end and returns the outcome carried by the first finished signal. A
// run that takes over 20 seconds comes back as Cancelled, which no caller expects, so a hang shows
// up as a failed comparison.
TInstallOutcome RunInstaller(TPlace& place)
{
    TPluginInstaller installer(place.settings, place.tools);
    QSignalSpy finished(&installer, &TPluginInstaller::finished);
    installer.Start();
    // The spy exists before Start, and wait only notices signals that come after it is called. An
    // installer that finishes inside Start is therefore caught by the isEmpty test.
    if (finished.isEmpty() && !finished.wait(20000))
        return TInstallOutcome::Cancelled;
    return finished.at(0).at(0).value<TInstallOutcome>();
}

// Answers the message boxes that come up while a modal dialog runs, noting
// their texts, and closes the remaining modal dialog after a failure.
class TModalAnswerer : public QObject {
public:
    // A modal dialog blocks the test function, but its nested event loop still fires timers, so
    // polling every 20 ms is how the test acts while the dialog is up.
    explicit TModalAnswerer(QMessageBox::StandardButton answer) : answer_(answer)
    {
        connect(&timer_, &QTimer::timeout, this, &TModalAnswerer::Look);
        timer_.start(20);
    }
    QStringList texts;

private:
    // Handles at most one modal window a tick, and message boxes come first because they are
    // dialogs too. Another dialog is rejected only when the last text noted is something other
    // than the offer's question: after a Yes to that question the plugins dialog has to stay open
    // for its download, while after an outcome message it may go.
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts.append(box->text());
            // A box that lacks the wanted button returns null here and gets its Ok clicked, so an
            // answerer set to Yes can also dismiss a plain notice.
            QAbstractButton* button = box->button(answer_);
            (button ? button : box->button(QMessageBox::Ok))->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && !texts.isEmpty() &&
                                                                  texts.last() != QLatin1String(kPluginOfferQuestion)) {
            dialog->reject();
        }
    }
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

} // namespace

// QTest runs the private slots in the order declared, and calls a slot ending in _data first to
// supply the rows of the test it is named after. The tests share no members; those that need a
// server or a folder create their own.
class TPluginsTest : public QObject {
    Q_OBJECT
private slots:
    void endpointAddresses();
    void requestsCarryTheirValues();
    void goodPackageInstallsElevenFiles();
    void refusedPackagesAndNames_data();
    void refusedPackagesAndNames();
    void failedDownloadsLeaveNoPackage_data();
    void failedDownloadsLeaveNoPackage();
    void dialogListsThePluginsAndShowsTheOutcome();
    void offerIsMadeOnce();
    void toolStepEndsAtItsLimitOrWhenCancelled();
};

void TPluginsTest::endpointAddresses()
{
    TPluginSettings settings;
    TMakerClient defaults(settings);
    // Only the scheme and path of the default address are pinned, so the default host can change
    // without touching this test.
    QCOMPARE(defaults.Url(TEndpoint::PluginPackage).scheme(), QStringLiteral("https"));
    QCOMPARE(defaults.Url(TEndpoint::PluginPackage).path(), QStringLiteral("/blog/Plugins.arr"));

    settings.MainHost = QStringLiteral("http://main.test");
    settings.ScreenshotHost = QStringLiteral("http://shots.test");
    TMakerClient client(settings);
    QCOMPARE(client.Url(TEndpoint::Projector).toString(), QStringLiteral("http://main.test/blog/Projector.exe"));
    QCOMPARE(client.Url(TEndpoint::UpdateCheck, QStringLiteral("3.10")).toString(),
             QStringLiteral("http://main.test/blog/viewer_update.php?v=3.10"));
    // A page address with its own query stays one value.
    QCOMPARE(client.Url(TEndpoint::VideoPreview, QStringLiteral("https://v.test/watch?v=a&t=1 #x+y")).toEncoded(),
             QByteArray("http://main.test/blog/youtube_thumb.php?url=https%3A%2F%2Fv.test%2Fwatch%3Fv%3Da%26t%3D1%20%23x%2By"));
    QCOMPARE(client.Url(TEndpoint::WebScreenshot).toString(), QStringLiteral("http://shots.test/pelkeditor/index.php"));
    QCOMPARE(client.Url(TEndpoint::ProductPage).toString(), QStringLiteral("http://main.test/blog/viewer"));
    // The photo page keeps https although MainHost was given with http; only the host name is
    // taken over.
    QCOMPARE(client.Url(TEndpoint::PhotoPage).toString(), QStringLiteral("https://main.test/photo/"));
}

void TPluginsTest::requestsCarryTheirValues()
{
    app::test::TWebStub stub;
    stub.Serve(200, "UpToDate");
    TPlace place(stub.Host(), QString());
    place.settings.ScreenshotHost = stub.Host();
    TMakerClient client(place.settings);
    const struct {
        TEndpoint endpoint;
        const char* value;
        // The leading blank line in the form's expected text ties the value to the very start of
        // the body, so a match elsewhere in the request doesn't count.
        QByteArray sent; // the request line, or for the form its body
    } cases[] = {
        {TEndpoint::UpdateCheck, "3.10 beta&x", "GET /blog/viewer_update.php?v=3.10%20beta%26x HTTP/1.1"},
        {TEndpoint::WebScreenshot, "https://a.test/?q=1&r=2", "\r\n\r\nurl=https%3A%2F%2Fa.test%2F%3Fq%3D1%26r%3D2"},
    };
    for (const auto& c : cases) {
        QNetworkReply* reply = client.Request(c.endpoint, QString::fromLatin1(c.value));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QCOMPARE(reply->readAll(), QByteArray("UpToDate"));
        reply->deleteLater();
        // The stub keeps the requests of earlier cases, so only the last one belongs to this case.
        QVERIFY2(stub.Requests().last().contains(c.sent), stub.Requests().last().constData());
    }
    // Relies on the screenshot case being last in the table; a case added after it would break
    // this check.
    QVERIFY(stub.Requests().last().startsWith("POST /pelkeditor/index.php "));
}

void TPluginsTest::goodPackageInstallsElevenFiles()
{
    app::test::TWebStub stub;
    const QByteArray package = Package(Tools());
    stub.Serve(200, package);
    TPlace place(stub.Host(), Digest(package).toUpper());
    QCOMPARE(RunInstaller(place), TInstallOutcome::Installed);
    QCOMPARE(stub.Requests().size(), 1);
    QVERIFY(stub.Requests()[0].startsWith("GET /blog/Plugins.arr HTTP/1.1"));
    // The downloaded package stays in the folder, so the expected list has one file more than
    // there are tools.
    QStringList expected{QStringLiteral("Plugins.arr")};
    for (int i = 0; i < kPackageEntries; ++i)
        expected.append(QStringLiteral("tool%1").arg(i));
    expected.sort();
    QCOMPARE(FilesUnder(place.tools), expected);
    QFile tool(place.tools + QStringLiteral("/tool7"));
    QVERIFY(tool.open(QIODevice::ReadOnly));
    QCOMPARE(tool.readAll(), QByteArray("#!/bin/sh\necho 7\n"));
    QVERIFY(tool.permissions() & QFileDevice::ExeOwner);

    // The package kept beside the tools is unpacked again without the network.
    QFile::remove(place.tools + QStringLiteral("/tool7"));
    // Were the installer to go back to the server, it would meet status 500 and the request count
    // would rise to 2. Installed with a count of 1 shows that the kept package was used.
    stub.Serve(500, "down");
    QCOMPARE(RunInstaller(place), TInstallOutcome::Installed);
    QCOMPARE(stub.Requests().size(), 1);
    QVERIFY(QFile::exists(place.tools + QStringLiteral("/tool7")));
}

void TPluginsTest::refusedPackagesAndNames_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("digest"); // empty: the package's own
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("files"); // what the scratch place holds afterwards

    const QByteArray good = Package(Tools());
    const QStringList nothing; // nothing at all beside the tools folder
    // The digest column is empty, so the test sets the package's own digest and the magic alone is
    // left to be refused.
    QTest::newRow("wrong magic") << Package(Tools(), "PELKVIEWER_ARCHIVE_2") << QString()
                                 << int(TInstallOutcome::Corrupted) << nothing;
    QTest::newRow("wrong digest") << good << Digest("another package") << int(TInstallOutcome::Corrupted) << nothing;
    // A single space is not an empty string, so it reaches the settings as it stands; an empty one
    // would be replaced by the package's own digest.
    QTest::newRow("no digest set") << good << QStringLiteral(" ") << int(TInstallOutcome::Corrupted) << nothing;
    QStringList kept = nothing;
    kept << QStringLiteral("PelkViewer/Plugins.arr");
    // The five names below replace tool0 to tool4, so the tools from index 5 on are what remains.
    // A refused name drops its own entry and the rest still install.
    for (int i = 5; i < kPackageEntries; ++i)
        kept << QStringLiteral("PelkViewer/tool%1").arg(i);
    QTest::newRow("names leaving the folder")
        << Package(Tools({"../evil", "sub/evil", "..\\evil", "C:evil", ".."})) << QString()
        << int(TInstallOutcome::Installed) << kept;
}

void TPluginsTest::refusedPackagesAndNames()
{
    QFETCH(QByteArray, package);
    QFETCH(QString, digest);
    QFETCH(int, outcome);
    QFETCH(QStringList, files);
    app::test::TWebStub stub;
    stub.Serve(200, package);
    TPlace place(stub.Host(), digest.isEmpty() ? Digest(package) : digest);
    QCOMPARE(int(RunInstaller(place)), outcome);
    files.sort();
    // The listing starts one level above the tools folder, so a file written through "../evil"
    // would appear in it.
    QCOMPARE(FilesUnder(place.dir.path()), files);
    QCOMPARE(TPluginInstaller::Message(TInstallOutcome(outcome)),
             QLatin1String(outcome == int(TInstallOutcome::Installed) ? "Plugins installed" : "Archive is corrupted"));
}

void TPluginsTest::failedDownloadsLeaveNoPackage_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("cutAfter");
    // The tools' scripts alone come to more than 100 bytes, so this cut always falls inside the
    // package, short of the announced length.
    QTest::newRow("connection dropped early") << 200 << qint64(100);
    // The body is still the whole package with a matching digest, so the status is the only ground
    // for failure.
    QTest::newRow("not found") << 404 << qint64(-1);
    // Status 0 is never sent: it tells the test to use an address without a listener.
    QTest::newRow("no server") << 0 << qint64(-1);
}

void TPluginsTest::failedDownloadsLeaveNoPackage()
{
    QFETCH(int, status);
    QFETCH(qint64, cutAfter);
    app::test::TWebStub stub;
    const QByteArray package = Package(Tools());
    stub.Serve(status, package, cutAfter);
    QString host = stub.Host();
    if (status == 0) {
        // Listening without a port number takes a free one; closing the server again leaves an
        // address where a connection is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        host = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
    }
    TPlace place(host, Digest(package));
    QCOMPARE(RunInstaller(place), TInstallOutcome::DownloadFailed);
    QCOMPARE(TPluginInstaller::Message(TInstallOutcome::DownloadFailed),
             QStringLiteral("Could not connect to the server. Try again later"));
    QCOMPARE(FilesUnder(place.tools), QStringList());

    // The next attempt downloads again.
    stub.Serve(200, package);
    // In the row without a server the host still names the closed port, so it has to be set back
    // before the retry.
    place.settings.MainHost = stub.Host();
    QCOMPARE(RunInstaller(place), TInstallOutcome::Installed);
    QCOMPARE(FilesUnder(place.tools).size(), kPackageEntries + 1);
}

void TPluginsTest::dialogListsThePluginsAndShowsTheOutcome()
{
    app::test::TWebStub stub;
    const QByteArray package = Package(Tools());
    TPlace place(stub.Host(), Digest(package));
    TPluginsPop pop(place.settings, place.tools);
    QCOMPARE(pop.windowTitle(), QStringLiteral("Download plugins"));
    QCOMPARE(PluginRows().size(), size_t(10));
    for (size_t i = 0; i < PluginRows().size(); ++i) {
        const TPlugin& row = PluginRows()[i];
        auto* label = pop.findChild<QLabel*>(QStringLiteral("plugin%1").arg(i));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("%1 by %2, License: %3\n%4")
                                    .arg(QLatin1String(row.Name), QString::fromUtf8(row.Authors),
                                         QLatin1String(row.Licence), QLatin1String(row.HomePage)));
        // Rows are 50 pixels apart: row 3 sits at (10, 155).
        QCOMPARE(label->pos(), QPoint(10, 50 * int(i) + 5));
    }
    QCOMPARE(PluginRows()[4].Licence, "ImageMagick License");
    QStringList captions;
    for (auto* button : pop.findChildren<QPushButton*>())
        captions.append(button->text());
    // findChildren returns direct children in the order they were added, so this list also fixes
    // CANCEL as created before DOWNLOAD.
    QCOMPARE(captions, (QStringList{QStringLiteral("CANCEL"), QStringLiteral("DOWNLOAD")}));
    bool totalShown = false;
    for (auto* label : pop.findChildren<QLabel*>())
        totalShown = totalShown || label->text() == QLatin1String("Total size: 7,6 MB");
    QVERIFY(totalShown);

    // The refused package has to come first. A successful run keeps its package in the tools
    // folder, and the next run would install from that without asking the server.
    const struct {
        QByteArray served;
        const char* message;
    } cases[] = {
        {Package(Tools(), "NOT_A_PLUGIN_PACKAGE"), "Archive is corrupted"},
        {package, "Plugins installed"},
    };
    for (const auto& c : cases) {
        stub.Serve(200, c.served);
        // A new answerer for each round starts with no texts, so the comparison below sees this
        // round's message alone.
        TModalAnswerer answerer(QMessageBox::Ok);
        QSignalSpy installed(&pop, &TPluginsPop::installed);
        // Returns once the dialog has closed. Nothing here clicks DOWNLOAD, so the argument true
        // has to start the download.
        pop.ShowModal(true);
        QCOMPARE(answerer.texts, QStringList{QLatin1String(c.message)});
        // The string_view makes this compare the characters; two const char pointers would compare
        // addresses.
        QCOMPARE(installed.size(), c.message == std::string_view("Plugins installed") ? 1 : 0);
    }
    auto* bar = pop.findChild<QProgressBar*>();
    // A bar with maximum 0 is a busy indicator, for which value and maximum could be equal without
    // any progress shown.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void TPluginsTest::offerIsMadeOnce()
{
    app::test::TWebStub stub;
    const QByteArray package = Package(Tools());
    stub.Serve(200, package);
    TPlace place(stub.Host(), Digest(package));
    QWidget window;
    // The dialog from this program, not from the module beside the window.
    const TPluginsDialogMaker here = [](const TPluginSettings& s, const QString& tools, QWidget* parent) {
        return new TPluginsPop(s, tools, parent);
    };
    TPluginOffer offer(place.settings, false, &window, place.tools, here);
    QSignalSpy installed(&offer, &TPluginOffer::pluginsInstalled);
    QSignalSpy made(&offer, &TPluginOffer::offerMade);
    auto* timer = offer.findChild<QTimer*>(QStringLiteral("pluginOfferTimer"));
    QVERIFY(timer);
    offer.start();
    QVERIFY(timer->isActive() && timer->isSingleShot());
    QCOMPARE(timer->interval(), 10000);

    TModalAnswerer answerer(QMessageBox::Yes);
    // Restarting the offer's own timer with 0 keeps its connection and spares the test the ten
    // seconds.
    timer->start(0);
    // The offer's dialogs run inside the event processing of this wait, and the answerer clicks
    // Yes and later Ok while it lasts.
    QTRY_COMPARE_WITH_TIMEOUT(installed.size(), 1, 20000);
    QCOMPARE(answerer.texts,
             (QStringList{QLatin1String(kPluginOfferQuestion), QLatin1String(kInstalledMessage)}));
    QCOMPARE(made.size(), 1);
    QCOMPARE(FilesUnder(place.tools).size(), kPackageEntries + 1);

    // Fires the same offer a second time. In 200 ms the answerer looks about ten times, so another
    // question would be added to its texts.
    timer->start(0);
    QTest::qWait(200);
    QCOMPARE(answerer.texts.size(), 2);
    QCOMPARE(made.size(), 1);

    // A later run that finds "PluginsAsk" set asks nothing.
    TPluginOffer later(place.settings, true, &window, place.tools, here);
    later.start();
    // The timer is started by hand whether or not start() did so, which tests the flag at the
    // moment the timer fires. The first answerer is still polling and would note a box.
    later.findChild<QTimer*>(QStringLiteral("pluginOfferTimer"))->start(0);
    QTest::qWait(200);
    QCOMPARE(answerer.texts.size(), 2);
}

void TPluginsTest::toolStepEndsAtItsLimitOrWhenCancelled()
{
    TPlace place{QString(), QString()};
    QDir().mkpath(place.tools);
    // dwebp writes its picture after two seconds.
    const QString dwebp = place.tools + QStringLiteral("/dwebp");
    QFile script(dwebp);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The fourth argument is taken as the output path, so a change in the order of the tool's
    // arguments breaks this script. The picture is a single pixel with the bytes 1, 2 and 3.
    script.write("#!/bin/sh\nsleep 2\nprintf 'P6 1 1 255\\n\\001\\002\\003' > \"$4\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QString picture = place.dir.filePath(QStringLiteral("slow.webp"));
    // An empty file is enough, because the script never reads its input.
    QFile(picture).open(QIODevice::WriteOnly);

    TQBitmap image;
    QCOMPARE(ViewerToolStep(place.settings, place.tools)(picture.toStdString(), image), 0);
    // One second is shorter than the script's sleep of two, so the step ends with 2 where the
    // default limit gave 0. The step is built again after each change, so it sees the new limit.
    place.settings.ToolTimeLimit = 1;
    QCOMPARE(ViewerToolStep(place.settings, place.tools)(picture.toStdString(), image), 2);
    place.settings.ToolTimeLimit = 60;
    // With a limit of 60 the script would finish after two seconds and give 0, so a result of 2
    // can come only from the cancellation. The timer's lambda holds a copy, which works only if
    // copies share their state.
    const TCancel cancel;
    QTimer::singleShot(100, [cancel] { cancel.Cancel(); });
    // The step blocks its thread while the tool runs. On this thread it would hold up the event
    // loop, and the cancelling timer could not fire until the tool had ended.
    auto step = std::async(std::launch::async, [&] {
        return ViewerToolStep(place.settings, place.tools, cancel)(picture.toStdString(), image);
    });
    // Polling keeps events running so that the timer can fire; calling get straight away would
    // block this thread instead.
    QTRY_VERIFY(step.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(step.get(), 2);
}

} // namespace pelk

// The tests create widgets, so the main function made here has to set up a QApplication. The class
// with Q_OBJECT is declared in a .cpp, hence the .moc included below.
QTEST_MAIN(pelk::TPluginsTest)
#include "plugins_test.moc"
