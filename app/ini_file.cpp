/*
 * Splits the file's text into lines grouped by section and keeps each line's raw text beside the
 * key and value read from it. Reads go through the parsed values, writes replace or insert a line
 * in memory, and Text joins the raw lines again for UpdateFile, the one step that changes the
 * disk. Lines not written to keep their spelling, but section headers are rebuilt from the trimmed
 * name and line ends come back as a plain line feed.
 */
#include "app/ini_file.h"

#include <QFile>

#include "core/atomic_file.h"

namespace pelk::app {

namespace {

// Values as INI files are commonly read: blanks around the value go, and one
// pair of enclosing quotes.
QString CleanValue(QString v)
{
    // Trimming comes first so that quotes behind blanks are found; blanks inside the quotes stay.
    // A lone quote mark is too short to be a pair and is kept.
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TIniFile::TIniFile(QString path) : path_(std::move(path))
{
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    exists_ = true;
    const QString text = QString::fromUtf8(f.readAll());
    for (QString raw : text.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString t = raw.trimmed();
        // Chosen anew for each line: adding a section can move the vector's storage, which would
        // leave an older reference dangling.
        std::vector<TLine>& lines = sections_.empty() ? head_ : sections_.back().Lines;
        if (t.startsWith('[') && t.endsWith(']')) {
            sections_.push_back({t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = raw.indexOf('=');
        // Split at the first '=', so a=b=c has the key a and the value b=c. Lines before the first
        // section are kept as raw text even when they look like keys.
        if (!sections_.empty() && eq > 0 && !t.startsWith(';') && !raw.left(eq).trimmed().isEmpty())
            lines.push_back({raw.left(eq).trimmed(), CleanValue(raw.mid(eq + 1)), raw});
        else
            lines.push_back({{}, {}, raw});
    }
    // The split leaves one empty piece after a final line break.
    std::vector<TLine>& last = sections_.empty() ? head_ : sections_.back().Lines;
    // Text puts a line break after each line, so without this the file would grow by a blank line
    // with every load and save.
    if (!last.empty() && last.back().Key.isEmpty() && last.back().Raw.isEmpty() && text.endsWith('\n'))
        last.pop_back();
}

const TIniFile::TSection* TIniFile::FindSection(const QString& section) const
{
    for (const TSection& s : sections_)
        if (SameName(s.Name, section))
            return &s;
    return nullptr;
}

TIniFile::TSection& TIniFile::Section(const QString& section)
{
    for (TSection& s : sections_)
        if (SameName(s.Name, section))
            return s;
    sections_.push_back({section, {}});
    return sections_.back();
}

// The first match wins, for sections as for keys; later duplicates stay in the file but are not
// found.
const TIniFile::TLine* TIniFile::Find(const QString& section, const QString& key) const
{
    if (const TSection* s = FindSection(section))
        for (const TLine& l : s->Lines)
            if (!l.Key.isEmpty() && SameName(l.Key, key))
                return &l;
    return nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    const TLine* l = Find(section, key);
    return l ? l->Value : fallback;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const TLine* l = Find(section, key);
    if (!l)
        return fallback;
    bool ok = false;
    // Text such as 12px or 0x10, an empty value and numbers beyond the range of int fail here and
    // give the fallback.
    const int v = l->Value.toInt(&ok, 10);
    return ok ? v : fallback;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    if (const TSection* s = FindSection(section))
        for (const TLine& l : s->Lines)
            if (!l.Key.isEmpty())
                values << l.Value;
    return values;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    TSection& s = Section(section);
    const QString raw = key + "=" + value;
    for (TLine& l : s.Lines)
        if (!l.Key.isEmpty() && SameName(l.Key, key)) {
            l.Value = value;
            l.Raw = raw;
            return;
        }
    // After the section's last key, before the blank lines that end it.
    auto at = s.Lines.end();
    // With the lines "a=1", "; note" and an empty one, this stops behind the note, so the new key
    // lands between the note and the empty line.
    while (at != s.Lines.begin() && std::prev(at)->Key.isEmpty() && std::prev(at)->Raw.trimmed().isEmpty())
        --at;
    s.Lines.insert(at, {key, value, raw});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TIniFile::Text() const
{
    QString out;
    for (const TLine& l : head_)
        out += l.Raw + '\n';
    for (const TSection& s : sections_) {
        out += '[' + s.Name + "]\n";
        for (const TLine& l : s.Lines)
            out += l.Raw + '\n';
    }
    return out.toUtf8();
}

bool TIniFile::UpdateFile(QString* error)
{
    const QByteArray text = Text();
    std::string why;
    if (!WriteFileAtomically(path_.toStdString(),
                             TBytes(reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size())), why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    // Set only after a successful write. A failed one leaves the lines in memory as they were, so
    // the call can be repeated.
    exists_ = true;
    return true;
}

} // namespace pelk::app
