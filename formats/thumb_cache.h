// The thumbnail cache "Thumbs.tdb" of a folder, little-endian:
//
//   0    20  "PelkViewerThumbnails", no terminator
//   20   ... records until the end of the file:
//            2  name length L     L  the file name without folder
//            2  data length D     D  the thumbnail as a whole JPEG file
//
// No count, date or checksum: a record belongs to the listed file of its
// name, and is older than that file when the file was changed after the
// cache was written. A cache is outside input: it is read up to its first
// bad record (one running past the end, or whose data is not a 100 x 80
// JPEG) and then rewritten, and nothing is allocated beyond its bytes.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/thumbnails.h"

namespace pelk {

constexpr char kThumbCacheName[] = "Thumbs.tdb";
constexpr std::string_view kThumbCacheMagic = "PelkViewerThumbnails";

enum class TThumbCacheKind {
    Missing, // no cache, or one that cannot be read
    Foreign, // another file under the cache's name
    Damaged, // read up to a bad record
    Whole,
};

using TThumbRecordSink = std::function<void(std::string_view name, std::span<const uint8_t> jpeg)>;

// Hands every good record of a cache's bytes to sink, in file order.
TThumbCacheKind ParseThumbCache(std::span<const uint8_t> bytes, const TThumbRecordSink& sink);

// The cache's bytes for the entries of a list in state 6, in list order.
std::vector<uint8_t> ThumbCacheBytes(const std::vector<TThumb>& list);

struct TThumbCacheRead {
    TThumbCacheKind Kind = TThumbCacheKind::Missing;
    int Taken = 0; // entries that got their thumbnail from the cache
    // When the visit began, on the clock of file times: the time the cache
    // gets when written, so that a file changed during the visit is newer.
    timespec Visit {};
};

// Gives every file of the list still without a thumbnail (state 5) the
// record of its name, unless the file was changed after the cache was
// written. A name matches exactly, or, when no record has its exact name,
// without regard to case.
TThumbCacheRead ReadThumbCache(const std::string& folder, std::vector<TThumb>& list);

// Replaces the folder's cache atomically with the list's thumbnails, and
// dates it to the visit; a cache that already holds exactly these bytes is
// only dated. False with the reason when it cannot be written (a read-only
// folder); the list is not touched either way.
bool WriteThumbCache(const std::string& folder, const std::vector<TThumb>& list, const timespec& visit,
                     std::string& error);

} // namespace pelk
