/*
 * Replaces the running process with the downloader that lies in the same folder, handing on the
 * URL and the target folder.
 */
#include "cli/fetch_images.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace pelk::cli {

int FetchImages(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "pelk: cannot find its own folder: %s\n", ec.message().c_str());
        return 1;
    }
    const std::string program = (self.parent_path() / "pelk-fetch-images").string();
    // By convention the first entry is the program's own name; argv[0] here is already the URL.
    // execv needs the closing null.
    char* const arguments[] = {const_cast<char*>(program.c_str()), argv[0], argv[1], nullptr};
    ::execv(program.c_str(), arguments);
    std::fprintf(stderr, "pelk: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

} // namespace pelk::cli
