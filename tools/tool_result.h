// What a tool of the main menu reports back: done, failed with the message
// the window shows as it stands, or cancelled by its caller. Long tools
// call a progress function after each step, which may run on a worker
// thread and cancels the work by returning false.
#pragma once

#include <functional>
#include <string>

namespace pelk {

struct TToolResult {
    enum TStatus { Done, Failed, Cancelled };
    TStatus Status = Done;
    std::string Message; // for Failed

    bool Ok() const { return Status == Done; }
    static TToolResult Fail(std::string message) { return {Failed, std::move(message)}; }
};

// done steps of total, after each step; false cancels. Total is known before
// the first step and does not change.
using TProgress = std::function<bool(int done, int total)>;

} // namespace pelk
