// The list of a folder's entries that stepping and the thumbnail grid walk:
// the parent entry, the subfolders, then every file.
#pragma once

#include <QString>
#include <vector>

#include "formats/thumbnails.h"

namespace pelk::app {

// The thumbnail grid keeps its pictures beside the list, index for index;
// an entry's own state is that of the listing (4, 5 or 9).
struct TFolderEntry {
    QString Path;
    TThumbState State;
};

struct TFolderList {
    std::vector<TFolderEntry> Entries;
    int CurrentIndex = -1; // -1 before the first listing
};

// Rebuilds the list; the current index is 0, or the entry named `select`
// (exact name). The file system's own order is arbitrary, so folders and
// files each come in the order a file manager shows them: without regard to
// case, numbers by their value ("2.png" before "10.png"). A folder that
// cannot be read lists only its parent entry.
void ListFiles(TFolderList& list, const QString& folder, const QString& select);

// Removes an entry; the current index keeps pointing at the same entry, or
// at the one that took the removed entry's place.
void RemoveEntry(TFolderList& list, int index);

} // namespace pelk::app
