/*
 * One mutex-guarded generator serves the whole program, while a TRandomRow built on a key from
 * RandomKey steps its own state without locking.
 */
#include "operations/random.h"

#include <chrono>
#include <mutex>

namespace pelk {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// SplitMix64's output function.
uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Multiplies the upper 32 bits by n and keeps the part above 32 bits, so the result stays below n
// without a division: upper bits 0x80000000 with n = 10 give 5.
int Scale(uint64_t bits, int n) { return n <= 0 ? 0 : int(((bits >> 32) * uint64_t(n)) >> 32); }

struct TProgramGenerator {
    std::mutex Lock;
    uint64_t State = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());

    uint64_t Next()
    {
        std::lock_guard<std::mutex> hold(Lock);
        State += kGolden;
        return Mix(State);
    }
};

TProgramGenerator& Generator()
{
    static TProgramGenerator generator;
    return generator;
}

} // namespace

void SeedRandom(uint64_t seed)
{
    TProgramGenerator& g = Generator();
    std::lock_guard<std::mutex> hold(g.Lock);
    g.State = seed;
}

uint64_t RandomKey() { return Generator().Next(); }

TRandomRow::TRandomRow(uint64_t key, int row) : state_(Mix(key + uint64_t(row) * kGolden)) {}

int TRandomRow::Below(int n)
{
    state_ += kGolden;
    return Scale(Mix(state_), n);
}

} // namespace pelk
