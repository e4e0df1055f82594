// The list of a folder's entries that stepping and the thumbnail grid walk:
// the parent entry, the subfolders, then every file.
#pragma once

#include <QString>
#include <vector>

namespace pelk::app {

enum TThumbState : uint8_t {
    kThumbNew = 1,
    kThumbFolder = 4,
    kThumbFile = 5,      // a file without thumbnail
    kThumbWithPicture = 6,
    kThumbCache = 9,     // a thumbnail cache file (".tdb")
};

struct TFolderEntry {
    QString Path;
    TThumbState State;
};

struct TFolderList {
    std::vector<TFolderEntry> Entries;
    int CurrentIndex = -1; // -1 before the first listing
};

// Rebuilds the list; the current index is 0, or the entry named `select`
// (exact name). Names come in name order without regard to case, as the
// Windows file system returns them; a folder that cannot be read lists
// only its parent entry.
void ListFiles(TFolderList& list, const QString& folder, const QString& select);

} // namespace pelk::app
