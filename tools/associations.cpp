/*
 * Registers picture formats with a freedesktop desktop for the current user. PlanTypes looks up
 * each extension in the installed MIME databases and picks a known type, a type of our own or a
 * mere "open with" entry. RegisterFormats carries the plan out in three files: a MIME package for
 * our own types, the user's mimeapps.list and a desktop entry, and then has the system's tools
 * rebuild their caches. The desktop entry also records the extensions, which RegisteredFormats
 * reads back. Each call states the complete wish, so formats left out are unregistered and an
 * empty list removes everything.
 */
#include "tools/associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <map>
#include <set>

namespace pelk::tools {

namespace {

constexpr char kPackageName[] = "pelkviewer.xml";
// Written by DesktopEntry and searched for by RegisteredFormats. The format sets keys starting
// with X- aside for extensions, so other readers pass over it.
constexpr char kRecordKey[] = "X-Pelk-Formats";
constexpr int kToolTimeLimitMs = 60000;

// Marks by which our pictures stand out among the other kind's files of
// the same extension: text their writers put near the start.
struct TContentMark {
    // In upper case, as PlanTypes hands extensions to MarkOf, which compares them exactly.
    const char* Extension;
    const char* Text;
    const char* Range; // shared-mime-info's offset range
};

const TContentMark kMarks[] = {
    {"H", "GIMP header image file format", "0:256"},
    {"HTM", "<table class=\"img", "0:4096"},
    {"HTML", "<table class=\"img", "0:4096"},
    {"WRL", "PixelTexture", "0:4096"},
};

const TContentMark* MarkOf(const QString& extension)
{
    for (const TContentMark& m : kMarks)
        if (extension == QLatin1String(m.Extension))
            return &m;
    return nullptr;
}

// One line of globs2 has the form weight:type:pattern; "50:image/png:*.png" becomes weight 50 and
// type image/png in the list for "png".
struct TGlob {
    int Weight;
    QString Type;
};

// The "*.ext" patterns of shared-mime-info's databases, ours left out: the
// user's first, as the desktop reads them.
std::map<QString, std::vector<TGlob>> ReadGlobs(const TAssociationPlaces& places)
{
    std::map<QString, std::vector<TGlob>> globs;
    QStringList dirs = {places.DataHome};
    dirs += places.DataDirs;
    for (const QString& dir : dirs) {
        QFile f(dir + QStringLiteral("/mime/globs2"));
        // A folder without a MIME database is passed over.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const QStringList parts = line.split(':');
            // Our own types have to be left out. After a first registration they stand in the
            // user's database, and a second run would take them for known picture types and remove
            // the package that defines them.
            if (line.startsWith('#') || parts.size() < 3 || !parts[2].startsWith(QLatin1String("*.")) ||
                parts[1].startsWith(QLatin1String(kOwnTypePrefix)))
                continue;
            std::vector<TGlob>& list = globs[parts[2].mid(2).toLower()];
            // A type already listed for the extension is not added again, so the weight from the
            // folder read first holds.
            if (std::none_of(list.begin(), list.end(), [&](const TGlob& g) { return g.Type == parts[1]; }))
                list.push_back({parts[0].toInt(), parts[1]});
        }
    }
    return globs;
}

// "B&W" gives image/x-pelkviewer-bx26w: letters and digits stay, anything
// else is written as x and its code.
QString OwnType(const QString& extension)
{
    QString name;
    // Letters outside ASCII are coded as well, since the name goes into a MIME type. "&" is 0x26
    // and becomes x26.
    for (QChar c : extension.toLower())
        name += c.isLetterOrNumber() && c.unicode() < 0x80 ? QString(c) : QStringLiteral("x%1").arg(c.unicode(), 2, 16, QChar('0'));
    return QLatin1String(kOwnTypePrefix) + name;
}

QString DesktopEntryPath(const TAssociationPlaces& places)
{
    return places.DataHome + QStringLiteral("/applications/") + QLatin1String(kAssociationsDesktopEntry);
}

QString PackagePath(const TAssociationPlaces& places)
{
    return places.DataHome + QStringLiteral("/mime/packages/") + QLatin1String(kPackageName);
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    // The folders may not exist yet in a new home. QSaveFile then writes beside the target and
    // swaps the file in on commit, so a failed write leaves the old one whole.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool RemoveIfThere(const QString& path, QString& error)
{
    // A file that isn't there counts as removed.
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    error = QStringLiteral("%1 could not be removed").arg(path);
    return false;
}

// An argument of Exec: as it is when it holds none of the characters the
// desktop entry format reserves (some desktop tools read no quotes), else
// in double quotes with the escapes the format asks for; control
// characters cannot be written at all.
bool QuoteExec(const QString& program, QString& quoted)
{
    // The percent sign is in the set because Exec reads it as the start of a field code; inside
    // the quotes below it is doubled.
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`%=");
    if (std::none_of(program.begin(), program.end(), [&](QChar c) { return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
        quoted = program;
        return true;
    }
    quoted = QStringLiteral("\"");
    for (QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        // The file's text is unescaped twice, first as a string and then as a quoted argument. A
        // dollar sign thus needs two backslashes before it, and a backslash is written as four.
        if (c == '"' || c == '`' || c == '$')
            quoted += QStringLiteral("\\\\") + c; // the quoting backslash, itself escaped
        else if (c == '\\')
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == '%')
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    quoted += '"';
    return true;
}

QByteArray DesktopEntry(const QString& exec, const QStringList& types, const QStringList& extensions)
{
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Pelk Viewer\n"
                                  "Comment=Opens the picture formats registered in Pelk Viewer\n"
                                  "Icon=pelkviewer\nTerminal=false\nNoDisplay=true\n");
    // arg fills in %1 and leaves %f, the field code that the desktop replaces with the file to
    // open.
    text += QStringLiteral("Exec=%1 %f\n").arg(exec);
    text += QStringLiteral("MimeType=%1;\n").arg(types.join(';'));
    text += QStringLiteral("%1=%2;\n").arg(QLatin1String(kRecordKey), extensions.join(';'));
    return text.toUtf8();
}

