// The desktop's programs for a file's type, as GIO knows them from the
// MIME applications lists and the desktop entries (MIME subclasses, TryExec,
// Hidden and NoDisplay included), and starting one on a file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pelk::app {

struct TDesktopHandler {
    QString Id; // the desktop entry's id: "org.gnome.eog.desktop"
    QStringList Categories;
};

// The programs that open the type: the default first, then the ones
// recommended for the type itself, then those of the types it is a
// subclass of.
std::vector<TDesktopHandler> HandlersForType(const QString& mimeType);

// The editor of a type: the first handler after the default that the
// desktop shows in its menus and that is not a mere viewer (category
// "Viewer"), else the first other one it shows.
std::optional<TDesktopHandler> EditorForType(const QString& mimeType);

// Starts the handler's program on the file; false when it cannot.
bool LaunchHandler(const QString& id, const QString& file);

// The file in its default program, and in its editor (the default program
// when the type has no other).
void OpenWithDefault(const QString& file);
void OpenWithEditor(const QString& file);

} // namespace pelk::app
