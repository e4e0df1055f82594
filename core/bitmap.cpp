#include "core/bitmap.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>

#include "core/file.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace pelk {

namespace {

constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Blocks from 1 MiB on come straight from the system, whose pages are
// zeros already. A fresh page costs a fault on its first touch, a cost that
// for a large picture outweighs decoding it; such a block therefore starts
// on a 2 MiB boundary and asks for huge pages, so that a 34 MB picture takes
// 17 faults instead of 8200 where the system has them (pelk_memory_bench).
// Its end is not rounded up to a huge page: the last part, less than 2 MiB,
// has small pages, and the block costs no more memory than its pixels.
constexpr size_t kMappedFrom = size_t(1) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

void* MapBlock(size_t bytes, size_t& mapped)
{
    const size_t size = (bytes + 4095) / 4096 * 4096;
    void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const uintptr_t start = uintptr_t(p), aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        ::munmap(p, aligned - start);
    if (start + kHugePage > aligned)
        ::munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
    AdviseHugePages(reinterpret_cast<void*>(aligned), size);
    mapped = size;
    return reinterpret_cast<void*>(aligned);
}

// A fresh block's pages fault in one by one as a decoder first reaches
// them, which for a large picture costs more than the decoding. Helper
// threads fault them in meanwhile, 2 MiB at a time from the block's end
// backwards, while the decoder works from its start: the decoder then meets
// pages that are there already. Clearing a fresh page sometimes stalls for
// far longer than its memory's speed explains (on a shared or virtual
// machine); up to three helpers on different pages keep such a stall from
// holding up the rest. No helper works on a block that has been given back.
class Prefaulter {
public:
    void Start(void* block, size_t bytes)
    {
        std::lock_guard lock(mutex_);
        if (off_)
            return;
        const int wanted = int(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
        for (; helpers_ < wanted; ++helpers_) {
            try {
                std::thread(&Prefaulter::Run, this).detach();
            } catch (const std::exception&) { // no more threads to be had: the pages fault in as they are reached
                if (helpers_ == 0) {
                    off_ = true;
                    return;
                }
                break;
            }
        }
        pending_.push_back({static_cast<uint8_t*>(block), bytes});
        wake_.notify_all();
    }

    // Before the block is given back or its pages dropped: waits for the
    // steps the helpers may be taking in it.
    void Stop(void* block)
    {
        std::unique_lock lock(mutex_);
        std::erase_if(pending_, [block](const TJob& j) { return j.Block == block; });
        if (current_.Block != block)
            return;
        end_ = 0;
        if (busy_ == 0) {
            Finish();
            return;
        }
        done_.wait(lock, [&] { return current_.Block != block; });
    }

private:
    struct TJob {
        uint8_t* Block = nullptr;
        size_t Bytes = 0;
    };
    static constexpr size_t kStep = kHugePage;

    // The block's steps are all taken and none is under way: the next one.
    void Finish()
    {
        current_ = {};
        done_.notify_all();
        wake_.notify_all();
    }

    void Run()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return current_.Block ? end_ > 0 : !pending_.empty(); });
            if (!current_.Block) {
                current_ = pending_.front();
                pending_.pop_front();
                end_ = current_.Bytes;
                wake_.notify_all();
            }
            const size_t end = end_, begin = end > kStep ? end - kStep : 0;
            end_ = begin;
            ++busy_;
            uint8_t* block = current_.Block;
            lock.unlock();
            const bool done = ::madvise(block + begin, end - begin, MADV_POPULATE_WRITE) == 0;
            const int why = errno;
            lock.lock();
            --busy_;
            if (!done) {
                end_ = 0;
                off_ = off_ || why == EINVAL; // a system without the call
            }
            if (end_ == 0 && busy_ == 0)
                Finish();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<TJob> pending_;
    TJob current_;
    size_t end_ = 0; // the end of the next step in current_
    int busy_ = 0;   // helpers inside a step of current_
    int helpers_ = 0;
    bool off_ = false;
};

Prefaulter& Prefault()
{
    static Prefaulter* prefaulter = new Prefaulter; // its thread lives as long as the process
    return *prefaulter;
}

void FreeBlock(void* block, size_t bytes)
{
    if (bytes >= kMappedFrom) {
        Prefault().Stop(block);
        ::munmap(block, bytes);
    } else {
        std::free(block);
    }
}

// Large pixel blocks are recycled: a fresh block costs a page fault per 4 KiB
// on first touch, which for a big picture outweighs decoding it. The most
// recently released block waits for the next picture of at most its size.
class BlockCache {
public:
    static constexpr size_t kMin = kMappedFrom, kMax = size_t(256) << 20;

    // A block of at least bytes, and its real size in taken.
    void* Take(size_t bytes, size_t& taken)
    {
        if (bytes < kMin)
            return nullptr;
        std::lock_guard lock(mutex_);
        if (!block_ || size_ < bytes || size_ > 2 * bytes)
            return nullptr;
        void* b = block_;
        block_ = nullptr;
        taken = size_;
        return b;
    }

    // Keeps the block for the next picture, or frees it.
    void Give(void* block, size_t bytes)
    {
        if (bytes < kMin || bytes > kMax) {
            FreeBlock(block, bytes);
            return;
        }
        std::lock_guard lock(mutex_);
        if (block_)
            FreeBlock(block_, size_);
        block_ = block;
        size_ = bytes;
    }

private:
    std::mutex mutex_;
    void* block_ = nullptr;
    size_t size_ = 0;
};

