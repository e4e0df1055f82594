// An INI file kept in memory: sections and keys in file order,
// names without regard to case, comments and unknown lines kept as they
// were. Written back whole through a temporary file and a rename, so a
// crash leaves either the old file or the new one.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pelk::app {

class TIniFile {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit TIniFile(QString path);

    bool Exists() const { return exists_; }
    const QString& Path() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // A value that is not a whole number reads as the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // Any number other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    // Every value of a section in file order; key names are not looked at.
    QStringList ReadSectionValues(const QString& section) const;

    // Overwrites the key's value, or appends the key (and the section).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool UpdateFile(QString* error = nullptr);
    QByteArray Text() const;

private:
    struct TLine {
        QString Key; // empty for comments and other lines kept verbatim
        QString Value;
        QString Raw;
    };
    struct TSection {
        QString Name;
        std::vector<TLine> Lines;
    };
    const TLine* Find(const QString& section, const QString& key) const;
    const TSection* FindSection(const QString& section) const;
    TSection& Section(const QString& section); // made when missing

    QString path_;
    bool exists_ = false;
    std::vector<TLine> head_; // lines before the first section
    std::vector<TSection> sections_;
};

} // namespace pelk::app
