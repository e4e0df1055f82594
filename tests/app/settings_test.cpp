// The settings file: defaults, reading rules, clamping of the window's
// place, and the order and form in which the keys are written.
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/edit_session.h"
#include "app/folder_stepping.h"
#include "app/form1.h"
#include "app/view_modes.h"
#include "app/ini_file.h"
#include "app/settings.h"
#include "tests/app/suites.h"

namespace pelk::app::test {

namespace {

QString Read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The keys of a file in the order they stand.
QStringList Keys(const QString& text)
{
    QStringList keys;
    for (const QString& line : text.split('\n'))
        if (line.contains('='))
            keys << line.left(line.indexOf('='));
    return keys;
}

} // namespace

class TSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void MissingFileGivesTheDefaults()
    {
        QTemporaryDir dir;
        TSettings current;
        current.Left = 7;
        const TSettings s = LoadSettings(dir.filePath("PelkViewer.ini"), current);
        QVERIFY(s.Statusbar && s.Toolbar && !s.AntialisingOnZoom && !s.SingleInstance);
        QCOMPARE(s.Theme, QString("HD_VI"));
        QVERIFY(!s.PluginsAsk && s.CacheThumbnails);
        QCOMPARE(s.Left, 7); // the window stays where it is
        QCOMPARE(s.Width, 1002);
        QVERIFY(s.CustomEditors.isEmpty());
        QVERIFY(!ReadSingleInstance(dir.filePath("PelkViewer.ini")));
    }

