// Plays an animation as the viewer's frame timer does, without waiting:
// opens it, composes every frame in order for a number of loops, then
// steps backwards through some frames. Prints the time to open, the time
// each step takes to compose its frame (median, 95th percentile, worst)
// forwards and backwards, and the process's peak resident memory.
// Usage: pelk_animation_tool FILE [LOOPS] [BACK_STEPS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/animation.h"
#include "formats/result_codes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    std::printf("%s: %zu steps, median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n", what, times.size(),
                times[times.size() / 2], times[times.size() * 95 / 100], times.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pelk_animation_tool FILE [LOOPS] [BACK_STEPS]\n");
        return 2;
    }
    const int loops = argc > 2 ? std::atoi(argv[2]) : 2, backSteps = argc > 3 ? std::atoi(argv[3]) : 30;
    pelk::TAnimation animation;
    const auto opening = Clock::now();
    if (animation.Open(argv[1]) != pelk::kReadOk) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::printf("%dx%d, %d frames, opened with frame 0 in %.1f ms\n", animation.Width(), animation.Height(),
                animation.FrameCount(), Ms(Clock::now() - opening));
    auto step = [&](int (pelk::TAnimation::*move)(), std::vector<double>& times) {
        const auto start = Clock::now();
        if ((animation.*move)() != pelk::kReadOk) {
            std::fprintf(stderr, "frame after %d is damaged\n", animation.FrameIndex());
            std::exit(1);
        }
        times.push_back(Ms(Clock::now() - start));
    };
    std::vector<double> forwards, backwards;
    for (int i = 1; i < loops * animation.FrameCount(); ++i)
        step(&pelk::TAnimation::Next, forwards);
    for (int i = 0; i < backSteps; ++i)
        step(&pelk::TAnimation::Previous, backwards);
    Report("next frame", forwards);
    Report("previous frame", backwards);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", double(usage.ru_maxrss) / 1024);
    return 0;
}
