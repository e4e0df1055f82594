// Running an outside converter: started from an argument vector (never
// through a shell), hidden from the terminal, waited for with a time limit
// while the caller's events keep being handled, and a scratch folder of its
// own for the files it writes. A tool does not outlive the program: it is
// killed when the program dies, and its process group when the program
// exits while it runs.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace pelk {

// Called about every 10 ms while a tool runs, so that a window can handle
// its pending events; empty for callers without events.
using TPump = std::function<void()>;

constexpr std::chrono::milliseconds kDefaultToolTimeLimit{60000};

enum class TRunResult {
    NotStarted, // the program could not be started
    Finished,   // it ended by itself; its exit status is not looked at
    TimedOut,   // it was killed, with its whole process group, at the time limit
};

// argv[0] is the program's full path. Standard input reads nothing and the
// tool's output is discarded.
TRunResult RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                      const TPump& pump = {});

// A folder created exclusively under the system's temporary folder and
// removed with everything in it when the object goes. It holds a lock for
// as long as its process lives; making one first removes the folders of
// processes that ended without removing theirs (killed, or crashed).
class TTempFolder {
public:
    TTempFolder(); // throws std::runtime_error when no folder can be made
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

} // namespace pelk
