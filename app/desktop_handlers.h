// The desktop's programs for a file's type, as the freedesktop MIME
// applications and desktop entry specifications define them: the user's
// and the system's mimeapps.list choose the order, the applications
// folders' desktop entries say how to start each program.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pelk::app {

struct TDesktopEntry {
    QString Id;   // "org.gnome.eog.desktop"
    QString Path; // the file it was read from
    QString Exec;
    QString WorkingFolder; // the entry's Path key
    QStringList Categories;
};

// The entries that open the type, the default first: the defaults of
// mimeapps.list, its added associations, then every installed entry that
// names the type; removed associations and hidden entries left out.
std::vector<TDesktopEntry> HandlersForType(const QString& mimeType);

// The editor of a type: the first handler after the default that is not
// a mere viewer (category "Viewer"), else any other handler.
std::optional<TDesktopEntry> EditorForType(const QString& mimeType);

// The Exec line split into program and arguments with the file in place
// of its field code (appended when the line has none); empty when the line
// is malformed.
QStringList ExecArguments(const TDesktopEntry& entry, const QString& file);

// Starts the entry's program on the file, without a shell.
bool LaunchEntry(const TDesktopEntry& entry, const QString& file);

// The file in its default program (the desktop's opener), and in its editor
// (the default program when the type has no other).
void OpenWithDefault(const QString& file);
void OpenWithEditor(const QString& file);

} // namespace pelk::app