QByteArray Package(const QList<TExtensionType>& own)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("mime-info"));
    w.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    for (const TExtensionType& t : own) {
        w.writeStartElement(QStringLiteral("mime-type"));
        w.writeAttribute(QStringLiteral("type"), t.MimeType);
        w.writeTextElement(QStringLiteral("comment"), t.Extension + QStringLiteral(" Picture"));
        w.writeStartElement(QStringLiteral("glob"));
        w.writeAttribute(QStringLiteral("pattern"), "*." + t.Extension.toLower());
        // An Own type writes no weight and gets the database's default, as no other type claims
        // its pattern.
        if (t.Kind == TTypeKind::OwnByMark)
            // As strong as the other kind's pattern, so that the content decides.
            w.writeAttribute(QStringLiteral("weight"), QString::number(t.GlobWeight));
        w.writeEndElement();
        // Just the types told apart by content get a magic rule. Its priority of 80 lies above the
        // default of 50, so a file holding the mark is taken as our picture although the patterns
        // tie.
        if (const TContentMark* m = t.Kind == TTypeKind::OwnByMark ? MarkOf(t.Extension) : nullptr) {
            w.writeStartElement(QStringLiteral("magic"));
            w.writeAttribute(QStringLiteral("priority"), QStringLiteral("80"));
            w.writeStartElement(QStringLiteral("match"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
            w.writeAttribute(QStringLiteral("value"), QString::fromLatin1(m->Text));
            w.writeAttribute(QStringLiteral("offset"), QString::fromLatin1(m->Range));
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The user's mimeapps.list with our entry taken out of every list of the
// two groups, then put first among the defaults and last among the added
// associations of the types given. Other groups, comments and the other
// applications stay as they were; a group of the two left without entries
// goes.
QByteArray EditedMimeApps(const QByteArray& old, const QStringList& defaults, const QStringList& added)
{
    const QString ours = QLatin1String(kAssociationsDesktopEntry);
    const QString headers[2] = {QStringLiteral("[Default Applications]"), QStringLiteral("[Added Associations]")};
    const QStringList* wanted[2] = {&defaults, &added};
    struct TGroup {
        QString Header; // empty for the lines before the first group
        QStringList Lines;
        bool Made = false; // by us, this time
    };
    // The first group has no header and takes the lines before the first "[...]", so that they are
    // written back in place.
    QList<TGroup> groups = {{}};
    // An empty file must give no lines; splitting it would give one empty line.
    for (const QString& line : old.isEmpty() ? QStringList() : QString::fromUtf8(old).split('\n'))
        if (line.trimmed().startsWith('['))
            groups.append({line.trimmed(), {}});
        else
            groups.last().Lines.append(line);
    for (int g = 0; g < 2; ++g) {
        // A missing group is added even when nothing is wanted in it; left empty, it is dropped
        // again when the text is put together.
        if (std::none_of(groups.begin(), groups.end(), [&](const TGroup& x) { return x.Header == headers[g]; }))
            groups.append({headers[g], {}, true});
        for (TGroup& group : groups) {
            if (group.Header != headers[g])
                continue;
            // Types that have had our entry put in. If a type stands on two lines, the first gets
            // the entry and the second just loses an old one.
            std::set<QString> seen;
            QStringList lines;
            for (const QString& line : group.Lines) {
                const qsizetype eq = line.indexOf('=');
                if (eq < 0 || line.trimmed().startsWith('#')) {
                    lines.append(line);
                    continue;
                }
                const QString type = line.left(eq).trimmed();
                QStringList apps = line.mid(eq + 1).trimmed().split(';', Qt::SkipEmptyParts);
                // Taking our entry out first makes the edit repeatable. For a default,
                // "image/png=a;ours;b" becomes "ours;a;b"; for a type no longer wanted, "a;b".
                apps.removeAll(ours);
                if (wanted[g]->contains(type) && seen.insert(type).second) {
                    if (g == 0)
                        apps.prepend(ours);
                    else
                        apps.append(ours);
                }
                // A line that named our entry alone disappears with it.
                if (!apps.isEmpty())
                    lines.append(type + '=' + apps.join(';') + ';');
            }
            // New types go after the group's last entry, before its blank lines.
            qsizetype at = lines.size();
            while (at > 0 && lines[at - 1].trimmed().isEmpty())
                --at;
            // What is left are wanted types that had no line in the group yet.
            for (const QString& type : *wanted[g])
                if (seen.insert(type).second)
                    lines.insert(at++, type + '=' + ours + ';');
            group.Lines = lines;
            break; // a second group of the same name is not read by the desktop either
        }
    }
    QStringList out;
    for (const TGroup& group : groups) {
        const bool ofOurs = group.Header == headers[0] || group.Header == headers[1];
        // Applies also to groups that were empty before; other groups are kept even without lines.
        if (ofOurs && std::all_of(group.Lines.begin(), group.Lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); }))
            continue;
        if (!group.Header.isEmpty()) {
            if (group.Made && !out.isEmpty() && !out.last().trimmed().isEmpty())
                out.append(QString());
            out.append(group.Header);
        }
        out += group.Lines;
    }
    // Blank lines at the end are cut and a single line break is added, so repeated edits don't
    // make the file grow. With nothing left the result is empty, which tells RegisterFormats to
    // remove the file.
    while (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out.isEmpty() ? QByteArray() : (out.join('\n') + '\n').toUtf8();
}

void RunIfInstalled(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // The caches are a help and not a condition: without the tool or the folder nothing is run,
    // and no failure is reported.
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, {folder});
    // A tool that hangs is killed after the limit. The second wait lets it end before the QProcess
    // is destroyed.
    if (!p.waitForFinished(kToolTimeLimitMs))
        p.kill();
    p.waitForFinished();
}

} // namespace

TAssociationPlaces TAssociationPlaces::User()
{
    TAssociationPlaces places;
    places.DataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    places.ConfigHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    places.DataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // standardLocations includes the user's own folder; without this ReadGlobs would read that
    // database twice.
    places.DataDirs.removeAll(places.DataHome);
    return places;
}

QList<TExtensionType> PlanTypes(const QStringList& extensions, const TAssociationPlaces& places)
{
    const std::map<QString, std::vector<TGlob>> globs = ReadGlobs(places);
    QList<TExtensionType> plan;
    std::set<QString> done;
    for (const QString& given : extensions) {
        // "png" and "PNG" are one format, and the upper-case form is the one recorded.
        const QString e = given.toUpper();
        if (!done.insert(e).second)
            continue;
        const auto found = globs.find(e.toLower());
        if (found == globs.end()) {
            plan.append({e, OwnType(e), TTypeKind::Own});
            continue;
        }
        // The first picture type wins even when another kind of type stands before it in the list.
        const auto picture = std::find_if(found->second.begin(), found->second.end(),
                                          [](const TGlob& g) { return g.Type.startsWith(QLatin1String("image/")); });
        // Without a picture type, a known mark earns a type of our own at the other type's weight.
        // The rest, such as an extension that belongs to text/plain alone, keep their type and get
        // us as a further choice.
        if (picture != found->second.end())
            plan.append({e, picture->Type, TTypeKind::Known});
        else if (MarkOf(e))
            plan.append({e, OwnType(e), TTypeKind::OwnByMark, found->second.front().Weight});
        else
            plan.append({e, found->second.front().Type, TTypeKind::OpenWith});
    }
    return plan;
}

QString RegisterFormats(const QStringList& extensions, const QString& program, const TAssociationPlaces& places)
{
    const QList<TExtensionType> plan = PlanTypes(extensions, places);
    QStringList defaults, added, types, listed;
    QList<TExtensionType> own;
    for (const TExtensionType& t : plan) {
        listed.append(t.Extension);
        (t.Kind == TTypeKind::OpenWith ? added : defaults).append(t.MimeType);
        if (t.Kind == TTypeKind::Own || t.Kind == TTypeKind::OwnByMark)
            own.append(t);
    }
    // Several extensions can share a type, as JPG and JPEG do with image/jpeg, and it should be
    // listed once.
    defaults.removeDuplicates();
    added.removeDuplicates();
    types = defaults + added;
    types.removeDuplicates();

    QString error, exec;
    // Checked before a file is touched, so a path that can't be written changes nothing.
    if (!plan.isEmpty() && !QuoteExec(program, exec))
        return QStringLiteral("The program's path %1 cannot be written into a desktop entry").arg(program);
    const QString mimeFolder = places.DataHome + QStringLiteral("/mime");
    // Has to be read before the package is written or removed. When the last own type goes, the
    // database still needs a rebuild to forget it.
    const bool hadPackage = QFileInfo::exists(PackagePath(places));
    if (own.isEmpty() ? !RemoveIfThere(PackagePath(places), error) : !WriteWhole(PackagePath(places), Package(own), error))
        return error;

    const QString mimeApps = places.ConfigHome + QStringLiteral("/mimeapps.list");
    QFile old(mimeApps);
    const QByteArray before = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    old.close();
    const QByteArray after = EditedMimeApps(before, defaults, added);
    // An unchanged list is not written again, which spares the user's file.
    if (after != before) {
        if (after.isEmpty() ? !RemoveIfThere(mimeApps, error) : !WriteWhole(mimeApps, after, error))
            return error;
    }
    // The entry comes last of the three files because it holds the record: new formats are
    // recorded after their types and associations are in place.
    if (plan.isEmpty() ? !RemoveIfThere(DesktopEntryPath(places), error)
                       : !WriteWhole(DesktopEntryPath(places), DesktopEntry(exec, types, listed), error))
        return error;

    if (hadPackage || !own.isEmpty())
        RunIfInstalled(QStringLiteral("update-mime-database"), mimeFolder);
    // The tools run after the files are written, as they build their caches from them. An empty
    // result means success.
    RunIfInstalled(QStringLiteral("update-desktop-database"), places.DataHome + QStringLiteral("/applications"));
    return {};
}

QStringList RegisteredFormats(const TAssociationPlaces& places)
{
    QFile f(DesktopEntryPath(places));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = QLatin1String(kRecordKey) + '=';
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // "X-Pelk-Formats=PNG;GIF;" gives PNG and GIF; the empty part after the last semicolon is
        // skipped. Without the entry or the key nothing is registered.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).split(';', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace pelk::tools
