/*
 * Turns the cache file's bytes into thumbnails for a folder's list, and the list back into bytes.
 * Reading hands good records to entries in state kThumbFile; an entry whose picture file is newer
 * than the cache stays in that state, so the caller makes its thumbnail again. Writing takes the
 * entries that have a picture and dates the file to the visit. ReadThumbCache therefore has to run
 * before thumbnails are made, and its Visit has to be passed on to WriteThumbCache.
 */
#include "formats/thumb_cache.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>

#include "core/atomic_file.h"
#include "core/file.h"
#include "formats/codec_jpeg.h"
#include "formats/extension.h"
#include "formats/read_dispatcher.h"

namespace pelk {

namespace {

// A folder of a hundred thousand pictures fills a few hundred megabytes; a
// larger cache is not read, and is rewritten.
constexpr int64_t kMaxThumbCacheSize = int64_t(1) << 30;

std::string CachePath(const std::string& folder)
{
    return folder.ends_with('/') ? folder + kThumbCacheName : folder + "/" + kThumbCacheName;
}

bool IsThumbJpeg(std::span<const uint8_t> data)
{
    // The size test comes first because the two marker bytes are read directly; an empty record
    // fails here and counts as damage.
    TJpegHeader header;
    return data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8 && ReadJPEGHeader(data, header) &&
           header.Width == kThumbWidth && header.Height == kThumbHeight;
}

bool Newer(const timespec& a, const timespec& b)
{
    // Equal times are not newer, so a picture dated exactly like the cache keeps its record.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Changed after the cache was written, or gone since it was listed.
bool ChangedSince(const std::string& path, const timespec& cacheTime)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || Newer(st.st_mtim, cacheTime);
}

// The clock the file system dates files by, one tick back: a file changed
// in the tick the visit began may have been read before the change.
timespec VisitTime()
{
    timespec now {}, tick {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
    now.tv_sec -= tick.tv_sec;
    now.tv_nsec -= tick.tv_nsec;
    // Borrows a second: 10 s 2000000 ns less a tick of 4000000 ns is first 10 s -2000000 ns, then
    // 9 s 998000000 ns.
    if (now.tv_nsec < 0) {
        now.tv_nsec += 1000000000;
        --now.tv_sec;
    }
    return now;
}

void AppendWord(std::vector<uint8_t>& out, size_t value)
{
    // Low byte first, so 300 becomes 2C 01. Higher bits are dropped, so callers pass at most
    // 0xFFFF.
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

bool SameAsFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    struct stat st {};
    // A different length settles it without reading the file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != bytes.size())
        return false;
    try {
        const TQFile file(path, "r", int64_t(bytes.size()));
        return file.Size() == int64_t(bytes.size()) && std::memcmp(file.Data(), bytes.data(), bytes.size()) == 0;
    } catch (const std::exception&) {
        // A file that cannot be read counts as different, which makes WriteThumbCache write it
        // anew.
        return false;
    }
}

} // namespace

TThumbCacheKind ParseThumbCache(std::span<const uint8_t> bytes, const TThumbRecordSink& sink)
{
    if (bytes.size() < kThumbCacheMagic.size() ||
        std::memcmp(bytes.data(), kThumbCacheMagic.data(), kThumbCacheMagic.size()) != 0)
        return TThumbCacheKind::Foreign;
    TQFile file(bytes);
    file.Seek(int64_t(kThumbCacheMagic.size()));
    while (!file.Eof()) {
        const int64_t nameLength = file.ReadWord();
        const uint8_t* name = file.Peek(nameLength);
        file.Skip(nameLength);
        const int64_t dataLength = file.ReadWord();
        const uint8_t* data = file.Peek(dataLength);
        file.Skip(dataLength);
        // A length word cut short reads as 0 and leaves the position past the end.
        if (!name || !data || file.Position() > file.Size() || !IsThumbJpeg({data, size_t(dataLength)}))
            return TThumbCacheKind::Damaged;
        // Each record is handed over before the next is looked at, so those ahead of a bad one
        // stay delivered. A file of the magic alone is Whole with no records.
        sink({reinterpret_cast<const char*>(name), size_t(nameLength)}, {data, size_t(dataLength)});
    }
    return TThumbCacheKind::Whole;
}

std::vector<uint8_t> ThumbCacheBytes(const std::vector<TThumb>& list)
{
    std::vector<uint8_t> out(kThumbCacheMagic.begin(), kThumbCacheMagic.end());
    for (const TThumb& entry : list) {
        const std::string name = BaseName(entry.Path);
        // Too long an entry is left out, not cut: a length of 65536 would be stored as 0, and the
        // reader would then take the data itself for the next record.
        if (entry.State != kThumbWithPicture || name.size() > 0xFFFF || entry.Picture.size() > 0xFFFF)
            continue;
        AppendWord(out, name.size());
        out.insert(out.end(), name.begin(), name.end());
        AppendWord(out, entry.Picture.size());
        out.insert(out.end(), entry.Picture.begin(), entry.Picture.end());
    }
    return out;
}

TThumbCacheRead ReadThumbCache(const std::string& folder, std::vector<TThumb>& list)
{
    TThumbCacheRead read;
    // Taken before the early return below, so that the caller has a date for a new cache even when
    // there was none to read.
    read.Visit = VisitTime();
    const std::string path = CachePath(folder);
    struct stat st {};
    if (list.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxThumbCacheSize)
        return read;
    const timespec cacheTime = st.st_mtim;
    std::unordered_map<std::string, size_t> byName;
    std::unordered_multimap<std::string, size_t> byFoldedName;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].State == kThumbFile) {
            // Only entries that still need a thumbnail are indexed. The folded index keeps every
            // name that differs in case alone.
            const std::string name = BaseName(list[i].Path);
            byName.emplace(name, i);
            byFoldedName.emplace(LowerCase(name), i);
        }
    std::vector<bool> claimed(list.size());
    const auto take = [&](size_t i, std::span<const uint8_t> jpeg) {
        // Set even when the picture has changed, so the first record matched to an entry settles
        // it and no later one, exact or folded, can fill it.
        claimed[i] = true;
        if (ChangedSince(list[i].Path, cacheTime))
            return;
        // Copied, since the cache's bytes go away with the file object at the end of the try
        // block.
        list[i].Picture.assign(jpeg.begin(), jpeg.end());
        list[i].State = kThumbWithPicture;
        ++read.Taken;
    };
    try {
        const TQFile file(path, "r", kMaxThumbCacheSize);
        const std::span<const uint8_t> bytes(file.Data(), size_t(file.Size()));
        // Exact names first, so that "a.png" and "A.png" keep their own records.
        read.Kind = ParseThumbCache(bytes, [&](std::string_view name, std::span<const uint8_t> jpeg) {
            const auto it = byName.find(std::string(name));
            if (it != byName.end() && !claimed[it->second])
                take(it->second, jpeg);
        });
        ParseThumbCache(bytes, [&](std::string_view name, std::span<const uint8_t> jpeg) {
            if (byName.count(std::string(name)))
                return;
            // With "A.PNG" listed and a record "a.png", the first pass finds nothing and this one
            // matches through "a.png". One record fills at most one entry.
            const auto [from, to] = byFoldedName.equal_range(LowerCase(std::string(name)));
            for (auto it = from; it != to; ++it)
                if (!claimed[it->second]) {
                    take(it->second, jpeg);
                    return;
                }
        });
    } catch (const std::exception&) {
        read.Kind = TThumbCacheKind::Missing; // gone or unreadable since the look
    }
    return read;
}

bool WriteThumbCache(const std::string& folder, const std::vector<TThumb>& list, const timespec& visit,
                     std::string& error)
{
    const std::string path = CachePath(folder);
    const std::vector<uint8_t> bytes = ThumbCacheBytes(list);
    if (!SameAsFile(path, bytes) && !WriteFileAtomically(path, bytes, error))
        return false;
    // The access time is left alone; the modification time is what ChangedSince compares later.
    // For a visit begun at 10:00 and a cache written at 10:10, a picture changed at 10:05 would
    // look older than the cache without this.
    const timespec times[2] = {{0, UTIME_OMIT}, visit};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0); // an undated cache only costs a thumbnail again
    return true;
}

} // namespace pelk