    void ValuesLoseTheirBlanksAndQuotes()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("PelkViewer.ini"),
                                       "; written by hand\r\n"
                                       "[pelkviewer]\r\n"
                                       "statusbar = 0\r\n"
                                       "Toolbar=2\r\n"
                                       "AntialisingOnZoom=yes\r\n" // not a number: the default
                                       "Theme=\"SM_BL\"\r\n"
                                       "Left=12\r\n"
                                       "Width=wide\r\n"
                                       "SingleInstance=1\r\n"
                                       "[CustomEditors]\r\n"
                                       "Program2=/usr/bin/gimp\r\n"
                                       "Program1=/usr/bin/krita\r\n"
                                       "MyEditor=/opt/paint\r\n");
        const TSettings s = LoadSettings(path);
        QVERIFY(!s.Statusbar);
        QVERIFY(s.Toolbar);
        QVERIFY(!s.AntialisingOnZoom);
        QCOMPARE(s.Theme, QString("SM_BL"));
        QCOMPARE(s.Left, 12);
        QCOMPARE(s.Width, 1002);
        QVERIFY(ReadSingleInstance(path));
        // File order, whatever the keys are called.
        QCOMPARE(s.CustomEditors, QStringList({"/usr/bin/gimp", "/usr/bin/krita", "/opt/paint"}));
    }

    void SavedInTheirOrderAsOneAndZero()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("PelkViewer.ini");
        TSettings s;
        s.Toolbar = false;
        s.CustomEditors = {"/usr/bin/gimp", "/usr/bin/krita"};
        QVERIFY(SaveSettings(path, s));
        const QString text = Read(path);
        QCOMPARE(Keys(text), QStringList({"Statusbar", "Toolbar", "AntialisingOnZoom", "Theme", "PluginsAsk", "Left",
                                          "Top", "Width", "Height", "CacheThumbnails", "SingleInstance", "Program1",
                                          "Program2"}));
        QVERIFY(text.startsWith("[PelkViewer]\nStatusbar=1\nToolbar=0\nAntialisingOnZoom=0\nTheme=HD_VI\n"));
        QVERIFY(text.contains("[CustomEditors]\nProgram1=/usr/bin/gimp\nProgram2=/usr/bin/krita\n"));
        QVERIFY(LoadSettings(path).CustomEditors == s.CustomEditors);
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"PelkViewer.ini"}));
    }

    void SavingOverwritesKeysAndKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("PelkViewer.ini"),
                                       "[Other]\nKeep=this\n\n[PelkViewer]\nTheme=VI\nPlugins=old\n\n"
                                       "[CustomEditors]\nProgram1=a\nProgram2=b\nProgram3=c\n");
        TSettings s = LoadSettings(path);
        s.CustomEditors = {"z"};
        QVERIFY(SaveSettings(path, s));
        const QString text = Read(path);
        QVERIFY(text.startsWith("[Other]\nKeep=this\n\n[PelkViewer]\nTheme=VI\nPlugins=old\nStatusbar=1\n"));
        // Keys are never deleted: Program2 and Program3 stay behind.
        QVERIFY(text.endsWith("[CustomEditors]\nProgram1=z\nProgram2=b\nProgram3=c\n"));
    }

    void HandSetToolKeysAreReadAndNeverWritten()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("PelkViewer.ini"),
                                       "[PelkViewer]\nMainHost=http://mirror.test\nPluginsDigest=ab12\nToolTimeLimit=5\n");
        const TSettings s = LoadSettings(path);
        QCOMPARE(s.Plugins.MainHost, QString("http://mirror.test"));
        QCOMPARE(s.Plugins.ScreenshotHost, TPluginSettings().ScreenshotHost);
        QCOMPARE(s.Plugins.PluginsDigest, QString("ab12"));
        QCOMPARE(s.Plugins.ToolTimeLimit, 5);
        TSettings changed = s;
        changed.Plugins.MainHost = "http://elsewhere.test";
        QVERIFY(SaveSettings(path, changed));
        QCOMPARE(LoadSettings(path).Plugins.MainHost, QString("http://mirror.test"));
        QVERIFY(!Keys(Read(path)).contains("ScreenshotHost"));
    }

    void WindowPlaceIsKeptOnTheScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("left -50 becomes 0") << QRect(-50, 10, 500, 300) << QRect(0, 10, 500, 300);
        QTest::newRow("top -1 becomes 0") << QRect(5, -1, 500, 300) << QRect(5, 0, 500, 300);
        QTest::newRow("too wide ends at the right edge") << QRect(300, 0, 1800, 300) << QRect(300, 0, 1300, 300);
        QTest::newRow("too high ends at the bottom") << QRect(0, 700, 500, 500) << QRect(0, 700, 500, 300);
        QTest::newRow("inside stays") << QRect(394, 258, 1002, 617) << QRect(394, 258, 1002, 617);
    }
    void WindowPlaceIsKeptOnTheScreen()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, placed);
        QCOMPARE(ClampToScreen(saved, {1600, 1000}), placed);
    }

    void WindowReadsAndWritesItsSettings()
    {
        QTemporaryDir dir;
        const QString path = WriteFile(dir.filePath("PelkViewer.ini"),
                                       "[PelkViewer]\nLeft=-50\nTop=20\nWidth=600\nHeight=400\nStatusbar=0\n"
                                       "AntialisingOnZoom=1\nTheme=NE\n");
        {
            TForm1 form(path, {});
            QCOMPARE(form.geometry(), QRect(0, 20, 600, 400));
            QVERIFY(!form.Commands().Checked(TCommand::Statusbar));
            QVERIFY(form.Commands().Checked(TCommand::Antialising));
            QCOMPARE(form.Settings().Theme, QString("HD_NE"));
            // Minimalist mode hides the toolbar too; its visibility is what is saved.
            form.Modes().ToggleMinimalist();
        }
        const TSettings s = LoadSettings(path);
        QVERIFY(!s.Statusbar && !s.Toolbar && s.AntialisingOnZoom);
        QCOMPARE(s.Left, 0);
        QCOMPARE(s.Theme, QString("HD_NE"));
        {
            TForm1 form(path, {});
            QVERIFY(!form.Commands().Checked(TCommand::Statusbar) && !form.Commands().Checked(TCommand::Toolbar));
            QVERIFY(!form.Commands().Checked(TCommand::Minimalist)); // the mode itself starts off
        }
    }

    void SingleInstanceToggleSavesAtOnceAndTells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("PelkViewer.ini");
        TForm1 form(path, {});
        QString told;
        form.Dialogs().Inform = [&](const QString& m) { told = m; };
        form.Commands().Run(TCommand::SingleInstance);
        QVERIFY(ReadSingleInstance(path));
        QCOMPARE(told, QString("Change will take effect restarting the program.\r\n"
                               "Please note other instances can overwrite this setting!"));
    }

    void SettingsLiveBesideAWritableProgram()
    {
        QTemporaryDir dir;
        QCOMPARE(SettingsFilePath(dir.path()), QDir(dir.path()).filePath("PelkViewer.ini"));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(dir.path()).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        QVERIFY(SettingsFilePath(dir.path()).endsWith("/PelkViewer/PelkViewer.ini"));
        QVERIFY(!SettingsFilePath(dir.path()).startsWith(dir.path()));
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QObject* MakeSettingsTest() { return new TSettingsTest; }

} // namespace pelk::app::test

#include "settings_test.moc"
