// `pelk thumbs` with the number of worker threads as an argument, so that
// one worker can be set against the single-threaded peers.
// Usage: pelk_thumbs_tool THREADS FOLDER
#include <cstdio>
#include <cstdlib>

#include "formats/thumbnails.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: pelk_thumbs_tool THREADS FOLDER\n", stderr);
        return 2;
    }
    pelk::TThumbsOptions options;
    options.Threads = std::atoi(argv[1]);
    std::vector<pelk::TThumb> list = pelk::ListThumbFolder(argv[2]);
    const pelk::TThumbsReport report = pelk::MakeThumbs(argv[2], list, options);
    std::printf("%d made, %d reused, %d without a thumbnail\n", report.Made, report.Reused, report.Failed);
    return report.CacheWritten ? 0 : 1;
}
