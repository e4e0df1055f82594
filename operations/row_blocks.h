// Splits the rows of a task across threads when the task is large enough to
// pay for starting them. For operations whose rows are independent of each
// other, so that the split cannot change the result.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace pelk {

// The work worth a thread of its own, in pixels of a simple pass (a copy or
// a nearest-neighbour stretch, some 0.7 ms): starting a thread takes tens of
// microseconds.
constexpr int64_t kPixelsPerThread = 1 << 21;

// Runs work(y0, y1) over the rows 0..rows-1 in blocks that together cover
// each row once; pixels is the work of all rows. The threads take small
// blocks in turn, so one that the system holds back delays the rest little.
template <typename Work>
void ForRowBlocks(int rows, int64_t pixels, const Work& work)
{
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::clamp<int64_t>(std::min(cores, pixels / kPixelsPerThread), 1, std::max(rows, 1)));
    if (threads == 1) {
        work(0, rows);
        return;
    }
    const int block = std::max(1, rows / (threads * 8));
    std::atomic<int> next {0};
    auto take = [&] {
        for (int y0; (y0 = next.fetch_add(block)) < rows;)
            work(y0, std::min(rows, y0 + block));
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(take);
        } catch (const std::system_error&) { // no more threads to be had: those there share the rows
            break;
        }
    }
    take();
    for (std::thread& th : pool)
        th.join();
}

} // namespace pelk
