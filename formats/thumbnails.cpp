#include "formats/thumbnails.h"

#include <algorithm>
#include <filesystem>

#include "formats/codec_jpeg.h"
#include "formats/extension.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/thumb_cache.h"
#include "formats/thumb_workers.h"
#include "operations/resample.h"

namespace pelk {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxThumbBytes = 65535; // what the cache's length field holds

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// A JPEG file at the smallest of the codec's reduced sizes (a half, a
// quarter, an eighth) that still covers the thumbnail.
bool ReadReducedJpeg(std::span<const uint8_t> bytes, TQBitmap& picture)
{
    TJpegHeader header;
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF ||
        !ReadJPEGHeader(bytes, header))
        return false;
    int denominator = 8;
    const auto covers = [&](int d) {
        return (header.Width + d - 1) / d >= kThumbWidth && (header.Height + d - 1) / d >= kThumbHeight;
    };
    while (denominator > 1 && !covers(denominator))
        denominator /= 2;
    return DecodeJPEGScaled(bytes, picture, denominator);
}

// The read dispatcher's steps, with one shortcut: a JPEG file under an
// extension that no reader claims is what the dispatcher's content search
// decodes whole, so it is decoded reduced instead.
bool ReadPicture(const std::string& fileName, TQBitmap& picture)
{
    const int64_t size = FileSize64(fileName);
    if (size < 1 || size > kMaxReadFileSize)
        return false;
    try {
        TQFile file(fileName, "r");
        if (ReadersFor(FormatWord(fileName)).empty() &&
            ReadReducedJpeg({file.Data(), size_t(file.Size())}, picture))
            return true;
        return ReadImageStream(fileName, file, picture) == kReadOk;
    } catch (const std::exception&) {
        return false; // cannot be opened, or no memory for it
    }
}

} // namespace

std::vector<TThumb> ListThumbFolder(const std::string& folder)
{
    std::vector<TThumb> list{{Joined(folder, ".."), kThumbFolder, {}}};
    std::vector<std::string> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        // Links count as what they point to; pipes, sockets and devices are no pictures.
        if (it->is_directory(ignored))
            folders.push_back(it->path().filename().string());
        else if (it->is_regular_file(ignored))
            files.push_back(it->path().filename().string());
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    for (const std::string& name : folders)
        list.push_back({Joined(folder, name), kThumbFolder, {}});
    for (const std::string& name : files)
        list.push_back({Joined(folder, name), ExtensionKey(name) == ".tdb" ? kThumbCache : kThumbFile, {}});
    return list;
}

bool ThumbOfPicture(TQBitmap picture, std::vector<uint8_t>& jpeg)
{
    if (picture.PixelCount() == 0)
        return false;
    // The colours as a 24-bit copy has them: what lies under transparency shows.
    TColor* p = picture.Data();
    for (int64_t i = 0, n = picture.PixelCount(); i < n; ++i)
        p[i] |= 0xFF000000u;
    TQBitmap thumb;
    Resample(picture, thumb, kThumbWidth, kThumbHeight, TResampleKernel::Box);
    std::vector<uint8_t> encoded;
    if (!EncodeJPEG(thumb, kThumbQuality, true, encoded) || encoded.size() > kMaxThumbBytes)
        return false;
    jpeg = std::move(encoded);
    return true;
}

bool MakeThumb(const std::string& fileName, std::vector<uint8_t>& jpeg, const TToolOptions& tools)
{
    if (!FileExistsPlain(fileName))
        return false;
    TQBitmap picture;
    if (!ReadPicture(fileName, picture) && GetRecoil(fileName, picture, tools) != kReadOk)
        return false;
    try {
        return ThumbOfPicture(std::move(picture), jpeg);
    } catch (const std::exception&) {
        return false;
    }
}

TThumbsReport MakeThumbs(const std::string& folder, std::vector<TThumb>& list, const TThumbsOptions& options)
{
    TThumbsReport report;
    const TThumbCacheRead cache = ReadThumbCache(folder, list);
    report.Reused = cache.Taken;
    std::vector<TThumbJob> jobs;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].State == kThumbFile)
            jobs.push_back({int(i), list[i].Path});
    if (!jobs.empty()) {
        // Callbacks run one at a time, so the counts need no lock.
        TThumbWorkers workers(
            [&](uint64_t, int index, std::vector<uint8_t> picture) {
                if (picture.empty()) {
                    ++report.Failed;
                    return;
                }
                list[size_t(index)].Picture = std::move(picture);
                list[size_t(index)].State = kThumbWithPicture;
                ++report.Made;
            },
            options.Tools, options.Threads);
        workers.Start(std::move(jobs));
        workers.Wait();
    }
    if (options.CacheThumbnails)
        report.CacheWritten = WriteThumbCache(folder, list, cache.Visit, report.CacheError);
    return report;
}

} // namespace pelk
