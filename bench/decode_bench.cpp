// Decoding a 2900 x 2900 P6 and P5 from memory against a plain copy of the
// same bytes into a fresh buffer; prints each decode's ratio to its copy.
// Every decode is cold: its picture lands in memory never touched before, as
// the first picture of a process does. A second figure decodes into the
// block that the image core keeps from the previous picture, as every later
// picture of a viewer does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "formats/read_dispatcher.h"

namespace {

constexpr int kSide = 2900;

std::vector<uint8_t> MakeFile(const char* magic, int channels)
{
    const std::string header = std::string(magic) + "\n" + std::to_string(kSide) + " " + std::to_string(kSide) + "\n255\n";
    std::vector<uint8_t> f(header.begin(), header.end());
    f.resize(header.size() + size_t(kSide) * kSide * channels);
    uint32_t v = 12345;
    for (size_t i = header.size(); i < f.size(); ++i)
        f[i] = uint8_t((v = v * 1103515245 + 12345) >> 16);
    return f;
}

const std::vector<uint8_t>& P6() { static const auto f = MakeFile("P6", 3); return f; }
const std::vector<uint8_t>& P5() { static const auto f = MakeFile("P5", 1); return f; }

// Freeing is left out of every figure: it is the same for all of them.
void Copy(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    for (auto _ : state) {
        std::unique_ptr<uint8_t, decltype(&std::free)> out(static_cast<uint8_t*>(std::malloc(bytes.size())), std::free);
        std::memcpy(out.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.get());
        benchmark::ClobberMemory();
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, bool reuse)
{
    for (auto _ : state) {
        // Unless reuse is asked for, the block the image core kept from the
        // previous loop is taken out of its reach first.
        state.PauseTiming();
        auto aside = std::make_unique<pelk::TQBitmap>();
        if (!reuse)
            aside->SetSizeUncleared(kSide, kSide);
        state.ResumeTiming();
        auto image = std::make_unique<pelk::TQBitmap>();
        pelk::TQFile file{std::span(bytes)};
        pelk::ReadWithRow(*pelk::FindReader("PPM"), "bench.ppm", file, *image);
        benchmark::DoNotOptimize(image->Data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        image.reset(); // into the image core's keeping, then aside takes its place
        aside.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}

void Cold(benchmark::State& state, const std::vector<uint8_t>& bytes) { Decode(state, bytes, false); }
void Reused(benchmark::State& state, const std::vector<uint8_t>& bytes) { Decode(state, bytes, true); }

BENCHMARK_CAPTURE(Copy, P6, P6())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cold, P6, P6())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Reused, P6, P6())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Copy, P5, P5())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Cold, P5, P5())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Reused, P5, P5())->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per iteration so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A fixed threshold: every large block comes fresh from the system and
    // goes back to it, where the allocator would otherwise keep some.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* kind : {"P6", "P5"}) {
        const std::string suffix = std::string("/") + kind + "/real_time";
        const double copy = reporter.times["Copy" + suffix];
        for (const char* decode : {"Cold", "Reused"}) {
            const double time = reporter.times[decode + suffix];
            if (copy > 0 && time > 0)
                std::printf("%s %s decode / memcpy of the same bytes: %.2f\n", kind, decode, time / copy);
        }
    }
    benchmark::Shutdown();
    return 0;
}
