// Pelk Viewer's entry. A start while a copy runs with "Single instance
// only" hands its file (or, without one, a call to come to the front) to
// that copy and ends once the copy has taken it. This program holds none of
// the window's libraries, so the file reaches the running window at once;
// otherwise the window program beside it takes over the process.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/instance_channel.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    std::error_code ec;
    const std::string file = argc > 1 ? fs::absolute(argv[1], ec).lexically_normal().string() : std::string();
    if (pelk::app::HandOver(pelk::app::InstanceSocketPath(), pelk::app::HandOverRequest(file),
                            pelk::app::kHandOverTimeoutMs))
        return 0;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::string window = (ec ? fs::path(argv[0]).parent_path() : self.parent_path()) / "pelkviewer-window";
    argv[0] = window.data();
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "pelkviewer: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
