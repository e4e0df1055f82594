/*
 * Checks the folder, has its thumbnails listed and made, and prints the counts.
 */
#include "cli/thumbs.h"

#include <cstdio>
#include <filesystem>

#include "formats/extension.h"
#include "formats/thumb_cache.h"
#include "formats/thumbnails.h"

namespace pelk::cli {

int Thumbs(const char* folder)
{
    // With ec, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "Folder \"%s\" does not exist\n", folder);
        return 1;
    }
    std::vector<TThumb> list = ListThumbFolder(folder);
    const TThumbsReport report = MakeThumbs(folder, list, {});
    std::printf("%d made, %d reused, %d without a thumbnail\n", report.Made, report.Reused, report.Failed);
    // Pictures without a thumbnail are only counted; an unwritten cache makes the status 1.
    if (!report.CacheWritten) {
        std::fprintf(stderr, "Cannot write \"%s\": %s\n", kThumbCacheName, report.CacheError.c_str());
        return 1;
    }
    return 0;
}

} // namespace pelk::cli
