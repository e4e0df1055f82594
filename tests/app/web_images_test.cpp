// The web page image download against a server of the test's own: the
// addresses a page's img tags give, the names they are saved under, and a
// whole run through the dialog and through pelk fetch-images, with hostile
// answers among the good ones.
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/suites.h"
#include "tests/app/web_stub.h"
#include "tools/web_images.h"
#include "tools/web_images_pop.h"

namespace pelk::app::test {

namespace {

using tools::TWebImageLimits;
using tools::TWebImages;
using tools::TWebImagesReport;

// Every file under root, relative to it, hidden ones too.
QStringList FilesUnder(const QString& root)
{
    // QDirIterator promises no order, so the list is sorted before it is returned and the tests
    // can compare it with a fixed one. Folders are not listed, and QDir::System brings in links
    // that point nowhere.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray Read(const QString& path)
{
    // A file that will not open reads as "(missing)", which no body served here equals, so a
    // comparison fails with a readable text instead of passing for an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Small enough that a test can reach them: 64 * 1024 is the 65536 bytes, and 5 the redirects, that
// the failure messages below name.
const TWebImageLimits kTestLimits{5, std::chrono::milliseconds(5000), 64 * 1024, 10000};

// A page of every kind of address, and the server behind it. Each good
// image's body is its own path, so that the test sees which one went where.
struct TSite {
    TWebStub stub;
    // Initialised from stub, so it must stay declared after it: members are built in the order
    // they are declared, and the port is known once the stub listens.
    QByteArray host = stub.Host().toLatin1();

    // The first page has 15 img tags with an address and one without. /dir/pics/rel.png is named
    // twice once its #top is dropped, and the two logo.png differ by folder, which leaves 14 - 1 =
    // 13 addresses: 8 that can be saved and 5 that fail.
    TSite()
    {
        stub.Serve("/dir/page.html",
                   {200, "<!DOCTYPE html><html><head><title>t</title></head><body>\n"
                         "<img src=\"" + host + "/abs.png\">\n"         // absolute
                         "<p><img alt=x src='pics/rel.png'></p>\n"       // relative to the page
                         "<IMG SRC=\"/UPPER.PNG\">\n"                    // upper case, root-relative
                         "<img src=\"pics/a&amp;b.png\">\n"              // an entity
                         "<img src=\"pics/rel.png#top\">\n"              // the same image again
                         "<img src=\"../../x.png\">\n"                   // climbs no higher than the root
                         "<img src=\"/evil/..%2F..%2Fy.png\">\n"         // a path inside the name
                         "<img src=\"/one/logo.png\"><img src=\"/two/logo.png\">\n" // one name twice
                         "<img src=\"/loop.png\">\n"                     // a redirect loop
                         "<img src=\"/endless.png\">\n"                  // an endless answer
                         "<img src=\"/to-file.png\">\n"                  // a redirect out of the web
                         "<img src=\"/missing.png\">\n"                  // not there
                         "<img src=\"data:image/png;base64,iVBORw0KGgo=\">\n" // not http
                         "<img>\n"                                       // no address at all
                         "</body></html>"});
        // The body sent is the path as written here. The stub compares paths as they stand in the
        // request, so the %2F ones are served undecoded.
        for (const char* path : {"/abs.png", "/dir/pics/rel.png", "/UPPER.PNG", "/dir/pics/a&b.png", "/x.png",
                                 "/evil/..%2F..%2Fy.png", "/one/logo.png", "/two/logo.png"})
            stub.Serve(path, {200, path});
        stub.Serve("/loop.png", {302, "", "/loop.png"});
        // Sixteen pieces of 4096 bytes are exactly the 65536 of kTestLimits, so the seventeenth
        // goes over it.
        stub.Serve("/endless.png", {200, QByteArray(4096, 'z'), {}, true});
        stub.Serve("/to-file.png", {302, "", "file:///etc/passwd"});
        // The base moves b.png to /img/b.png; /c.png starts at the root and ignores the base's
        // folder.
        stub.Serve("/based/page.html", {200, "<html><head><base href=\"/img/\"></head>"
                                             "<body><img src=\"b.png\"><img src=\"/c.png\"></body></html>"});
        stub.Serve("/img/b.png", {200, "/img/b.png"});
        stub.Serve("/c.png", {200, "/c.png"});
    }
};

// Downloads one page in full and hands back its report. A download that never ends aborts the
// whole program through qFatal, as QVERIFY can't be used in a function that returns a value.
TWebImagesReport Run(const QString& page, const QString& folder, TWebImageLimits limits = kTestLimits)
{
    TWebImages images(limits);
    QSignalSpy done(&images, &TWebImages::finished);
    images.Start(page, folder);
    // wait() counts signals that come after it is called, so this relies on finished being sent
    // from the event loop and not from inside Start, also for a page whose address is refused at
    // once.
    if (!done.wait(30000))
        qFatal("the download did not end");
    return done.first().first().value<TWebImagesReport>();
}

} // namespace

class TWebImagesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests. The type has to be known to Qt's meta-type system for
    // QSignalSpy to keep the report in a QVariant, from which Run takes it out.
    void initTestCase() { qRegisterMetaType<TWebImagesReport>(); }

    // Each row gives the markup, the page's own address and the absolute addresses expected, in
    // the order they must come.
    void AddressesOfImgTags_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("relative to the page") << QByteArray("<img src=a/b.png>") << "http://h/p/q.html"
                                              << QStringList{"http://h/p/a/b.png"};
        // "../s/" seen from /p/q/page gives /p/s/, and b.png is then resolved against that; a base
        // resolved from the root would give /s/b.png.
        QTest::newRow("base, itself relative") << QByteArray("<base href=../s/><img src=b.png><img src=/r.png>")
                                               << "http://h/p/q/page" << QStringList{"http://h/p/s/b.png", "http://h/r.png"};
        QTest::newRow("only the first base counts")
            << QByteArray("<base href=/one/><base href=/two/><img src=b.png>") << "http://h/"
            << QStringList{"http://h/one/b.png"};
        QTest::newRow("scheme-relative") << QByteArray("<img src=//cdn/x.gif>") << "https://h/"
                                         << QStringList{"https://cdn/x.gif"};
        // Three tags give two addresses: the blanks around z.png go, which makes it equal to the
        // last one, and &amp; is decoded. The a&b.png comes first by sorting, though it stands
        // second in the markup.
        QTest::newRow("entities, blanks, case, sorted, once")
            << QByteArray("<IMG SRC=' z.png '><img src=\"a&amp;b.png\"><img src=\"z.png\">") << "http://h/"
            << QStringList{"http://h/a&b.png", "http://h/z.png"};
        // HTML reads an "image" tag as an img.
        QTest::newRow("what is an img") << QByteArray("<image src=a.png><a href=b.png>x</a><img data-src=c.png>")
                                        << "http://h/" << QStringList{"http://h/a.png"};
        // The td without a row and the wrongly nested p and b don't hide t.png. The last tag has
        // no closing bracket before the input ends, and HTML drops such a tag, so u.png is not
        // expected.
        QTest::newRow("inside broken markup") << QByteArray("<p><b><table><td><img src=t.png></p></b><img src=u.png")
                                              << "http://h/" << QStringList{"http://h/t.png"};
    }

