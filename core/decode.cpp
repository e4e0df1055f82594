/*
 * Turns raw fields of picture files into numbers, strings and opaque colours, without state
 * besides a cached processor check. The number parsers answer malformed text with 0 instead of
 * raising. The colour conversions round with Nearest and clamp, so extreme input still lands in 0
 * to 255. The row converters run an SSSE3 loop first where the processor has it; that loop returns
 * how many pixels it did and a plain loop carries on from there, so both must give the same
 * values.
 */
#include "core/decode.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace pelk {

uint32_t Bits(uint32_t value, uint32_t shift, uint32_t count)
{
    // The shift counts modulo 32, because shifting a 32-bit value by 32 or more is undefined; 32
    // acts as 0.
    value >>= (shift & 31);
    if (count == 0)
        return 0;
    // From 16 bits on nothing is masked: the caller gets every bit above the shift.
    if (count >= 16)
        return value;
    return value & ((1u << count) - 1);
}

uint32_t SwapLong(uint32_t l) { return __builtin_bswap32(l); }
float SwapSingle(uint32_t l) { return std::bit_cast<float>(SwapLong(l)); }

// Accepts leading spaces, one sign and then digits up to the end. Anything else gives 0, even a
// trailing space, so "12 " is 0 while " -12" is -12.
int32_t StrToIntDef0(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i == s.size())
        return 0;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return 0;
        v = v * 10 + (s[i] - '0');
        // The limit is one above INT32_MAX so that -2147483648 passes; the positive twin is turned
        // into 0 at the end. Testing after every digit also keeps v from overflowing on long
        // input.
        if (v > int64_t(INT32_MAX) + 1)
            return 0;
    }
    v = negative ? -v : v;
    return v > INT32_MAX ? 0 : int32_t(v);
}

uint32_t HexToInt(const std::string& s)
{
    if (s.empty())
        return 0;
    uint64_t v = 0;
    for (char ch : s) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            return 0;
        v = v << 4 | uint64_t(d);
        // Tested per digit, so leading zeros are harmless and v stays below 2^36.
        if (v > 0xFFFFFFFFull)
            return 0;
    }
    return uint32_t(v);
}

bool FindText(const std::string& sub, const std::string& s, int64_t& p)
{
    p = FindTextFrom(sub, s, 1);
    return p > 0;
}

// Converts between positions from 1 and find's index from 0: "b" in "abcb" from 3 searches at
// index 2, finds index 3 and returns 4.
int64_t FindTextFrom(const std::string& sub, const std::string& s, int64_t from)
{
    if (from < 1)
        from = 1;
    if (sub.empty() || size_t(from - 1) > s.size())
        return 0;
    size_t at = s.find(sub, size_t(from - 1));
    return at == std::string::npos ? 0 : int64_t(at) + 1;
}

std::string CopyTail(const std::string& s, int64_t from)
{
    const int64_t len = int64_t(s.size());
    if (from < 1 || from > len)
        return {};
    return s.substr(size_t(from - 1), size_t(len - from));
}

// Blanks out the listed characters at both ends, then strips spaces and control bytes there. A
// listed character behind a leading space stays: trimming quotes from a space, a quote and x
// leaves the quote and x.
std::string TrimChars(const std::string& s, const std::string& chars)
{
    std::string t = s;
    auto isChar = [&](char c) { return chars.find(c) != std::string::npos; };
    for (size_t i = 0; i < t.size() && isChar(t[i]); ++i)
        t[i] = ' ';
    for (size_t i = t.size(); i > 0 && isChar(t[i - 1]); --i)
        t[i - 1] = ' ';
    size_t b = 0, e = t.size();
    // Compared unsigned, since bytes from 0x80 up may be negative as char and would count as
    // blanks.
    while (b < e && uint8_t(t[b]) <= ' ')
        ++b;
    while (e > b && uint8_t(t[e - 1]) <= ' ')
        --e;
    return t.substr(b, e - b);
}

// The pairs apply one after another to the whole string, so from "ab" to "bc" turns "a" into "c".
std::string Translate(const std::string& s, const std::string& from, const std::string& to)
{
    std::string t = s;
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        for (char& c : t)
            if (c == from[i])
                c = to[i];
    return t;
}

std::string PadLeft(const std::string& s, size_t len, const std::string& pad)
{
    if (s.size() >= len)
        return s;
    std::string out;
    for (size_t i = s.size(); i < len; ++i)
        out += pad;
    return out + s;
}

int64_t Nearest(double x) { return int64_t(std::nearbyint(x)); }

// With y 128, cb 128 and cr 255, red is 128 + 178 = 306, clamped to 255, green is 128 - 91 = 37
// and blue stays 128.
TColor YCbCrToColor(int y, int cb, int cr)
{
    const int r = y + int(Nearest(1.402 * (cr - 128)));
    const int g = y - int(Nearest(0.71414 * (cr - 128) + 0.34414 * (cb - 128)));
    const int b = y + int(Nearest(1.772 * (cb - 128)));
    return RGBAToColor(ClampByte(r), ClampByte(g), ClampByte(b), 255);
}

