// The about box: the version from the build, the update check's request
// and what each answer shows, and the link to the product page.
#include <QApplication>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>

#include "tests/app/suites.h"
#include "tests/app/web_stub.h"
#include "tools/about.h"

namespace pelk::app::test {

// The dialogs are lambdas that record what they are given and the link opener only collects
// addresses, so the tests can compare both afterwards.
class TAboutTest : public QObject {
    Q_OBJECT
private slots:
    void UpdateCheckAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up to date") << 200 << QByteArray("UpToDate") << "I Your version is up-to-date";
        // Compared exactly: anything else is a newer version.
        QTest::newRow("trailing blank") << 200 << QByteArray("UpToDate\n")
                                        << "Q New version is available. Do you want to download?";
        QTest::newRow("newer") << 200 << QByteArray("3.11") << "Q New version is available. Do you want to download?";
        QTest::newRow("empty") << 200 << QByteArray() << "E Could not connect to the server";
        // The body alone would count as a newer version, but the status decides first.
        QTest::newRow("server error") << 500 << QByteArray("3.11") << "E Could not connect to the server";
    }

    void UpdateCheckAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        TWebStub stub;
        // The version travels in the query, which the stub records as part of the path.
        const QByteArray path = "/blog/viewer_update.php?v=" PELK_VERSION;
        stub.Serve(path, {status, answer});
        TPluginSettings settings;
        settings.MainHost = stub.Host();
        TDialogs dialogs;
        QString got;
        dialogs.Inform = [&](const QString& m) { got = "I " + m; };
        dialogs.ShowError = [&](const QString& m) { got = "E " + m; };
        dialogs.AskYesNo = [&](const QString& m) {
            got = "Q " + m;
            return true;
        };
        QList<QUrl> opened;
        tools::TAboutPop about(nullptr, settings, dialogs, [&](const QUrl& u) { opened.append(u); });
        QCOMPARE(about.Version()->text(), QString("version " PELK_VERSION));
        about.UpdateButton()->click();
        // The request is still running when the click returns; the answer arrives through the
        // event loop, which the wait below keeps turning for up to 20 seconds.
        QVERIFY(about.Checking());
        QVERIFY(QTest::qWaitFor([&] { return !about.Checking(); }, 20000));
        QCOMPARE(stub.Asked(), QList<QByteArray>{path});
        // A dialog that never came leaves got empty, so silence fails as well.
        QCOMPARE(got, shown);
        // Yes to the download opens the product page.
        QCOMPARE(opened, shown.startsWith("Q") ? QList<QUrl>{QUrl(stub.Host() + "/blog/viewer")} : QList<QUrl>{});
    }

    // A port where nothing should be listening and an empty host end in the same message. The
    // string got is new in each round, so the second cannot pass on the first one's text.
    void NoServerIsReportedAsSuch()
    {
        for (const QString& host : {QString("http://127.0.0.1:1"), QString()}) {
            TPluginSettings settings;
            settings.MainHost = host;
            TDialogs dialogs;
            QString got;
            dialogs.ShowError = [&](const QString& m) { got = m; };
            tools::TAboutPop about(nullptr, settings, dialogs, [](const QUrl&) {});
            about.UpdateClick();
            // Works whether the failure comes at once or through the event loop, as the condition
            // is tested before any waiting.
            QVERIFY(QTest::qWaitFor([&] { return !about.Checking(); }, 20000));
            QCOMPARE(got, QString("Could not connect to the server"));
        }
    }

    void TheLinkOpensTheProductPage()
    {
        TPluginSettings settings;
        settings.MainHost = "https://maker.example";
        TDialogs dialogs;
        QList<QUrl> opened;
        tools::TAboutPop about(nullptr, settings, dialogs, [&](const QUrl& u) { opened.append(u); });
        tools::TLinkLabel* link = about.Link();
        QCOMPARE(link->text(), QString("https://maker.example/blog/viewer"));
        // Sent straight to the label, so the result does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::black));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl("https://maker.example/blog/viewer")});
        QVERIFY(!link->isHidden());

        // Without the maker's host there is nothing to link to.
        settings.MainHost.clear();
        // A new box, since the first was built while the host was still set.
        tools::TAboutPop unhosted(nullptr, settings, dialogs, [](const QUrl&) {});
        QVERIFY(unhosted.Link()->isHidden());
    }
};

// No parent is set, so the caller owns the object.
QObject* MakeAboutTest() { return new TAboutTest; }

} // namespace pelk::app::test

#include "about_test.moc"
