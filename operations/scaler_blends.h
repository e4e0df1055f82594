// The colour tests and blends of the pixel-art scalers. Blends work on red,
// green and blue, round exactly with halves to the even neighbour and give
// alpha 255; ColorsSimilar compares luma and the two chroma differences.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>

#include "core/bitmap.h"

namespace pelk {

// n / d for n >= 0, d > 0, rounded to the nearest integer, halves to even.
inline int RoundHalfEven(int n, int d)
{
    const int q = n / d, r2 = 2 * (n % d);
    return q + ((r2 > d) | ((r2 == d) & q & 1)); // no branch: pixels are unpredictable
}

// Y, Cb and Cr of a colour in lanes of 10 bits (Y in bits 0..9, Cb 10..19,
// Cr 20..29), each 0..255. All three numerators stay within 0..255 times
// the divisor, so integer division is the exact value truncated and clamped.
inline uint32_t SimilarityKey(TColor c)
{
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    const int y = (299 * r + 587 * g + 114 * b) / 1000;
    const int cb = (-168736 * r - 331264 * g + 500000 * b + 127500000) / 1000000;
    const int cr = (500000 * r - 418688 * g - 81312 * b + 127500000) / 1000000;
    return uint32_t(y) | uint32_t(cb) << 10 | uint32_t(cr) << 20;
}

// |ΔY| <= 48, |ΔCb| <= 6 and |ΔCr| <= 7, all three lanes at once: each lane
// of d holds 256 + p - q (1..511, so no lane borrows from the next), which
// lies within 256 ± limit exactly when adding 256 + limit sets the lane's
// bit 9 and adding 255 - limit leaves it clear.
inline bool KeysSimilar(uint32_t p, uint32_t q)
{
    auto lanes = [](uint32_t y, uint32_t cb, uint32_t cr) { return y | cb << 10 | cr << 20; };
    const uint32_t d = p + lanes(256, 256, 256) - q, flags = lanes(512, 512, 512);
    return ((d + lanes(256 + 48, 256 + 6, 256 + 7)) & ~(d + lanes(255 - 48, 255 - 6, 255 - 7)) & flags) == flags;
}

inline bool ColorsSimilar(TColor p, TColor q) { return KeysSimilar(SimilarityKey(p), SimilarityKey(q)); }

// A colour with its similarity key, so that a scaler converts each source
// pixel once however often it compares it.
struct TPx {
    TColor C;
    uint32_t K;
    TPx() = default;
    explicit TPx(TColor c) : C(c), K(SimilarityKey(c)) {}
    operator TColor() const { return C; }
};

inline bool ColorsSimilar(const TPx& p, const TPx& q) { return KeysSimilar(p.K, q.K); }

// Per channel (WP·p + WQ·q + WR·r + WS·s) / (WP + WQ + WR + WS), rounded.
// The weights are template arguments, so the division is by a constant:
// for a power of two all three channels are done at once in 16-bit lanes,
// with n + (d/2 - 1) + (bit k of n) >> k rounding halves to even; an odd
// divisor never meets a half.
template <int WP, int WQ, int WR = 0, int WS = 0>
TColor Mix(TColor p, TColor q, TColor r = 0, TColor s = 0)
{
    constexpr int d = WP + WQ + WR + WS;
    if constexpr ((d & (d - 1)) == 0) {
        auto spread = [](TColor c) {
            return uint64_t(c & 0xFF) | uint64_t(c & 0xFF00) << 8 | uint64_t(c & 0xFF0000) << 16;
        };
        constexpr uint64_t ones = 0x000100010001;
        constexpr int k = std::countr_zero(unsigned(d));
        const uint64_t n = WP * spread(p) + WQ * spread(q) + WR * spread(r) + WS * spread(s);
        const uint64_t v = ((n + (d / 2 - 1) * ones + ((n >> k) & ones)) >> k) & 0x00FF00FF00FF;
        return 0xFF000000u | TColor(v & 0xFF) | (TColor(v >> 8) & 0xFF00) | (TColor(v >> 16) & 0xFF0000);
    } else {
        static_assert(d % 2 == 1);
        auto channel = [&](int shift) {
            auto v = [shift](TColor c) { return int((c >> shift) & 0xFF); };
            return TColor((WP * v(p) + WQ * v(q) + WR * v(r) + WS * v(s) + d / 2) / d) << shift;
        };
        return 0xFF000000u | channel(16) | channel(8) | channel(0);
    }
}

inline TColor Blend2(TColor p, TColor q) { return Mix<1, 1>(p, q); }
inline TColor Blend3(TColor p, TColor q, TColor r) { return Mix<1, 1, 1>(p, q, r); }
inline TColor Blend4(TColor p, TColor q, TColor r, TColor s) { return Mix<1, 1, 1, 1>(p, q, r, s); }
// Weighted2 (p, q, wp, wq).
template <int WP, int WQ>
TColor Weighted2(TColor p, TColor q)
{
    return Mix<WP, WQ>(p, q);
}
inline TColor Weighted3(TColor p, TColor q, TColor r) { return Mix<6, 1, 1>(p, q, r); }
inline TColor Weighted4(TColor p, TColor q, TColor r, TColor s) { return Mix<5, 1, 1, 1>(p, q, r, s); }

// An edge output between two corners of a block: the blend of the side
// pixel with both corner neighbours when both edges pass by, with the one
// that does, or the fallback.
inline TColor SideBlend(TColor side, TColor p, bool pOn, TColor q, bool qOn, TColor fallback)
{
    if (pOn && qOn)
        return Blend3(side, p, q);
    if (pOn)
        return Blend2(p, side);
    return qOn ? Blend2(q, side) : fallback;
}

// The vote of two neighbours c and d between the colours p and q: +1 for q,
// -1 for p, 0 when they side with neither or with both.
inline int SaIVote(const TPx& p, const TPx& q, const TPx& c, const TPx& d)
{
    const bool cp = ColorsSimilar(c, p), dp = ColorsSimilar(d, p);
    if (ColorsSimilar(c, q) && ColorsSimilar(d, q) && !cp && !dp)
        return 1;
    return cp && dp ? -1 : 0;
}

} // namespace pelk
