// The value dialog's preview: every entry with an amount on the 447 x 225
// crop of the 2900 x 2900 picture, at its range's minimum, default and
// maximum, as the dialog recomputes it on each change of the amount; and
// the same entries on the whole picture, as "OK" runs them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_picture.h"
#include "operations/operation_table.h"

namespace {

using pelk::TQBitmap;

using pelk::bench::PreviewCrop;

// The row on a fresh copy of the source each time; the copy is not timed.
void Run(benchmark::State& state, const TQBitmap* source, pelk::TOperationFn run, int value)
{
    TQBitmap image;
    for (auto _ : state) {
        state.PauseTiming();
        image = *source;
        state.ResumeTiming();
        run(image, {value, "", 0});
        benchmark::DoNotOptimize(image.Data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    static const TQBitmap crop = PreviewCrop();
    for (const pelk::TOperationRow& row : pelk::OperationRows()) {
        if (row.Kind != pelk::TEntryKind::Valued || !row.Run)
            continue;
        const pelk::TValueDialog& d = row.Dialog;
        for (int value : {d.Minimum, d.Default, d.Maximum})
            benchmark::RegisterBenchmark(("Preview/" + std::string(row.Name) + "/" + std::to_string(value)).c_str(),
                                         Run, &crop, row.Run, value)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        benchmark::RegisterBenchmark(("Whole2900/" + std::string(row.Name) + "/" + std::to_string(d.Maximum)).c_str(),
                                     Run, &pelk::bench::Picture(), row.Run, d.Maximum)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
