// Splits the rows of a task into one block per thread when the task is large
// enough to pay for starting threads. For operations whose rows are
// independent of each other, so that the split cannot change the result.
#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace pelk {

// The work worth a thread of its own, in pixels of a simple pass (a copy or
// a nearest-neighbour stretch, some 1 ms): starting a thread takes tens of
// microseconds.
constexpr int64_t kPixelsPerThread = 1 << 20;

// Runs work(y0, y1) over the rows 0..rows-1 in blocks that together cover
// each row once; pixels is the work of all rows.
template <typename Work>
void ForRowBlocks(int rows, int64_t pixels, const Work& work)
{
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = int(std::clamp<int64_t>(std::min(cores, pixels / kPixelsPerThread), 1, std::max(rows, 1)));
    if (threads == 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        const int y0 = int(int64_t(rows) * t / threads), y1 = int(int64_t(rows) * (t + 1) / threads);
        try {
            pool.emplace_back([&work, y0, y1] { work(y0, y1); });
        } catch (const std::system_error&) { // no thread to be had: this one does the block
            work(y0, y1);
        }
    }
    for (std::thread& th : pool)
        th.join();
}

} // namespace pelk
