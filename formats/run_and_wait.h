// Running an outside converter: started from an argument vector (never
// through a shell), hidden from the terminal, waited for with a time limit
// with a time limit and a cancel flag, and a scratch folder of its own for
// the files it writes. A tool does not outlive the program: it is killed
// when the program dies, and its process group when the program exits
// while it runs.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pelk {

// A request to stop, shared by whoever may ask for it and the work that
// looks at it: the waiting below, and the tool step between its tools.
class TCancel {
public:
    void Cancel() const { flag_->store(true); }
    bool Cancelled() const { return flag_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

constexpr std::chrono::milliseconds kDefaultToolTimeLimit{60000};

enum class TRunResult {
    NotStarted, // the program could not be started
    Finished,   // it ended by itself; its exit status is not looked at
    TimedOut,   // it was killed, with its whole process group, at the time limit
    Cancelled,  // it was killed, with its whole process group, when cancelled
};

// argv[0] is the program's full path. Standard input reads nothing and the
// tool's output is discarded. The cancel flag is looked at about every
// 10 ms.
TRunResult RunAndWait(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit,
                      const TCancel& cancel = {});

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