BlockCache& Cache()
{
    static BlockCache* cache = new BlockCache; // lives as long as the process
    return *cache;
}

// Returns a block of at least count pixels and its size in bytes.
TColor* AllocPixels(int64_t count, bool clear, size_t& bytes)
{
    const size_t need = size_t(std::max<int64_t>(count, 1)) * sizeof(TColor);
    if (void* reused = Cache().Take(need, bytes)) {
        if (clear)
            std::memset(reused, 0, need);
        return static_cast<TColor*>(reused);
    }
    if (need >= kMappedFrom) {
        void* p = MapBlock(need, bytes);
        if (!p)
            throw std::bad_alloc();
        // Without a whole huge page the helpers would fault small pages
        // under the same page table lock as the decoder, and slow it.
        if (bytes >= kHugePage)
            Prefault().Start(p, bytes);
        return static_cast<TColor*>(p);
    }
    void* p = clear ? std::calloc(need, 1) : std::malloc(need);
    if (!p)
        throw std::bad_alloc();
    bytes = need;
    return static_cast<TColor*>(p);
}

void FreePixels(TColor* p, size_t bytes)
{
    if (p)
        Cache().Give(p, bytes);
}

} // namespace

int64_t MaxPixels() { return kMaxPixels; }

// The blocks are taken in the bodies: bytes_, declared after pixels_, would
// otherwise be set to 0 after AllocPixels has given it the block's size.
TQBitmap::TQBitmap() { pixels_ = AllocPixels(1, true, bytes_); }

TQBitmap::TQBitmap(const TQBitmap& other) : Width(other.Width), Height(other.Height), Flags(other.Flags)
{
    pixels_ = AllocPixels(other.PixelCount(), false, bytes_);
    std::memcpy(pixels_, other.pixels_, size_t(PixelCount()) * sizeof(TColor));
}

TQBitmap::TQBitmap(TQBitmap&& other) noexcept
    : Width(other.Width), Height(other.Height), Flags(other.Flags), pixels_(other.pixels_), bytes_(other.bytes_)
{
    other.pixels_ = nullptr;
    other.bytes_ = 0;
    other.Width = other.Height = 0;
}

TQBitmap& TQBitmap::operator=(const TQBitmap& other)
{
    if (this != &other) {
        TQBitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TQBitmap& TQBitmap::operator=(TQBitmap&& other) noexcept
{
    if (this != &other) {
        FreePixels(pixels_, bytes_);
        Width = other.Width, Height = other.Height, Flags = other.Flags;
        pixels_ = other.pixels_;
        bytes_ = other.bytes_;
        other.pixels_ = nullptr;
        other.bytes_ = 0;
        other.Width = other.Height = 0;
    }
    return *this;
}

TQBitmap::~TQBitmap() { FreePixels(pixels_, bytes_); }

void TQBitmap::Resize(int64_t width, int64_t height, bool clear)
{
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX || width * height > kMaxPixels)
        throw EImageTooLarge();
    if (width == 0 || height == 0) // an empty image has no rows to walk either
        width = height = 0;
    if (width == Width && height == Height && pixels_)
        return;
    const bool keep = clear && pixels_;
    size_t bytes = 0;
    TColor* fresh = AllocPixels(width * height, clear, bytes);
    if (keep) {
        const int64_t keepW = std::min<int64_t>(width, Width), keepH = std::min<int64_t>(height, Height);
        for (int64_t y = 0; y < keepH; ++y)
            std::memcpy(fresh + y * width, pixels_ + y * Width, size_t(keepW) * sizeof(TColor));
    }
    FreePixels(pixels_, bytes_);
    pixels_ = fresh;
    bytes_ = bytes;
    Width = int32_t(width);
    Height = int32_t(height);
}

void TQBitmap::SetSize(int64_t width, int64_t height) { Resize(width, height, true); }
void TQBitmap::SetSizeUncleared(int64_t width, int64_t height) { Resize(width, height, false); }

void TQBitmap::Fill(TColor c) { std::fill(pixels_, pixels_ + PixelCount(), c); }

void TQBitmap::DiscardRows(int count)
{
    if (bytes_ < kMappedFrom || count <= 0)
        return;
    // Whole huge pages, so that none is split.
    const size_t end = size_t(std::min(count, Height)) * size_t(Width) * sizeof(TColor) / kHugePage * kHugePage;
    if (end == 0)
        return;
    Prefault().Stop(pixels_);
    ::madvise(pixels_, end, MADV_DONTNEED);
}

TByteBlock::TByteBlock(size_t bytes)
{
    data_ = reinterpret_cast<uint8_t*>(AllocPixels(int64_t((bytes + 3) / 4), false, bytes_));
}

TByteBlock::~TByteBlock() { FreePixels(reinterpret_cast<TColor*>(data_), bytes_); }

int ClampByteF(double v)
{
    if (!(v > 0)) // also NaN
        return 0;
    if (v > 255)
        return 255;
    return int(v);
}

bool TrySetSize(TQBitmap& image, int64_t width, int64_t height) noexcept
{
    try {
        image.SetSize(width, height);
        return true;
    } catch (...) {
        return false;
    }
}

void CopyRect(const TQBitmap& src, TQBitmap& dst, int srcX, int srcY, int dstX, int dstY, int w, int h)
{
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            dst.SetPixel(dstX + c, dstY + r, src.GetPixel(srcX + c, srcY + r));
}

} // namespace pelk
