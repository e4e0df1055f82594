// Deleting a file the way the desktop does: into the freedesktop trash,
// from where the file manager can put it back.
#pragma once

#include <QString>

namespace pelk::app {

// Moves the file into a trash folder and returns its place there, or an
// empty string when the file stays where it was.
QString MoveToTrash(const QString& path);

} // namespace pelk::app
