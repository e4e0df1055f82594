#include "core/pixel_rows.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace pelk {

namespace {

#if defined(__x86_64__)
// Asked of the processor on first use: __builtin_cpu_supports would bring
// in a start-up routine that asks it many questions in every run.
bool Shuffles()
{
    static const bool ssse3 = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3);
    }();
    return ssse3;
}

// Four pixels per step from 16 loaded bytes (12 used); the loop stops while
// a whole 16-byte load still lies inside the input.
__attribute__((target("ssse3"))) int64_t ThreeToFour(const uint8_t* in, TColor* out, int64_t n, __m128i order)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int64_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    return i;
}

// Sixteen grey bytes make sixteen pixels.
__attribute__((target("ssse3"))) int64_t GreyToFour(const uint8_t* in, TColor* out, int64_t n)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        for (int k = 0; k < 4; ++k) {
            const char b = char(4 * k);
            const __m128i order = _mm_setr_epi8(b, b, b, -1, char(b + 1), char(b + 1), char(b + 1), -1, char(b + 2),
                                                char(b + 2), char(b + 2), -1, char(b + 3), char(b + 3), char(b + 3), -1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * k),
                             _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
        }
    }
    return i;
}

// Four pixels per step into 12 bytes; each 16-byte store overhangs by 4
// bytes, which the next step overwrites, so the loop stops while a whole
// store still lies inside the output.
__attribute__((target("ssse3"))) int64_t FourToRgb(const TColor* in, uint8_t* out, int64_t n)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int64_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm_shuffle_epi8(v, order));
    }
    return i;
}
#endif

} // namespace

void RgbToArgb(const uint8_t* in, TColor* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = ThreeToFour(in, out, n, _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1));
#endif
    for (in += i * 3; i < n; ++i, in += 3)
        out[i] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
}

void BgrToArgb(const uint8_t* in, TColor* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = ThreeToFour(in, out, n, _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1));
#endif
    for (in += i * 3; i < n; ++i, in += 3)
        out[i] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
}

void GreyToArgb(const uint8_t* in, TColor* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = GreyToFour(in, out, n);
#endif
    for (; i < n; ++i)
        out[i] = 0xFF000000u | uint32_t(in[i]) * 0x010101u;
}

void ArgbToRgb(const TColor* in, uint8_t* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = FourToRgb(in, out, n);
#endif
    for (; i < n; ++i) {
        out[i * 3] = uint8_t(in[i] >> 16);
        out[i * 3 + 1] = uint8_t(in[i] >> 8);
        out[i * 3 + 2] = uint8_t(in[i]);
    }
}

} // namespace pelk
