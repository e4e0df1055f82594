// Opening off the window's thread: a slow outside converter keeps the
// window free, and what the user asks for next takes its place.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "formats/codec_bmp.h"
#include "formats/external_tools.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

// Ended: no such process, or one that nobody has reaped yet.
bool ProcessGone(const QString& pidFile)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = f.readAll().trimmed();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')')).startsWith(") Z ");
}

// A folder a.png, b.tga, c.png: nothing built in reads b.tga, so it goes to
// the converter, which takes half a minute and then writes a picture.
struct TSlowFolder {
    QTemporaryDir Dir;
    QString Pics = Dir.filePath("pics");
    QString Tools = Dir.filePath("tools");
    QString Pid = Dir.filePath("convert.pid");

    TSlowFolder()
    {
        QDir().mkpath(Pics);
        QDir().mkpath(Tools);
        WriteFile(Pics + "/a.png", PngBytes(10, 10));
        WriteFile(Pics + "/b.tga", "no header any reader knows");
        WriteFile(Pics + "/c.png", PngBytes(30, 20));
        TQBitmap red;
        red.SetSize(4, 4);
        red.Fill(0xFFFF0000);
        const auto header = BmpHeader(red);
        QByteArray bmp(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
        bmp.append(reinterpret_cast<const char*>(red.Data()), qsizetype(red.PixelCount() * 4));
        WriteFile(Dir.filePath("slow.bmp"), bmp);
        // convert IN OUT
        const QString tool = WriteFile(Tools + "/convert", QStringLiteral("#!/bin/sh\necho $$ > '%1.part'\n"
                                                                          "mv '%1.part' '%1'\nsleep 30\n"
                                                                          "cp '%2' \"$2\"\n")
                                                               .arg(Pid, Dir.filePath("slow.bmp"))
                                                               .toUtf8());
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void UseTools(TForm1& form) const
    {
        form.SetTools([tools = Tools.toStdString()](const TCancel& cancel) {
            TToolOptions options;
            options.ToolsFolder = tools;
            options.SearchPath = "";
            options.Cancel = cancel;
            return MakeToolStep(options);
        });
    }
};

QString Shown(const TForm1& form) { return QFileInfo(form.Session().CurrentFile()).fileName(); }

} // namespace

class TOpeningTest : public QObject {
    Q_OBJECT
private slots:
    void WhatComesNextTakesTheSlowOnesPlace_data()
    {
        QTest::addColumn<bool>("dropped"); // the slow file dropped, or stepped to with Space
        QTest::addColumn<bool>("pressNext"); // then the toolbar's Next, or Space again
        QTest::newRow("Space, Space") << false << false;
        QTest::newRow("drop, Next") << true << true;
        QTest::newRow("Space, Next") << false << true;
    }
    void WhatComesNextTakesTheSlowOnesPlace()
    {
        QFETCH(bool, dropped);
        QFETCH(bool, pressNext);
        TSlowFolder folder;
        auto form = MakeWindow(folder.Dir.path());
        folder.UseTools(*form);
        form->OpenDropped(folder.Pics + "/a.png");
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("a.png"));

        if (dropped)
            form->OpenDropped(folder.Pics + "/b.tga");
        else
            QTest::keyClick(form.get(), Qt::Key_Space);
        QTRY_VERIFY(QFile::exists(folder.Pid));
        // The converter runs and the window goes on: it still shows a.png.
        QVERIFY(form->Opening());
        QCOMPARE(Shown(*form), QString("a.png"));
        QCOMPARE(form->StatusText()->text(), QString("a.png"));

        if (pressNext)
            emit form->Picture("Next")->Pressed();
        else
            QTest::keyClick(form.get(), Qt::Key_Space);
        QVERIFY(Settled(*form));
        QCOMPARE(Shown(*form), QString("c.png"));
        QCOMPARE(form->View()->Image().size(), QSize(30, 20));
        // The folder position is the picture shown.
        const TFolderList& list = form->Stepping().FolderList();
        QCOMPARE(list.Entries[list.CurrentIndex].Path, form->Session().CurrentFile());
        // The converter is stopped, so its picture can never come.
        QTRY_VERIFY(ProcessGone(folder.Pid));
        QVERIFY(!form->Opening());
        QCOMPARE(Shown(*form), QString("c.png"));
    }

    void AFinishedToolStillShows()
    {
        // The same converter, quick this time: its picture is the one shown.
        TSlowFolder folder;
        WriteFile(folder.Tools + "/convert", QStringLiteral("#!/bin/sh\ncp '%1' \"$2\"\n")
                                                 .arg(folder.Dir.filePath("slow.bmp"))
                                                 .toUtf8());
        auto form = MakeWindow(folder.Dir.path());
        folder.UseTools(*form);
        QVERIFY(Opened(*form, folder.Pics + "/b.tga"));
        QCOMPARE(form->View()->Image().size(), QSize(4, 4));
        QCOMPARE(form->View()->Image().pixel(1, 1), qRgb(255, 0, 0));
    }

    void ClosingTheWindowStopsTheTool()
    {
        TSlowFolder folder;
        {
            auto form = MakeWindow(folder.Dir.path());
            folder.UseTools(*form);
            form->OpenDropped(folder.Pics + "/b.tga");
            QTRY_VERIFY(QFile::exists(folder.Pid));
        }
        QTRY_VERIFY(ProcessGone(folder.Pid));
    }
};

QObject* MakeOpeningTest() { return new TOpeningTest; }

} // namespace pelk::app::test

#include "opening_test.moc"
