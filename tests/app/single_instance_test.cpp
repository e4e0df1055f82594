// Single instance: within one process through the guard itself, a real
// start handing its file to a window of this process, and real copies of
// the program started one after another.
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/image_view.h"
#include "app/instance_channel.h"
#include "app/single_instance.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

class TSingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void ASecondClaimHandsItsRequestToTheFirst()
    {
        QTemporaryDir dir;
        TSingleInstance first(dir.filePath("guard")), second(dir.filePath("guard"));
        QVERIFY(first.Claim(HandOverRequest("")));
        QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);
        QSignalSpy opened(&first, &TSingleInstance::OpenRequested);
        // The second claim waits for the answer, which this thread's events give.
        const auto claim = [&](const QString& file) {
            auto claimed = std::async(std::launch::async, [&] {
                return second.Claim(HandOverRequest(QFile::encodeName(file).toStdString()));
            });
            (void)QTest::qWaitFor(
                [&] { return claimed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
            return claimed.get();
        };
        QVERIFY(!claim(""));
        QTRY_COMPARE(raised.count(), 1);
        // A name may hold blanks, quotes and line breaks.
        const QString name = dir.filePath("a \"b\"\nc.png");
        QVERIFY(!claim(name));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toString(), name);
        // Released, it takes nothing more: the next start has its own window.
        first.Release();
        QVERIFY(second.Claim(HandOverRequest("")));
    }

    void AHandOverCountsOnlyWhenTaken()
    {
        QTemporaryDir dir;
        const std::string path = QFile::encodeName(dir.filePath("quiet")).toStdString();
        QVERIFY(!HandOver(path, HandOverRequest(""), 200)); // nobody there
        // A copy that takes the connection but never answers has not taken it.
        QLocalServer quiet;
        QVERIFY(quiet.listen(dir.filePath("quiet")));
        QVERIFY(!HandOver(path, HandOverRequest("/x.png"), 200));
        QCOMPARE(RequestedFile("open /x y.png"), std::optional<std::string>("/x y.png"));
        QCOMPARE(RequestedFile("raise"), std::optional<std::string>(""));
        QVERIFY(!RequestedFile("open "));
        QVERIFY(!RequestedFile("delete /x.png"));
    }

    void AStartHandsItsFileToTheRunningWindow()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("run");
        QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TEnvironment env{{"XDG_RUNTIME_DIR", dir.filePath("run")}};
        TSingleInstance guard;
        QVERIFY(guard.Claim(HandOverRequest("")));
        auto form = MakeWindow(dir.path());
        connect(&guard, &TSingleInstance::OpenRequested, form.get(), &TForm1::OpenFromAnotherStart);
        QVERIFY(Opened(*form, WriteFile(dir.filePath("first.png"), PngBytes(4, 4))));
        // Unsaved changes are asked about, as for a dropped file.
        form->Session().SetImageModified(true);
        QStringList asked;
        form->Dialogs().AskYesNo = [&](const QString& q) {
            asked << q;
            return false;
        };
        WriteFile(dir.filePath("second.png"), PngBytes(6, 5));
        QProcess start;
        start.setProgram(PELK_VIEWER_BINARY);
        start.setWorkingDirectory(dir.path());
        start.setArguments({"second.png"}); // relative to the start's own folder
        start.start();
        // This thread's events answer it.
        QTRY_COMPARE_WITH_TIMEOUT(start.state(), QProcess::NotRunning, 10000);
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 0);
        QTRY_COMPARE(form->Session().CurrentFile(), dir.filePath("second.png"));
        QVERIFY(Settled(*form));
        QCOMPARE(form->View()->Image().size(), QSize(6, 5));
        QCOMPARE(asked, QStringList({"Save changes before closing?"}));
        // Its folder is listed, from it.
        const TFolderList& list = form->Stepping().FolderList();
        QCOMPARE(list.Entries[list.CurrentIndex].Path, dir.filePath("second.png"));
    }

    void TheRunningWindowComesBack()
    {
        QTemporaryDir dir;
        TForm1 form(dir.filePath("PelkViewer.ini"), {});
        form.showMinimized();
        form.RaiseFromAnotherStart();
        QVERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
    }

    void TwoCopiesOfTheProgram()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath("pelkviewer");
        QVERIFY(QFile::copy(PELK_VIEWER_BINARY, program));
        QVERIFY(QFile::copy(PELK_VIEWER_WINDOW_BINARY, dir.filePath("pelkviewer-window")));
        WriteFile(dir.filePath("PelkViewer.ini"), "[PelkViewer]\nSingleInstance=1\n");
        const QString runtime = dir.filePath("run");
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        const QString socket = TSingleInstance::DefaultName();
        qputenv("XDG_RUNTIME_DIR", saved);

        auto start = [&](QProcess& p, const QStringList& args) {
            p.setProcessEnvironment(env);
            p.setProgram(program);
            p.setArguments(args);
            p.start();
            return p.waitForStarted(5000);
        };
        auto answers = [&] {
            QLocalSocket s;
            s.connectToServer(socket);
            return s.waitForConnected(200);
        };

        QProcess first;
        QVERIFY(start(first, {PELK_SAMPLE_PICTURE}));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 10000);

        // The second start ends by itself, without a window, leaving the first.
        QProcess second;
        QVERIFY(start(second, {PELK_SAMPLE_PICTURE}));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // A crash leaves the socket file behind; it must not lock the program out.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(!answers());
        QProcess third;
        QVERIFY(start(third, {}));
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 10000);
        QCOMPARE(third.state(), QProcess::Running);
        QProcess fourth;
        QVERIFY(start(fourth, {}));
        QVERIFY(fourth.waitForFinished(10000));
        QCOMPARE(fourth.exitCode(), 0);
        third.kill();
        third.waitForFinished(5000);
    }
};

QObject* MakeSingleInstanceTest() { return new TSingleInstanceTest; }

} // namespace pelk::app::test

#include "single_instance_test.moc"
