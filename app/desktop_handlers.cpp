#include "app/desktop_handlers.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <map>
#include <set>

namespace pelk::app {

namespace {

// Desktop entries and mimeapps.list are key files: [Group] lines, Key=Value
// lines, '#' comments. Values are kept as written: quotes in an Exec line
// follow the entry's own rules, unlike the Windows profile files.
using TKeyFile = std::map<QString, std::map<QString, QString>>;

TKeyFile ReadKeyFile(const QString& path)
{
    TKeyFile groups;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return groups;
    std::map<QString, QString>* group = nullptr;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            group = &groups[line.mid(1, line.size() - 2)];
        else if (const qsizetype eq = line.indexOf('='); group && eq > 0 && !line.startsWith('#'))
            group->emplace(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return groups;
}

QStringList SplitList(const QString& value) { return value.split(';', Qt::SkipEmptyParts); }

// Every installed entry by its id, the user's folder first; an entry in a
// subfolder has the folders joined by '-' in its id.
std::map<QString, QString> InstalledEntries()
{
    std::map<QString, QString> ids;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = data + "/applications";
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ids.emplace(path.mid(folder.size() + 1).replace('/', '-'), path);
        }
    }
    return ids;
}

QString Value(const TKeyFile& file, const char* key)
{
    const auto group = file.find(QStringLiteral("Desktop Entry"));
    if (group == file.end())
        return {};
    const auto it = group->second.find(QLatin1String(key));
    return it == group->second.end() ? QString() : it->second;
}

// Programs that need a terminal are left out: there is none to give them.
std::optional<TDesktopEntry> ReadEntry(const QString& id, const QString& path, const TKeyFile& file)
{
    if (Value(file, "Type") != QLatin1String("Application") || Value(file, "Hidden") == QLatin1String("true") ||
        Value(file, "Terminal") == QLatin1String("true") || Value(file, "Exec").isEmpty())
        return std::nullopt;
    return TDesktopEntry{id, path, Value(file, "Exec"), Value(file, "Path"), SplitList(Value(file, "Categories"))};
}

// mimeapps.list in the order the freedesktop rules rank them: the user's
// configuration, the system's, then the applications folders.
QStringList MimeAppsLists()
{
    QStringList names;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts))
        names << desktop.toLower() + "-mimeapps.list";
    names << QStringLiteral("mimeapps.list");
    QStringList lists;
    for (const QString& config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        for (const QString& name : names)
            lists << config + "/" + name;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        for (const QString& name : names)
            lists << data + "/applications/" + name;
    return lists;
}

QStringList ValuesFor(const TKeyFile& file, const char* group, const QStringList& types)
{
    QStringList ids;
    const auto g = file.find(QLatin1String(group));
    if (g != file.end())
        for (const QString& type : types)
            if (const auto v = g->second.find(type); v != g->second.end())
                ids << SplitList(v->second);
    return ids;
}

// A field code: %f and %u stand for one file, %F and %U for a list.
bool IsFileCode(QChar c) { return c == 'f' || c == 'F' || c == 'u' || c == 'U'; }

} // namespace

std::vector<TDesktopEntry> HandlersForType(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    QStringList types{mimeType};
    if (type.isValid())
        types << type.aliases();

    QStringList defaults, added;
    std::set<QString> removed;
    for (const QString& list : MimeAppsLists()) {
        const TKeyFile file = ReadKeyFile(list);
        // The first default that is installed wins, whichever file names it.
        defaults << ValuesFor(file, "Default Applications", types);
        added << ValuesFor(file, "Added Associations", types);
        for (const QString& id : ValuesFor(file, "Removed Associations", types))
            removed.insert(id);
    }
    const std::map<QString, QString> installed = InstalledEntries();
    std::vector<TDesktopEntry> handlers;
    std::set<QString> seen;
    const auto add = [&](const QString& id, const std::optional<TDesktopEntry>& entry) {
        if (entry && seen.insert(id).second)
            handlers.push_back(*entry);
    };
    for (const QString& id : defaults + added) {
        const auto it = installed.find(id);
        if (it != installed.end() && (!removed.count(id) || defaults.contains(id)))
            add(id, ReadEntry(id, it->second, ReadKeyFile(it->second)));
    }
    for (const auto& [id, path] : installed) {
        if (seen.count(id) || removed.count(id))
            continue;
        const TKeyFile file = ReadKeyFile(path);
        const QStringList named = SplitList(Value(file, "MimeType"));
        if (std::any_of(types.begin(), types.end(), [&](const QString& t) { return named.contains(t); }))
            add(id, ReadEntry(id, path, file));
    }
    return handlers;
}

std::optional<TDesktopEntry> EditorForType(const QString& mimeType)
{
    const std::vector<TDesktopEntry> handlers = HandlersForType(mimeType);
    for (size_t i = 1; i < handlers.size(); ++i)
        if (!handlers[i].Categories.contains(QLatin1String("Viewer")))
            return handlers[i];
    if (handlers.size() > 1)
        return handlers[1];
    return std::nullopt;
}

QStringList ExecArguments(const TDesktopEntry& entry, const QString& file)
{
    // First the escapes of every string value; a backslash before any
    // other character belongs to the quoting rules of Exec.
    QString exec;
    for (qsizetype i = 0; i < entry.Exec.size(); ++i) {
        const QChar c = entry.Exec[i], n = i + 1 < entry.Exec.size() ? entry.Exec[i + 1] : QChar();
        const qsizetype e = c == '\\' ? QStringView(u"s\\ntr").indexOf(n) : -1;
        if (e >= 0) {
            exec += QStringView(u" \\\n\t\r")[e];
            ++i;
        } else {
            exec += c;
        }
    }
    QStringList words;
    QString word;
    bool quoted = false, sawFile = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!word.isEmpty())
                words << word;
            word.clear();
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == '%') {
                word += '%';
            } else if (IsFileCode(code)) {
                if (!sawFile)
                    word += file; // one file, given once
                sawFile = true;
            } else if (code == 'k') {
                word += entry.Path;
            }
            // %i, %c and the deprecated codes add nothing.
        } else {
            word += c;
        }
    }
    if (quoted)
        return {};
    if (!word.isEmpty())
        words << word;
    if (words.isEmpty())
        return {};
    if (!sawFile)
        words << file;
    return words;
}

bool LaunchEntry(const TDesktopEntry& entry, const QString& file)
{
    const QStringList words = ExecArguments(entry, file);
    if (words.isEmpty())
        return false;
    return QProcess::startDetached(words.first(), words.mid(1), entry.WorkingFolder);
}

void OpenWithDefault(const QString& file)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    // Without the desktop's opener, its first handler for the type.
    const std::vector<TDesktopEntry> handlers = HandlersForType(QMimeDatabase().mimeTypeForFile(file).name());
    if (!handlers.empty())
        LaunchEntry(handlers.front(), file);
}

void OpenWithEditor(const QString& file)
{
    if (const auto editor = EditorForType(QMimeDatabase().mimeTypeForFile(file).name()))
        LaunchEntry(*editor, file);
    else
        OpenWithDefault(file);
}

} // namespace pelk::app
