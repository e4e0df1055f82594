// A few worker threads that make the thumbnails of a folder list. The
// caller queues jobs (an entry's index and path) in the order it wants them
// (cells in view first), moves jobs to the front while they wait (when the
// view scrolls), and cancels what is left when it leaves the folder.
//
// Every job of a batch that is not cancelled is reported once through the
// callback, on the worker thread that made it, with the batch's number and
// the thumbnail (empty when the file gives none). Callbacks never run two at a
// time, and none runs for a batch once Cancel, or the Start of the next
// batch, has returned; a callback should be short (a window posts the
// result to its own thread, where it checks the batch number against the
// folder it shows, since results posted just before a cancel still arrive).
// A callback may call any member but Wait, and must not throw.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "formats/external_tools.h"

namespace pelk {

struct TThumbJob {
    int Index = 0; // the caller's number for the entry, handed back with the result
    std::string Path;
};

class TThumbWorkers {
public:
    using TDone = std::function<void(uint64_t batch, int index, std::vector<uint8_t> picture)>;

    // threads of 0 or less: DefaultThreads(). Each batch's tools get a
    // cancel flag of the batch's own in place of the one in tools.
    explicit TThumbWorkers(TDone done, TToolOptions tools = {}, int threads = 0);
    // Cancels, then waits for the jobs being made: a tool is stopped at
    // once, a decode of the library's own runs to its end.
    ~TThumbWorkers();
    TThumbWorkers(const TThumbWorkers&) = delete;
    TThumbWorkers& operator=(const TThumbWorkers&) = delete;

    // Cancels the batch before and queues these jobs, first one first;
    // returns the new batch's number.
    uint64_t Start(std::vector<TThumbJob> jobs);
    // Moves the queued jobs of these indices to the front, in this order;
    // the others keep theirs. Indices not queued are passed over.
    void Prefer(std::span<const int> indices);
    // Drops the queued jobs and stops the tools of those being made, which
    // go unreported.
    void Cancel();
    // Blocks until nothing is queued or being made, callbacks included.
    void Wait();

    size_t Queued() const;
    static int DefaultThreads();

private:
    void Work();

    TDone done_;
    TToolOptions tools_;
    mutable std::mutex mutex_; // guards the queue and the counters
    std::condition_variable wake_, idle_;
    std::deque<TThumbJob> queue_;
    uint64_t batch_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
    TCancel cancel_; // the batch's
    // Held while a callback runs, so that Cancel can wait for it; a callback
    // that cancels takes it again on its own thread.
    std::recursive_mutex reporting_;
    std::vector<std::thread> threads_;
};

} // namespace pelk
