// Splitting an operation's rows (or columns) across threads: each thread
// takes one block of consecutive indices, so results never depend on how
// many threads ran.
#pragma once

#include <functional>

namespace pelk {

// Runs body(first, last) on blocks that cover 0..count-1, last exclusive.
// work is the cost of the whole call in pixel steps; small jobs (a preview
// crop) stay on the calling thread, and so does a block for which no thread
// is to be had.
void ForRowBlocks(int count, double work, const std::function<void(int first, int last)>& body);

} // namespace pelk
