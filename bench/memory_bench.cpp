// What mapping a file and asking for huge pages buy, and what they cost for
// small files and pictures. Every figure is the whole life of the memory in
// a process: taken, touched once, given back. Files are read from the
// system's cache (written just before), as a picture opened a second time.
//   File/read/N:   malloc, one read() of the whole file, a pass over it, free
//   File/map/N:    mmap of the file, the same pass, munmap
//   Picture/small/N: mmap of N pixels in 4 KiB pages, every pixel written, munmap
//   Picture/huge/N:  the same, aligned to 2 MiB and asking for huge pages
//   Picture/core/N:  TQBitmap::SetSizeUncleared and every pixel written: what
//                    the image core does (the allocator below 1 MiB, huge
//                    pages from 2 MiB on)
// Usage: pelk_memory_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/bitmap.h"

namespace {

using pelk::TColor;

constexpr size_t kHugePage = size_t(2) << 20;

std::string FileOf(int64_t bytes)
{
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/pelk_memory_bench_" + std::to_string(bytes);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size != bytes) {
        std::string data(size_t(bytes), '\0');
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = char(i * 131);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, data.data(), data.size()) != ssize_t(data.size()))
            std::abort();
        ::close(fd);
    }
    return path;
}

// The pass a reader makes: every byte looked at once.
uint64_t Pass(const uint8_t* p, size_t n)
{
    uint64_t sum = 0;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        sum += v;
    }
    return sum;
}

void FileRead(benchmark::State& state)
{
    const std::string path = FileOf(state.range(0));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(st.st_size)));
        if (::read(fd, buffer, size_t(st.st_size)) != st.st_size)
            std::abort();
        ::close(fd);
        benchmark::DoNotOptimize(Pass(buffer, size_t(st.st_size)));
        std::free(buffer);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void FileMap(benchmark::State& state)
{
    const std::string path = FileOf(state.range(0));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        benchmark::DoNotOptimize(Pass(static_cast<const uint8_t*>(map), size_t(st.st_size)));
        ::munmap(map, size_t(st.st_size));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void Write(TColor* p, int64_t pixels)
{
    for (int64_t i = 0; i < pixels; ++i)
        p[i] = TColor(i) | 0xFF000000u;
    benchmark::ClobberMemory();
}

void Picture(benchmark::State& state, bool huge)
{
    const int64_t pixels = state.range(0);
    const size_t bytes = size_t(pixels) * 4, size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    for (auto _ : state) {
        void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        auto* aligned = reinterpret_cast<TColor*>((uintptr_t(p) + kHugePage - 1) / kHugePage * kHugePage);
        if (huge)
            ::madvise(aligned, size, MADV_HUGEPAGE);
        Write(aligned, pixels);
        ::munmap(p, size + kHugePage);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void PictureSmall(benchmark::State& state) { Picture(state, false); }
void PictureHuge(benchmark::State& state) { Picture(state, true); }

void PictureCore(benchmark::State& state)
{
    const int64_t pixels = state.range(0);
    for (auto _ : state) {
        // A block of another size held aside, so that the core's kept block
        // never fits and every picture is fresh.
        pelk::TQBitmap aside;
        aside.SetSizeUncleared(pixels * 3 + 7, 1);
        pelk::TQBitmap image;
        image.SetSizeUncleared(pixels, 1);
        Write(image.Data(), pixels);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels * 4);
}

void FileSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t kib : {4, 16, 64, 128, 256, 1024, 4096, 24640})
        b->Arg(kib << 10);
}

// 320 x 200, 640 x 480, 1024 x 768, 2000 x 1500, 2900 x 2900.
void PictureSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t pixels : {64000, 307200, 786432, 3000000, 8410000})
        b->Arg(pixels);
}

BENCHMARK(FileRead)->Name("File/read")->Apply(FileSizes)->UseRealTime();
BENCHMARK(FileMap)->Name("File/map")->Apply(FileSizes)->UseRealTime();
BENCHMARK(PictureSmall)->Name("Picture/small")->Apply(PictureSizes)->UseRealTime();
BENCHMARK(PictureHuge)->Name("Picture/huge")->Apply(PictureSizes)->UseRealTime();
BENCHMARK(PictureCore)->Name("Picture/core")->Apply(PictureSizes)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // A fixed threshold: every large block comes fresh from the system and
    // goes back to it, where the allocator would otherwise keep some.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
