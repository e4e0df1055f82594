// The colour reductions and the resampler on a 2900 x 2900 picture held in
// memory: Floyd-Steinberg to black and white, QuantizeColors to 256 colours
// with dithering, and stretching to 725 x 725 (Lanczos) and 5800 x 5800
// (Mitchell). reduce_compare.sh sets these beside ImageMagick and vips.
#include <benchmark/benchmark.h>

#include "bench/bench_picture.h"
#include "operations/dither.h"
#include "operations/quantize.h"
#include "operations/resample.h"

namespace {

using pelk::TQBitmap;

// An in-place operation on a fresh copy of the picture each time; the copy
// is not timed.
template <void (*Operation)(TQBitmap&)>
void InPlace(benchmark::State& state)
{
    const TQBitmap& source = pelk::bench::Picture();
    TQBitmap image;
    for (auto _ : state) {
        state.PauseTiming();
        image = source;
        state.ResumeTiming();
        Operation(image);
        benchmark::DoNotOptimize(image.Data());
    }
}

void Quantize256(TQBitmap& image) { pelk::QuantizeColors(image, 8, true); }

void Stretch(benchmark::State& state, int side, pelk::TResampleKernel kernel)
{
    const TQBitmap& source = pelk::bench::Picture();
    for (auto _ : state) {
        TQBitmap out;
        pelk::Resample(source, out, side, side, kernel);
        benchmark::DoNotOptimize(out.Data());
    }
}

BENCHMARK(InPlace<pelk::BinaryFloydSteinberg>)->Name("FloydSteinbergBW")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InPlace<Quantize256>)->Name("Quantize256")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Stretch, Lanczos725, 725, pelk::TResampleKernel::Lanczos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Stretch, Mitchell5800, 5800, pelk::TResampleKernel::Mitchell)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
