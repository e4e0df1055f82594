#include "formats/run_and_wait.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pelk {

namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

// posix_spawn's settings: a process group of its own, so that everything the
// tool starts can be killed with it; default signal handling whatever the
// host has set up; standard streams on /dev/null.
class TSpawnSettings {
public:
    TSpawnSettings()
    {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setpgroup(&attr_, 0);
        posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, 1, 2);
    }
    ~TSpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    TSpawnSettings(const TSpawnSettings&) = delete;
    TSpawnSettings& operator=(const TSpawnSettings&) = delete;

    bool Spawn(const std::vector<std::string>& argv, pid_t& pid) const
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        return posix_spawn(&pid, args[0], &actions_, &attr_, args.data(), environ) == 0;
    }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

} // namespace

TRunResult RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                      const TCancel& cancel)
{
    if (argv.empty() || cancel.Cancelled())
        return TRunResult::NotStarted;
    pid_t pid = 0;
    if (!TSpawnSettings().Spawn(argv, pid))
        return TRunResult::NotStarted;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        // ECHILD: a host that ignores SIGCHLD has reaped it already.
        if (ended == pid || (ended < 0 && errno != EINTR))
            return TRunResult::Finished;
        const auto now = std::chrono::steady_clock::now();
        const bool cancelled = cancel.Cancelled();
        if (cancelled || now >= deadline) {
            // Not reaped yet, so the group id cannot have been reused.
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return cancelled ? TRunResult::Cancelled : TRunResult::TimedOut;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
}

TTempFolder::TTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "TmpImg_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TTempFolder::~TTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace pelk
