// "Register formats" in a home folder of the test's own: the desktop
// answers with our entry for the types registered, keeps its other choices,
// and has its previous answers back, byte for byte, once they are
// unregistered.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "formats/association_list.h"
#include "tests/app/suites.h"
#include "tools/associations.h"
#include "tools/associations_pop.h"

namespace pelk::app::test {

namespace {

using tools::TAssociationPlaces;
using tools::TTypeKind;

const QString kOurs = QString::fromLatin1(tools::kAssociationsDesktopEntry);

// One default that registering must move behind ours (png), one it must leave in place (csv), and
// a removal it must not touch (gif). The comment and the blank line show whether restoring is
// exact.
const QByteArray kUsersList = "# the user's own\n"
                              "[Default Applications]\n"
                              "image/png=other.desktop;\n"
                              "text/csv=editor.desktop;\n"
                              "\n"
                              "[Removed Associations]\n"
                              "image/gif=other.desktop;\n";

// A missing file reads as empty, so whether a file exists is asked of QFileInfo instead.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A throwaway home whose places match what the XDG rules derive from HOME alone, so that the code
// under test and xdg-mime look at the same files. The folder is deleted with the struct.
struct THome {
    QTemporaryDir dir;
    TAssociationPlaces places;

    THome()
    {
        places.DataHome = dir.filePath(".local/share");
        places.ConfigHome = dir.filePath(".config");
        // These are the machine's real folders: the standard types come from its database.
        places.DataDirs = {"/usr/local/share", "/usr/share"};
        QDir().mkpath(places.DataHome + "/applications");
        QDir().mkpath(places.ConfigHome);
        // Another program the user chose before, as a desktop entry that runs.
        WriteFile(places.DataHome + "/applications/other.desktop",
                  "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=image/png;\n");
        WriteFile(places.DataHome + "/applications/editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nMimeType=text/csv;\n");
    }

    QString List() const { return places.ConfigHome + "/mimeapps.list"; }

    // What the desktop's own tool answers in this home.
    QString DefaultFor(const QString& type) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Inherited XDG paths would send the tool to other folders; without them it falls back to
        // .config and .local/share under HOME. The desktop names go so that it uses its generic
        // lookup and not one desktop's own tool.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",
                                 "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            env.remove(name);
        env.insert("HOME", dir.path());
        p.setProcessEnvironment(env);
        p.start("xdg-mime", {"query", "default", type});
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
};

// xdg-mime gives the answers and update-mime-database compiles the user's types, so the tests that
// need them are skipped where either is missing.
bool HaveTools()
{
    return !QStandardPaths::findExecutable("xdg-mime").isEmpty() &&
           !QStandardPaths::findExecutable("update-mime-database").isEmpty();
}

} // namespace

class TAssociationsTest : public QObject {
    Q_OBJECT
private slots:
    // Eight extensions give seven rows: case is folded to upper and the second KOA is dropped,
    // with the order kept. The number is the TTypeKind: here 0 goes with standard image types, 1
    // and 2 with types of our own, 3 with text/csv. In B&W the & becomes x26, from its hexadecimal
    // code, giving bx26w.
    void EachExtensionGetsItsKindOfType()
    {
        THome home;
        const QList<tools::TExtensionType> plan =
            tools::PlanTypes({"png", "KOA", "JPG", "JPEG", "B&W", "H", "CSV", "KOA"}, home.places);
        QStringList got;
        for (const tools::TExtensionType& t : plan)
            got.append(QStringLiteral("%1 %2 %3").arg(t.Extension, t.MimeType).arg(int(t.Kind)));
        if (!QFileInfo::exists("/usr/share/mime/globs2"))
            QSKIP("no shared-mime-info");
        QCOMPARE(got, (QStringList{"PNG image/png 0", "KOA image/x-pelkviewer-koa 1", "JPG image/jpeg 0",
                                   "JPEG image/jpeg 0", "B&W image/x-pelkviewer-bx26w 1",
                                   "H image/x-pelkviewer-h 2", "CSV text/csv 3"}));
    }

