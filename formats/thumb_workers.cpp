/*
 * Makes thumbnails on a few threads that share one queue. Work takes the front job under mutex_,
 * makes the picture with no lock held, and reports it under reporting_ if batch_ is still the
 * job's own. Raising batch_ is how Cancel and Start disown jobs under way. Where both locks are
 * held, reporting_ is taken first; the opposite order could deadlock with a callback that calls
 * back in.
 */
#include "formats/thumb_workers.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "formats/thumbnails.h"

namespace pelk {

int TThumbWorkers::DefaultThreads()
{
    // One core left to the window; a few threads keep up with any disk.
    const int cores = int(std::thread::hardware_concurrency());
    // An unknown core count is 0 and gives one thread; 3 cores give 2, and 8 give 4.
    return std::clamp(cores - 1, 1, 4);
}

TThumbWorkers::TThumbWorkers(TDone done, TToolOptions tools, int threads) : done_(std::move(done)), tools_(std::move(tools))
{
    const int count = threads > 0 ? threads : DefaultThreads();
    for (int i = 0; i < count; ++i) {
        try {
            threads_.emplace_back(&TThumbWorkers::Work, this);
        } catch (const std::system_error&) {
            // The destructor does not run when the constructor throws, and destroying a joinable
            // thread ends the process, so this throws only while none has started.
            if (threads_.empty())
                throw;
            break; // fewer threads do the same work
        }
    }
}

TThumbWorkers::~TThumbWorkers()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        ++batch_;
        cancel_.Cancel();
    }
    // Joining needs mutex_ free, as workers take it again to finish their jobs.
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

uint64_t TThumbWorkers::Start(std::vector<TThumbJob> jobs)
{
    Cancel();
    uint64_t batch;
    {
        const std::lock_guard lock(mutex_);
        queue_.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        batch = batch_;
    }
    wake_.notify_all();
    return batch;
}

void TThumbWorkers::Prefer(std::span<const int> indices)
{
    std::unordered_map<int, size_t> rank;
    for (size_t i = 0; i < indices.size(); ++i)
        rank.emplace(indices[i], i);
    const auto rankOf = [&](const TThumbJob& job) {
        const auto it = rank.find(job.Index);
        // Unlisted jobs share the last rank: a queue of 1, 2, 3, 4 with 4, 2 preferred becomes 4,
        // 2, 1, 3.
        return it == rank.end() ? indices.size() : it->second;
    };
    const std::lock_guard lock(mutex_);
    std::stable_sort(queue_.begin(), queue_.end(),
                     [&](const TThumbJob& a, const TThumbJob& b) { return rankOf(a) < rankOf(b); });
}

void TThumbWorkers::Cancel()
{
    {
        const std::lock_guard lock(mutex_);
        queue_.clear();
        ++batch_;
        cancel_.Cancel();
        // A fresh flag, or the next batch would start out cancelled.
        cancel_ = TCancel();
    }
    // A callback under way has seen the batch before; wait until it is done.
    const std::lock_guard reporting(reporting_);
    idle_.notify_all();
}

void TThumbWorkers::Wait()
{
    std::unique_lock lock(mutex_);
    // A callback's own job still counts in busy_, so waiting inside one would never end.
    idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

size_t TThumbWorkers::Queued() const
{
    const std::lock_guard lock(mutex_);
    return queue_.size();
}

void TThumbWorkers::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        const TThumbJob job = std::move(queue_.front());
        queue_.pop_front();
        const uint64_t batch = batch_;
        TToolOptions tools = tools_;
        tools.Cancel = cancel_; // the batch's: cancelling it stops the tool
        // Raised under the same lock as the pop, so Wait cannot see a job as neither queued nor
        // busy.
        ++busy_;
        lock.unlock();
        std::vector<uint8_t> picture;
        MakeThumb(job.Path, picture, tools);
        {
            // Taken before the batch is checked; otherwise Cancel could return between the check
            // and the callback.
            const std::lock_guard reporting(reporting_);
            lock.lock();
            const bool current = batch == batch_;
            lock.unlock();
            if (current)
                done_(batch, job.Index, std::move(picture));
        }
        lock.lock();
        --busy_;
        if (busy_ == 0 && queue_.empty())
            idle_.notify_all();
    }
}

} // namespace pelk