    void AddressesOfImgTags()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, page);
        QFETCH(QStringList, expected);
        QStringList found;
        // The list is compared as it comes, unsorted, so the order ImageAddresses gives is part of
        // what is tested.
        for (const QUrl& u : tools::ImageAddresses(html, QUrl(page)))
            found.append(u.toString());
        QCOMPARE(found, expected);
    }

    void NamesHoldNoPath_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "http://h/a/logo.png" << "logo.png";
        // The escapes count as slashes: read as ../../etc/passwd, just the part after the last
        // slash is left. Cutting at the slashes first and decoding afterwards would let the path
        // through.
        QTest::newRow("escaped slashes") << "http://h/..%2F..%2Fetc%2Fpasswd" << "passwd";
        // A backslash separates too, so a\..\b.png leaves b.png on every platform.
        QTest::newRow("escaped backslash") << "http://h/a%5C..%5Cb.png" << "b.png";
        // Decoded, the name is a<b>:"|?*.png; the refused characters are dropped, not replaced.
        QTest::newRow("refused characters") << "http://h/a%3Cb%3E%3A%22%7C%3F*.png" << "ab.png";
        QTest::newRow("control characters") << "http://h/a%0Ab%00c.png" << "abc.png";
        // Both leading dots go, so a page can't make a hidden file.
        QTest::newRow("hidden") << "http://h/..htaccess" << "htaccess";
        // Once the dots are taken from ".." nothing is left, and an empty result becomes "image",
        // as it does for an address without a name.
        QTest::newRow("only dots") << "http://h/x/%2E%2E" << "image";
        QTest::newRow("no name") << "http://h/" << "image";
        // The slashes and the name inside the query play no part; the name comes from the path
        // alone.
        QTest::newRow("query left out") << "http://h/p.php?img=../../x.png" << "p.php";
    }

    void NamesHoldNoPath()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        // Strict mode parses the address as written, without QUrl's usual mending of malformed
        // ones, so the escapes in the rows reach SafeFileName unchanged.
        QCOMPARE(tools::SafeFileName(QUrl(address, QUrl::StrictMode)), name);
    }

    void LongNamesKeepTheirExtension()
    {
        // The letter takes two bytes in UTF-8, so the name comes to 600 bytes and 5 more for
        // ".jpeg". The limit of 200 is in bytes: a cut at 200 characters would still leave far too
        // much.
        const QString name = tools::SafeFileName(QUrl("http://h/" + QString(300, QChar(0xE9)) + ".jpeg"));
        QVERIFY(name.toUtf8().size() <= 200);
        QVERIFY(name.endsWith(".jpeg"));
    }

    // A name taken by a file, or by a link that points nowhere yet, is
    // passed over; what the link points at is never made.
    void NoNameIsTakenTwice()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("in");
        QVERIFY(QDir().mkdir(folder));
        WriteFile(folder + "/a.png", "mine");
        // The link's target does not exist, so a check that follows links would call "a (2).png"
        // free, and writing there would create outside.png outside the folder.
        QVERIFY(QFile::link(root.filePath("outside.png"), folder + "/a (2).png"));
        WriteFile(folder + "/logo", "mine");
        // For a.png, the file holds the plain name and the link holds (2), so (3) is the first
        // free one. A name without an extension gets its number at the end.
        for (const auto& [name, expected] : {std::pair{"a.png", "a (3).png"}, std::pair{"logo", "logo (2)"}}) {
            // The content is the wanted name, so reading the result shows that this very file was
            // moved there.
            WriteFile(folder + "/.part", name);
            QCOMPARE(tools::MoveToFreeName(folder + "/.part", folder, name), folder + "/" + expected);
            QCOMPARE(Read(folder + "/" + expected), QByteArray(name));
        }
        QCOMPARE(Read(folder + "/a.png"), QByteArray("mine"));
        QVERIFY(!QFileInfo::exists(root.filePath("outside.png")));
        // The temporary file must be gone: it is moved, not copied.
        QVERIFY(!QFileInfo::exists(folder + "/.part"));
    }

    void EveryGoodImageOnceUnderASafeName()
    {
        TSite site;
        QTemporaryDir root;
        const QString folder = root.filePath("out");
        QVERIFY(QDir().mkdir(folder));
        // A file of the user's under a name the page also uses.
        WriteFile(folder + "/rel.png", "mine");

        const TWebImagesReport r = Run(site.stub.Host() + "/dir/page.html", folder);
        QVERIFY(r.PageError.isEmpty());
        QVERIFY(!r.Cancelled);
        // The whole root is listed, not just the folder, so a file that climbed one level up would
        // show. Sorting is by character code: capitals come first, and "logo (2)" stands before
        // "logo.png" because a blank is lower than a dot.
        QCOMPARE(FilesUnder(root.path()),
                 (QStringList{"out/UPPER.PNG", "out/a&b.png", "out/abs.png", "out/logo (2).png", "out/logo.png",
                              "out/rel (2).png", "out/rel.png", "out/x.png", "out/y.png"}));
        QCOMPARE(Read(folder + "/rel.png"), QByteArray("mine"));
        QCOMPARE(Read(folder + "/rel (2).png"), QByteArray("/dir/pics/rel.png"));
        QCOMPARE(Read(folder + "/a&b.png"), QByteArray("/dir/pics/a&b.png"));
        QCOMPARE(Read(folder + "/y.png"), QByteArray("/evil/..%2F..%2Fy.png"));
        // In the list's order: /one before /two.
        QCOMPARE(Read(folder + "/logo.png"), QByteArray("/one/logo.png"));
        QCOMPARE(Read(folder + "/logo (2).png"), QByteArray("/two/logo.png"));
        QCOMPARE(r.Saved.size(), 8);
        // Two tags name this picture, one with #top, yet the server is asked for it once.
        QCOMPARE(site.stub.Asked().count("/dir/pics/rel.png"), 1);

        QStringList failed;
        for (const auto& f : r.Failed)
            failed.append(QUrl(f.Address).path() + " " + f.Reason);
        // After sorting, the four failures whose path starts with a slash come first. The data:
        // address has a path that starts with "image/png", so it is last.
        failed.sort();
        QCOMPARE(failed.size(), 5);
        QVERIFY2(failed[0].startsWith("/endless.png larger than 65536 bytes"), qPrintable(failed[0]));
        QVERIFY2(failed[1].startsWith("/loop.png more than 5 redirects"), qPrintable(failed[1]));
        QVERIFY2(failed[2].startsWith("/missing.png"), qPrintable(failed[2]));
        QVERIFY2(failed[3].startsWith("/to-file.png redirected to file:///etc/passwd"), qPrintable(failed[3]));
        QVERIFY2(failed[4].contains("neither http nor https"), qPrintable(failed[4]));
    }

    void BaseDecidesWhereRelativeAddressesPoint()
    {
        TSite site;
        QTemporaryDir folder;
        const TWebImagesReport r = Run(site.stub.Host() + "/based/page.html", folder.path());
        // Had the base been ignored, b.png would be asked for at /based/b.png, which has no answer
        // here and would be listed as failed.
        QVERIFY(r.Failed.isEmpty());
        QCOMPARE(FilesUnder(folder.path()), (QStringList{"b.png", "c.png"}));
        QCOMPARE(Read(folder.filePath("b.png")), QByteArray("/img/b.png"));
    }

    void SlowAnswersEndAtTheTimeLimit()
    {
        TSite site;
        QTemporaryDir folder;
        // Small pieces and a large size limit: only the clock ends it.
        site.stub.Serve("/slow.html", {200, "<img src=/trickle.png><img src=/abs.png>"});
        // The body is a single byte, sent again and again, so data keeps coming: a limit that
        // starts afresh with each piece would not end this one.
        site.stub.Serve("/trickle.png", {200, "z", {}, true});
        TWebImageLimits limits = kTestLimits;
        limits.TimeLimit = std::chrono::milliseconds(1500);
        // 1 << 40 is a tebibyte, which can't arrive in the 1.5 seconds allowed.
        limits.MaxBytes = qint64(1) << 40;
        const TWebImagesReport r = Run(site.stub.Host() + "/slow.html", folder.path(), limits);
        QCOMPARE(r.Failed.size(), 1);
        QVERIFY2(r.Failed[0].Reason.contains("within 1.5 seconds"), qPrintable(r.Failed[0].Reason));
        // The broken-off picture leaves no partial file behind, and its failure does not keep the
        // other from being saved.
        QCOMPARE(FilesUnder(folder.path()), QStringList{"abs.png"});
    }

    // A page that starts with a slash is asked of the stub; the others are passed on as they are.
    // The expected error is a part of the message, since the stub's port differs from run to run.
    void PagesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("error");
        QTest::newRow("another scheme") << "ftp://127.0.0.1/x" << "Invalid URL: ftp://127.0.0.1/x";
        QTest::newRow("no scheme") << "www.example" << "Invalid URL: www.example";
        QTest::newRow("not there") << "/nothing.html" << "/nothing.html: ";
        // The size limit holds for the page itself as well as for its images.
        QTest::newRow("too large") << "/endless.png" << "larger than 65536 bytes";
    }

    void PagesThatCannotBeRead()
    {
        QFETCH(QString, page);
        QFETCH(QString, error);
        TSite site;
        QTemporaryDir folder;
        const TWebImagesReport r = Run(page.startsWith('/') ? site.stub.Host() + page : page, folder.path());
        QVERIFY2(r.PageError.contains(error), qPrintable(r.PageError));
        QVERIFY(FilesUnder(folder.path()).isEmpty());
    }

    void TheDialogShowsProgressAndCancels()
    {
        TSite site;
        QTemporaryDir root;
        QString summary;
        tools::TWebImagesPop pop(nullptr, kTestLimits, [&](const QString& s) { summary = s; });
        // A folder one level down is made; two levels are refused.
        pop.Folder()->setText(root.filePath("a/b"));
        pop.Address()->setText(site.stub.Host() + "/dir/page.html");
        pop.OkClick();
        // The summary is set by the time OkClick returns, so this failure is checked without
        // waiting.
        QVERIFY(summary.startsWith("Could not create directory: "));
        QVERIFY(!pop.Running());

        pop.Folder()->setText(root.filePath("new"));
        pop.OkClick();
        QVERIFY(pop.Running());
        QVERIFY(QTest::qWaitFor([&] { return !pop.Running(); }, 30000));
        QCOMPARE(pop.Progress()->value(), pop.Progress()->maximum());
        // 8 saved and 5 failed: a failed address moves the bar on as well, and the repeated one
        // counts once.
        QCOMPARE(pop.Progress()->maximum(), 13);
        QVERIFY2(summary.startsWith("8 image(s) saved.\n5 failed:"), qPrintable(summary));
        QVERIFY(summary.contains("/loop.png: more than 5 redirects"));

        // Cancel during the endless answer: nothing of it stays, what came
        // before it does.
        site.stub.Serve("/dir/page.html", {200, "<img src=/endless.png><img src=/abs.png>"});
        TWebImageLimits unbounded = kTestLimits;
        // With the usual 64 KB limit the endless answer would fail by itself before Cancel is
        // clicked. The time limit stays at 5 seconds, well beyond the 200 ms waited below.
        unbounded.MaxBytes = qint64(1) << 40;
        QTemporaryDir folder;
        tools::TWebImagesPop second(nullptr, unbounded, [&](const QString& s) { summary = s; });
        second.Folder()->setText(folder.path());
        second.Address()->setText(site.stub.Host() + "/dir/page.html");
        second.OkClick();
        // The addresses are fetched in sorted order, so by the time /endless.png is asked for,
        // /abs.png has had its turn. The short wait after this lets some of the endless bytes
        // arrive before the cancel.
        QVERIFY(QTest::qWaitFor([&] { return site.stub.Asked().contains("/endless.png"); }, 10000));
        QTest::qWait(200);
        second.CancelClick();
        QVERIFY(QTest::qWaitFor([&] { return !second.Running(); }, 10000));
        QVERIFY(summary.contains("cancelled"));
        QCOMPARE(FilesUnder(folder.path()), QStringList{"abs.png"});
    }

    void FromTheCommandLine()
    {
        TSite site;
        QTemporaryDir root;
        QProcess pelk;
        // The state is already Starting when start() returns, so the wait below can't take a
        // process that has not begun for one that has ended.
        pelk.start(PELK_CLI_BINARY, {"fetch-images", site.stub.Host() + "/based/page.html", root.filePath("got")});
        // The server answers from this thread's loop.
        QVERIFY(QTest::qWaitFor([&] { return pelk.state() == QProcess::NotRunning; }, 30000));
        const QString err = QString::fromLocal8Bit(pelk.readAllStandardError());
        QCOMPARE(pelk.exitCode(), 0);
        QVERIFY2(err.contains("2 images on the page") && err.contains("[2/2]") && err.contains("2 saved, 0 failed"),
                 qPrintable(err));
        QCOMPARE(FilesUnder(root.path()), (QStringList{"got/b.png", "got/c.png"}));

        // The same target folder again, which now exists with files in it, and that must not count
        // as an error.
        site.stub.Serve("/some-fail.html", {200, "<img src=/loop.png><img src=/abs.png>"});
        pelk.start(PELK_CLI_BINARY, {"fetch-images", site.stub.Host() + "/some-fail.html", root.filePath("got")});
        QVERIFY(QTest::qWaitFor([&] { return pelk.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(pelk.exitCode(), 1); // some failed
        QVERIFY(QString::fromLocal8Bit(pelk.readAllStandardError()).contains("failed: " + site.stub.Host() + "/loop.png"));

        // A wrong count of arguments is a usage error of pelk's.
        pelk.start(PELK_CLI_BINARY, {"fetch-images", site.stub.Host() + "/based/page.html"});
        QVERIFY(QTest::qWaitFor([&] { return pelk.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(pelk.exitCode(), 2);
        QVERIFY(pelk.readAllStandardError().contains("usage: pelk"));
    }

    void ThePelkProgramLinksNoQt()
    {
        QProcess ldd;
        ldd.start("ldd", {PELK_CLI_BINARY});
        // ldd also ends with an error for a program that is statically linked, and then there is
        // nothing to look through. Otherwise its output names the indirect libraries too, so Qt
        // brought in by another library would be found.
        if (!ldd.waitForFinished(10000) || ldd.exitCode() != 0)
            QSKIP("no ldd");
        QVERIFY(!ldd.readAllStandardOutput().contains("libQt"));
    }
};

// The class is defined in this file alone, so the test runner gets it through this function. The
// object has no parent and belongs to the caller.
QObject* MakeWebImagesTest() { return new TWebImagesTest; }

} // namespace pelk::app::test

#include "web_images_test.moc"
