// Thumbnails of a folder's files: 100 x 80 JPEG pictures (quality 50,
// progressive) that every picture is squeezed to fill, whatever its shape.
// A file is read by the read dispatcher, else by the RECOIL tool; a JPEG is
// decoded at the smallest of its reduced sizes that still covers 100 x 80.
// The folder list the thumbnails belong to is the viewer's: the parent
// folder entry, the subfolders, then every file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/external_tools.h"

namespace pelk {

constexpr int kThumbWidth = 100;
constexpr int kThumbHeight = 80;
constexpr int kThumbQuality = 50;

enum TThumbState : uint8_t {
    kThumbNew = 1,
    kThumbFolder = 4,
    kThumbFile = 5, // a file without thumbnail
    kThumbWithPicture = 6,
    kThumbCache = 9, // a thumbnail cache file (".tdb")
};

// One entry of a folder list.
struct TThumb {
    std::string Path;
    TThumbState State = kThumbNew;
    std::vector<uint8_t> Picture; // the thumbnail as a whole JPEG file, in state 6 only
};

// The list of a folder for callers without the viewer's own: folder + "/..",
// the subfolders, then every file (".tdb" files in state 9, the others in
// state 5), each group in the order of their names' bytes. A folder that
// cannot be read lists only its parent entry.
std::vector<TThumb> ListThumbFolder(const std::string& folder);

// The thumbnail of a picture: its colours without alpha, averaged down (or
// stretched up) to 100 x 80 and encoded. False for an empty picture.
bool ThumbOfPicture(TQBitmap picture, std::vector<uint8_t>& jpeg);

// The thumbnail of one file; false, with jpeg untouched, for a missing file
// and one that neither the read dispatcher nor RECOIL reads (or whose RECOIL
// run tools.Cancel stops).
bool MakeThumb(const std::string& fileName, std::vector<uint8_t>& jpeg, const TToolOptions& tools);

struct TThumbsOptions {
    bool CacheThumbnails = true; // rewrite "Thumbs.tdb" at the end
    int Threads = 0;             // 0: the workers' default
    TToolOptions Tools;
};

struct TThumbsReport {
    int Made = 0;   // thumbnails decoded now
    int Reused = 0; // taken from the cache
    int Failed = 0; // files that gave none
    bool CacheWritten = false;
    std::string CacheError; // why the cache could not be written, when caching is on
};

// One visit of a folder as the browser makes it, waiting for the end: the
// cache read, a thumbnail for every file still without one, in list order,
// and the cache written when caching is on. A cache that cannot be written
// only sets CacheError; the thumbnails stay in the list.
TThumbsReport MakeThumbs(const std::string& folder, std::vector<TThumb>& list, const TThumbsOptions& options);

} // namespace pelk
