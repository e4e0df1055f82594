/*
 * Starts a program from the running executable's own folder and passes its result on as this
 * process's own. RunSibling takes the path from SiblingPath, ignores two terminal signals before
 * the spawn, waits, and restores their old handling before it reports an error or raises the
 * child's signal.
 */
#include "cli/sibling.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace pelk::cli {

std::string SiblingPath(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / name).string();
}

int RunSibling(const std::string& name, int argc, char** argv)
{
    const std::string path = SiblingPath(name);
    // The path becomes the child's argv[0], so argc of 2 gives four entries with the closing null.
    // The vector points into path, which must stay unchanged until the spawn.
    std::vector<char*> args{const_cast<char*>(path.c_str())};
    args.insert(args.end(), argv, argv + argc);
    args.push_back(nullptr);

    // The sibling starts with the default dispositions of the two signals
    // this process ignores while it waits.
    struct sigaction ignore {}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn returns its error number, so an unknown folder, given as ENOENT, shares the
    // message below.
    const int error = path.empty() ? ENOENT : posix_spawn(&pid, path.c_str(), nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    int status = 0;
    // A signal handler can interrupt the wait; without the retry, status would still be 0 and read
    // as success.
    if (error == 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);

    if (error != 0) {
        std::fprintf(stderr, "Cannot run %s: %s\n", name.c_str(), std::strerror(error));
        return 1;
    }
    if (WIFSIGNALED(status)) {
        // A handler or an ignored signal would let raise return, so the default comes first.
        // Should the process survive even so, SIGINT (2) gives 130.
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace pelk::cli
