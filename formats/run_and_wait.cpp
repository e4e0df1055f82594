#include "formats/run_and_wait.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <linux/close_range.h>
#include <mutex>
#include <stdexcept>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pelk {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPollInterval{10};

// The process groups of the tools running now, so that they can be killed
// when the program exits while one runs (a window closed during an open).
class TRunningTools {
public:
    void Add(pid_t group)
    {
        static std::once_flag atExit;
        std::call_once(atExit, [] { std::atexit([] { Tools().KillAll(); }); });
        for (auto& slot : slots_) {
            pid_t free = 0;
            if (slot.compare_exchange_strong(free, group))
                return;
        }
    }
    void Remove(pid_t group)
    {
        for (auto& slot : slots_) {
            pid_t mine = group;
            if (slot.compare_exchange_strong(mine, 0))
                return;
        }
    }
    static TRunningTools& Tools()
    {
        static TRunningTools tools; // trivially destroyed: safe at exit
        return tools;
    }

private:
    void KillAll()
    {
        for (auto& slot : slots_)
            if (const pid_t group = slot.load(); group > 0)
                ::kill(-group, SIGKILL);
    }
    std::atomic<pid_t> slots_[64] = {};
};

// The child's side of the start, between fork and exec, where only calls
// that are safe after a fork in a threaded program may run: a process
// group of its own, so that everything the tool starts can be killed with
// it; death with its parent (the kernel sends SIGKILL when the thread that
// forked ends, and RunAndWait keeps that thread until the tool has ended);
// default signal handling whatever the host has set up; standard streams
// on /dev/null and no other file of ours open (a tool holding a pipe of
// ours keeps whoever reads it waiting). A failed exec reports its errno
// through the pipe, which a successful one closes.
[[noreturn]] void StartChild(char* const* argv, pid_t parent, int report)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) // the parent died before the line above
        ::_exit(127);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) {
        const int e = errno;
        [[maybe_unused]] const ssize_t n = ::write(report, &e, sizeof e);
        ::_exit(127);
    }
    ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    ::execve(argv[0], argv, environ);
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(report, &e, sizeof e);
    ::_exit(127);
}

// A tool started from its argument vector and listed among the running
// ones until the object goes; by then the caller has reaped it.
class TToolProcess {
public:
    explicit TToolProcess(const std::vector<std::string>& argv)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            return;
        // No handler of the host may run in the child before it has reset them.
        sigset_t all, old;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0)
            StartChild(args.data(), parent, report[1]);
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::close(report[1]);
        int failure = 0;
        ssize_t n;
        while ((n = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
        }
        ::close(report[0]);
        if (pid < 0)
            return;
        if (n > 0) { // exec failed: the child has ended already
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        pid_ = pid;
        TRunningTools::Tools().Add(pid_);
    }
    ~TToolProcess()
    {
        if (pid_ > 0)
            TRunningTools::Tools().Remove(pid_);
    }
    TToolProcess(const TToolProcess&) = delete;
    TToolProcess& operator=(const TToolProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

} // namespace

TRunResult RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                      const TCancel& cancel)
{
    if (argv.empty() || cancel.Cancelled())
        return TRunResult::NotStarted;
    const TToolProcess tool(argv);
    if (!tool.Started())
        return TRunResult::NotStarted;
    const pid_t pid = tool.Pid();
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

namespace {

constexpr char kScratchPrefix[] = "TmpImg_";
constexpr char kLockName[] = ".lock";
// A folder this young may be one whose owner has not taken its lock yet.
constexpr auto kStaleAge = std::chrono::minutes(1);

// Removes the scratch folders whose owners are gone: a folder's lock is held
// by the process that made it for as long as it lives, and the system lets
// go of it when the process ends, however it ends.
void RemoveStaleFolders(const fs::path& temp)
{
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        std::error_code ignored;
        if (!folder.filename().string().starts_with(kScratchPrefix) || !it->is_directory(ignored))
            continue;
        const fs::path lock = folder / kLockName;
        const auto changed = fs::last_write_time(lock, ignored);
        if (ignored || fs::file_time_type::clock::now() - changed < kStaleAge)
            continue;
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            fs::remove_all(folder, ignored);
        ::close(fd);
    }
}

} // namespace

TTempFolder::TTempFolder()
{
    const fs::path temp = fs::temp_directory_path();
    RemoveStaleFolders(temp);
    std::string pattern = (temp / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    lock_ = ::open((fs::path(path_) / kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (lock_ >= 0)
            ::close(lock_);
        throw std::runtime_error("cannot lock a temporary folder");
    }
}

TTempFolder::~TTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    ::close(lock_);
}

} // namespace pelk