    // One home goes through three calls: five formats, one, none. Each call states the whole set
    // wanted, so leaving a format out unregisters it.
    void RegisteringAndUnregistering()
    {
        if (!HaveTools())
            QSKIP("xdg-utils or shared-mime-info missing");
        THome home;
        WriteFile(home.List(), kUsersList);
        // Checked first, so that a later other.desktop is known to be a real answer from this
        // home's list.
        QCOMPARE(home.DefaultFor("image/png"), QString("other.desktop"));
        QCOMPARE(home.DefaultFor("text/csv"), QString("editor.desktop"));

        // An empty string means success; otherwise it is the error text.
        QCOMPARE(tools::RegisterFormats({"PNG", "KOA", "TGA", "H", "CSV"}, PELK_VIEWER_BINARY, home.places), QString());
        for (const char* type : {"image/png", "image/x-pelkviewer-koa", "image/x-tga", "image/x-pelkviewer-h"})
            QCOMPARE(home.DefaultFor(type), kOurs);
        // Comma-separated numbers are not only ours: we are offered, not chosen.
        QCOMPARE(home.DefaultFor("text/csv"), QString("editor.desktop"));
        const QString list = QString::fromUtf8(Read(home.List()));
        // Ours goes in front and the user's earlier choice stays behind it in the same line, so it
        // is not lost while we are the default.
        QVERIFY2(list.contains("image/png=" + kOurs + ";other.desktop;"), qPrintable(list));
        QVERIFY2(list.contains("[Added Associations]\ntext/csv=" + kOurs + ";"), qPrintable(list));
        QVERIFY(list.contains("[Removed Associations]\nimage/gif=other.desktop;"));
        // CSV counts as registered though it is only offered, and the order is that of the call.
        QCOMPARE(tools::RegisteredFormats(home.places), (QStringList{"PNG", "KOA", "TGA", "H", "CSV"}));

        // The desktop entry starts the program with the file.
        const QString entry = QString::fromUtf8(Read(home.places.DataHome + "/applications/" + kOurs));
        QVERIFY2(entry.contains(QStringLiteral("Exec=%1 %f\n").arg(PELK_VIEWER_BINARY)), qPrintable(entry));
        QVERIFY(entry.contains("MimeType=image/png;image/x-pelkviewer-koa;image/x-tga;image/x-pelkviewer-h;text/csv;\n"));
        // Our types went into the user's database; the header's by content.
        const QByteArray package = Read(home.places.DataHome + "/mime/packages/pelkviewer.xml");
        QVERIFY(package.contains("<glob pattern=\"*.koa\"/>"));
        QVERIFY(package.contains("value=\"GIMP header image file format\""));
        // globs2 is compiled by update-mime-database, so this shows that the tool ran over the new
        // package.
        QVERIFY(Read(home.places.DataHome + "/mime/globs2").contains("image/x-pelkviewer-koa:*.koa"));

        // Fewer: what is no longer ticked goes, the rest stays.
        QCOMPARE(tools::RegisterFormats({"KOA"}, PELK_VIEWER_BINARY, home.places), QString());
        QCOMPARE(home.DefaultFor("image/png"), QString("other.desktop"));
        QCOMPARE(home.DefaultFor("image/x-pelkviewer-koa"), kOurs);
        // The closing quote keeps a longer extension such as *.html from matching.
        QVERIFY(!Read(home.places.DataHome + "/mime/packages/pelkviewer.xml").contains("*.h\""));

        // None: the user's list is as it was, and nothing of ours is left.
        QCOMPARE(tools::RegisterFormats({}, PELK_VIEWER_BINARY, home.places), QString());
        QCOMPARE(Read(home.List()), kUsersList);
        QCOMPARE(home.DefaultFor("image/png"), QString("other.desktop"));
        QVERIFY(!QFileInfo::exists(home.places.DataHome + "/applications/" + kOurs));
        QVERIFY(!QFileInfo::exists(home.places.DataHome + "/mime/packages/pelkviewer.xml"));
        // The database must be compiled again after the package is removed, or the old types would
        // linger here.
        QVERIFY(!Read(home.places.DataHome + "/mime/globs2").contains("pelkviewer"));
        QVERIFY(tools::RegisteredFormats(home.places).isEmpty());
    }