// Comes to about v * k / 255 per channel, so here 255 means no ink and 0 full ink: 128 with k 128
// gives 255 - (127 + 127 - 63) = 64.
void CMYKToRGB(int c, int m, int y, int k, int& r, int& g, int& b)
{
    const int ink = 255 - k;
    auto channel = [ink](int v) {
        const int c = 255 - v;
        return ClampByte(255 - (c + ink - int(Nearest(c * ink / 255.0))));
    };
    r = channel(c);
    g = channel(m);
    b = channel(y);
}

// Goes from Lab through XYZ with the D65 white point to sRGB. The inputs are bytes: l of 255 is L
// 100, and 128 is the zero of a and b, so 255, 128, 128 gives white.
void LabToRGB(int l, int a, int b, int& r, int& g, int& bl)
{
    const double L = l / 2.55, A = a - 128, B = b - 128;
    const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
    auto t = [](double f) {
        const double f3 = f * f * f;
        return f3 > 0.008856 ? f3 : (f - 16.0 / 116) / 7.787;
    };
    const double X = t(fx) * 95.047 / 100, Y = t(fy) * 100 / 100, Z = t(fz) * 108.883 / 100;
    auto gamma = [](double v) {
        // Colours outside the sRGB range can arrive negative; they take the linear branch, so pow
        // gets no negative base, and clamp to 0.
        v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return ClampByte(int(Nearest(v * 255)));
    };
    r = gamma(3.2406 * X - 1.5372 * Y - 0.4986 * Z);
    g = gamma(-0.9689 * X + 1.8758 * Y + 0.0415 * Z);
    bl = gamma(0.0557 * X - 0.2040 * Y + 1.0570 * Z);
}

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
// a whole 16-byte load still lies inside the data.
__attribute__((target("ssse3"))) int64_t ShuffleToColorsSsse3(const uint8_t* p, TColor* out, int64_t n, bool bgr)
{
    // An index of -1 makes the shuffle write a zero byte, which the OR with alpha then fills.
    // Blue-first input keeps its order because a colour lies in memory as B, G, R, A.
    const __m128i order = bgr ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                              : _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int64_t i = 0;
    // Six pixels must remain because a load takes 16 bytes: five hold 15, six hold 18.
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    return i;
}

// Sixteen grey bytes make sixteen pixels.
__attribute__((target("ssse3"))) int64_t GreyToColorsSsse3(const uint8_t* p, TColor* out, int64_t n)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        for (int k = 0; k < 4; ++k) {
            const char b = char(4 * k), c = char(b + 1), d = char(b + 2), e = char(b + 3);
            const __m128i order = _mm_setr_epi8(b, b, b, -1, c, c, c, -1, d, d, d, -1, e, e, e, -1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * k),
                             _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
        }
    }
    return i;
}

// Four pixels per step into 16 stored bytes (12 used), while the store
// stays inside the output.
__attribute__((target("ssse3"))) int64_t ColorsToRgbSsse3(const TColor* in, uint8_t* out, int64_t n)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    int64_t i = 0;
    // The four zero bytes stored after the twelve useful ones fall on the next two pixels, which
    // the next step or the plain loop overwrites.
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm_shuffle_epi8(v, order));
    }
    return i;
}
#endif

void ThreeBytesToColors(const uint8_t* p, TColor* out, int64_t n, bool bgr)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = ShuffleToColorsSsse3(p, out, n, bgr);
#endif
    const int r = bgr ? 2 : 0, b = bgr ? 0 : 2;
    for (p += i * 3; i < n; ++i, p += 3)
        out[i] = 0xFF000000u | uint32_t(p[r]) << 16 | uint32_t(p[1]) << 8 | p[b];
}

} // namespace

void RgbToColors(const uint8_t* p, TColor* out, int64_t n) { ThreeBytesToColors(p, out, n, false); }
void BgrToColors(const uint8_t* p, TColor* out, int64_t n) { ThreeBytesToColors(p, out, n, true); }

void GreyToColors(const uint8_t* p, TColor* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = GreyToColorsSsse3(p, out, n);
#endif
    // The multiplication copies the grey byte into all three channels: 0x80 becomes 0x808080.
    for (; i < n; ++i)
        out[i] = 0xFF000000u | uint32_t(p[i]) * 0x010101u;
}

void ColorsToRgb(const TColor* in, uint8_t* out, int64_t n)
{
    int64_t i = 0;
#if defined(__x86_64__)
    if (Shuffles())
        i = ColorsToRgbSsse3(in, out, n);
#endif
    for (out += i * 3; i < n; ++i, out += 3)
        out[0] = uint8_t(in[i] >> 16), out[1] = uint8_t(in[i] >> 8), out[2] = uint8_t(in[i]);
}

} // namespace pelk
