// The program's one pseudo-random generator, behind every effect that draws
// random numbers. It starts from the clock; SeedRandom makes all later
// draws repeatable (`pelk convert --seed N`, the tests).
#pragma once

#include <cstdint>

namespace pelk {

void SeedRandom(uint64_t seed);

// A generator of its own for one row of an effect, keyed by a draw from the
// program's generator and the row number: rows drawn on several threads
// give the same picture as rows drawn in order.
class TRandomRow {
public:
    TRandomRow(uint64_t key, int row);
    // random(n): uniform in 0..n-1, 0 when n <= 0.
    int Below(int n);

private:
    uint64_t state_;
};

// A fresh key for TRandomRow from the program's generator.
uint64_t RandomKey();

} // namespace pelk