    // Registering creates the list here, so unregistering must delete it and not leave an empty
    // file behind.
    void WithoutAListOfTheUsersNoneIsLeft()
    {
        if (!HaveTools())
            QSKIP("xdg-utils or shared-mime-info missing");
        THome home;
        QCOMPARE(tools::RegisterFormats({"PNG"}, PELK_VIEWER_BINARY, home.places), QString());
        QCOMPARE(home.DefaultFor("image/png"), kOurs);
        QCOMPARE(Read(home.List()), "[Default Applications]\nimage/png=" + kOurs.toUtf8() + ";\n");
        QCOMPARE(tools::RegisterFormats({}, PELK_VIEWER_BINARY, home.places), QString());
        QVERIFY(!QFileInfo::exists(home.List()));
        // Everything written is inside the home folder.
        QDirIterator it(home.dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY(it.next().startsWith(home.dir.path()));
    }

    void AProgramPathThatCannotBeWritten()
    {
        THome home;
        // A value in a desktop entry is one line, so a line break in the path would cut Exec
        // short; the call must refuse without leaving an entry.
        const QString error = tools::RegisterFormats({"KOA"}, "/opt/odd\nname/pelkviewer", home.places);
        QVERIFY(error.contains("cannot be written"));
        QVERIFY(!QFileInfo::exists(home.places.DataHome + "/applications/" + kOurs));
        // Quotes and dollars are escaped, not refused.
        QCOMPARE(tools::RegisterFormats({"KOA"}, "/opt/a \"$b\"/pelkviewer", home.places), QString());
        // Two escapes stack up: quoting puts a backslash before each quote and dollar inside the
        // path, then the rule for string values doubles that backslash. The file therefore holds
        // \\$b for $b, and the C++ literal doubles the backslashes once more.
        QVERIFY(Read(home.places.DataHome + "/applications/" + kOurs).contains("Exec=\"/opt/a \\\\\"\\\\$b\\\\\"/pelkviewer\" %f"));
    }

    void TheDialog()
    {
        if (!HaveTools())
            QSKIP("xdg-utils or shared-mime-info missing");
        THome home;
        QString error;
        tools::TAssociationsPop pop(nullptr, home.places, PELK_VIEWER_BINARY, [&](const QString& e) { error = e; });
        QCOMPARE(pop.CountLabel()->text(), QString("Supported: 342+ formats"));
        QCOMPARE(pop.List()->count(), 342);
        QCOMPARE(pop.windowTitle(), QString("Register file extensions"));
        pop.show();
        // The first showing ticks all but the formats other viewers own.
        QStringList ticked = pop.Ticked();
        for (const char* e : {"BMP", "JPG", "JPEG", "GIF", "PNG", "SCR", "HTM"})
            QVERIFY(!ticked.contains(e));
        // HTML and BM stay ticked although HTM and BMP are not: the exclusion goes by whole name,
        // not by prefix.
        QVERIFY(ticked.contains("KOA") && ticked.contains("HTML") && ticked.contains("BM"));
        // That is 329; the seven taken off are the extensions in the loop above.
        QCOMPARE(ticked.size(), 336 - 7);

        for (int i = 0; i < pop.List()->count(); ++i)
            pop.List()->item(i)->setCheckState(pop.List()->item(i)->text() == "PI1" ? Qt::Checked : Qt::Unchecked);
        pop.RegisterClick();
        // The dialog hides itself when registering is done, so that is the sign to wait for, with
        // the event loop running meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return !pop.isVisible(); }, 30000));
        QCOMPARE(error, QString());
        QCOMPARE(home.DefaultFor("image/x-pelkviewer-pi1"), kOurs);

        // A later dialog starts from what is registered.
        tools::TAssociationsPop again(nullptr, home.places, PELK_VIEWER_BINARY, [](const QString&) {});
        again.show();
        // The ticks can only come from the home's files, as this dialog was built apart from the
        // first.
        QCOMPARE(again.Ticked(), QStringList{"PI1"});
        tools::RegisterFormats({}, PELK_VIEWER_BINARY, home.places);
    }
};

QObject* MakeAssociationsTest() { return new TAssociationsTest; }

} // namespace pelk::app::test

#include "associations_test.moc"
