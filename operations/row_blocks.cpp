/*
 * Cuts the rows into one contiguous block per thread and returns once all blocks are done; small
 * tasks run on the caller.
 */
#include "operations/row_blocks.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace pelk {

void ForRowBlocks(int count, double work, const std::function<void(int, int)>& body)
{
    if (count <= 0)
        return;
    // A thread is worth starting for about a million pixel steps.
    const double cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::clamp(std::min(cores, work / (1 << 20)), 1.0, double(std::max(1, count / 4))));
    if (threads == 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // Each block ends where the next begins: 10 rows on 3 threads give 0..3, 3..6 and 6..10,
        // ends excluded. The 64-bit product cannot overflow.
        const int first = int(int64_t(count) * t / threads), last = int(int64_t(count) * (t + 1) / threads);
        try {
            pool.emplace_back(body, first, last);
        } catch (const std::system_error&) {
            body(first, last);
        }
    }
    for (std::thread& th : pool)
        th.join();
}

} // namespace pelk
