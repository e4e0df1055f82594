// Single instance: within one process through the guard itself, and with
// real copies of the program started one after another.
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/single_instance.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

class TSingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void ASecondClaimAsksTheFirstToComeForward()
    {
        QTemporaryDir dir;
        TSingleInstance first(dir.filePath("guard")), second(dir.filePath("guard"));
        QVERIFY(first.Claim());
        QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);
        QVERIFY(!second.Claim());
        QTRY_COMPARE(raised.count(), 1);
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
