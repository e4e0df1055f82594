#include "core/file_map.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace pelk {

namespace {

// The address ranges of the live maps, read by the signal handler, which
// may take no lock.
struct TSlot {
    std::atomic<uintptr_t> Begin {0}, End {0};
};
constexpr int kSlots = 256;
TSlot g_slots[kSlots];
struct sigaction g_previous {};

uintptr_t PageSize()
{
    static const uintptr_t size = uintptr_t(::sysconf(_SC_PAGESIZE));
    return size;
}

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t at = uintptr_t(info->si_addr);
    for (TSlot& slot : g_slots) {
        const uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
        if (begin && at >= begin && at < slot.End.load(std::memory_order_acquire)) {
            // A page of zeros over the vanished one; the read then repeats.
            void* page = reinterpret_cast<void*>(at & ~(PageSize() - 1));
            if (::mmap(page, PageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
                return;
            break;
        }
    }
    // Not a page of ours: whoever handled the signal before us does.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The fault repeats and ends the process, as it would have without us.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void InstallHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

int TakeSlot(uintptr_t begin, uintptr_t end)
{
    for (int i = 0; i < kSlots; ++i) {
        uintptr_t free = 0;
        // Reserved with a begin of 1 while its end is still 0, so that the
        // handler never sees a half-made range.
        if (g_slots[i].Begin.compare_exchange_strong(free, 1, std::memory_order_acq_rel)) {
            g_slots[i].Begin.store(begin, std::memory_order_release);
            g_slots[i].End.store(end, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

} // namespace

TFileMap::TFileMap(int descriptor, int64_t size)
{
    if (size <= 0)
        return;
    InstallHandler();
    void* p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (p == MAP_FAILED)
        return;
    const uintptr_t begin = uintptr_t(p);
    slot_ = TakeSlot(begin, begin + ((uintptr_t(size) + PageSize() - 1) & ~(PageSize() - 1)));
    if (slot_ < 0) { // no slot to guard it with: the caller reads the file instead
        ::munmap(p, size_t(size));
        return;
    }
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
}

TFileMap::~TFileMap()
{
    if (!data_)
        return;
    g_slots[slot_].End.store(0, std::memory_order_release);
    g_slots[slot_].Begin.store(0, std::memory_order_release);
    ::munmap(data_, size_t(size_));
}

void TFileMap::DropBefore(int64_t offset)
{
    // In steps of half a megabyte: the calls stay few, and so do the pages
    // a reader keeps behind it.
    constexpr int64_t kStep = int64_t(512) << 10;
    const int64_t end = std::min(offset, size_) & ~int64_t(PageSize() - 1);
    if (!data_ || end - dropped_ < kStep)
        return;
    ::madvise(data_ + dropped_, size_t(end - dropped_), MADV_DONTNEED);
    dropped_ = end;
}

} // namespace pelk
