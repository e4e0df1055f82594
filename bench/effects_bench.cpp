// The effects of the colour, look, geometry and filter units on the
// 2900 x 2900 picture held in memory, each through its row of the operation
// table as the dispatch runs it. effects_compare.sh sets the whole processes
// beside ImageMagick and vips.
#include <benchmark/benchmark.h>

#include "bench/bench_picture.h"
#include "operations/operation_table.h"

namespace {

using pelk::TQBitmap;

// The row of a code on a fresh copy of the picture each time; the copy is
// not timed.
void Effect(benchmark::State& state, int code, int value)
{
    const TQBitmap& source = pelk::bench::Picture();
    const pelk::TOperationFn run = pelk::FindOperation(code);
    TQBitmap image;
    for (auto _ : state) {
        state.PauseTiming();
        image = source;
        state.ResumeTiming();
        run(image, {value, "", 0});
        benchmark::DoNotOptimize(image.Data());
    }
}

#define EFFECT(name, code, value) \
    BENCHMARK_CAPTURE(Effect, name, code, value)->Unit(benchmark::kMillisecond)->UseRealTime()

EFFECT(Brightness30, 15, 30);
EFFECT(Contrast30, 4, 30);
EFFECT(Sepia30, 3, 30);
EFFECT(InvertColors, 7, 0);
EFFECT(LookAmaro100, 55, 100);
EFFECT(EnhanceColors, 21, 0);
EFFECT(RotateRight, 10, 0);
EFFECT(RotateAnyDegree45, -2, 45);
EFFECT(Blur2, -3, 2);
EFFECT(Blur10, -3, 10);
EFFECT(Blur50, -3, 50);
EFFECT(UnsharpMask20, -8, 20);
EFFECT(Sharpen20, 42, 20);
EFFECT(IntelligentBlur20, 44, 20);
EFFECT(AddNoise15, 72, 15);

} // namespace

BENCHMARK_MAIN();
