/*
 * Drives the run-length decoders with tiny hand-made streams and compares the bytes produced and,
 * for the row decoders, the number of input bytes used. Stream decoders read one TQFile and append
 * to another; a table of lambdas binds their extra arguments so that they share the Decoder
 * signature. Row decoders fill a buffer of fixed size instead. Damaged and hostile input is tested
 * beside the regular codes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/rle.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using Decoder = std::function<void(TQFile&, TQFile&, int64_t)>;

// Runs a decoder from a view of the input into a fresh memory file and returns a copy of what it
// wrote, since the file ends with this call.
Bytes Decode(const Decoder& decode, const Bytes& in, int64_t count)
{
    TQFile src{std::span(in)};
    TQFile dst(":memory", "rw");
    decode(src, dst, count);
    return Bytes(dst.Data(), dst.Data() + dst.Size());
}

struct Case {
    const char* name;
    Decoder decode;
    Bytes in;
    // Passed on as the decoder's third argument. In the table below it is the input length, except
    // for C0, where it is 4, the output length, for three input bytes.
    int64_t count;
    Bytes out;
};

TEST(RunLength, DecodersFollowTheirCodes)
{
    const Case cases[] = {
        {"PackBits repeat", [](auto& s, auto& d, auto n) { UnpackPackBits(s, d, n); }, B("\xFE\xAA"), 2, B("\xAA\xAA\xAA")},
        {"PackBits literal", [](auto& s, auto& d, auto n) { UnpackPackBits(s, d, n); }, B("\x02\x01\x02\x03"), 4, B("\x01\x02\x03")},
        {"PackBits -128 is a no-op", [](auto& s, auto& d, auto n) { UnpackPackBits(s, d, n); }, B("\x80\x00\x07"), 3, B("\x07")},
        {"TGA pixel repeat", [](auto& s, auto& d, auto n) { UnpackRleTga(s, d, n, 3); }, B("\x81\x10\x20\x30"), 4,
         B("\x10\x20\x30\x10\x20\x30")},
        {"Rle80 zero literal", [](auto& s, auto& d, auto n) { UnpackRle80(s, d, n); }, B("\x00\x82\x09"), 3, B("\x09\x09")},
        {"C2 ends on zero count", [](auto& s, auto& d, auto n) { UnpackRleC2(s, d, n); }, B("\x05\xC2\x00\x01\x06"), 5, B("\x05")},
        {"C2 run", [](auto& s, auto& d, auto n) { UnpackRleC2(s, d, n); }, B("\xC2\x03\x07\x01"), 4, B("\x07\x07\x07\x01")},
        {"Esc leaves room for the load address", [](auto& s, auto& d, auto n) { UnpackRleEsc(s, d, n, 0x9B); },
         B("\x9B\x02\x41\x42"), 4, B("  AAB")},
        {"FE value then count", [](auto& s, auto& d, auto n) { UnpackRleFE(s, d, n); }, B("\xFE\x41\x03\x42"), 4, B("AAAB")},
        {"C0 repeat of six bits", [](auto& s, auto& d, auto n) { UnpackRleC0(s, d, n); }, B("\xC3\x41\x42"), 4, B("AAAB")},
        {"PackBitsN groups", [](auto& s, auto& d, auto n) { UnpackPackBitsN(s, d, n, 2); }, B("\xFF\x01\x02"), 3,
         B("\x01\x02\x01\x02")},
        {"Sgi repeat and copy", [](auto& s, auto& d, auto n) { UnpackRleSgi(s, d, n, 1); }, B("\x02\x41\x81\x42"), 4, B("AAB")},
        {"Rle80W word repeat", [](auto& s, auto& d, auto n) { UnpackRle80W(s, d, n); }, B("\x00\x00\x03\x41"), 4, B("AAA")},
        {"Rle80W word copy", [](auto& s, auto& d, auto n) { UnpackRle80W(s, d, n); }, B("\x80\x00\x02\x41\x42"), 5, B("AB")},
    };
    // PackBits FE is -2, which means 1 + 2 copies, while a code of 2 announces three literal
    // bytes. The TGA code 81 repeats a pixel 1 + 1 times; Sgi turns the high bit round, so 81
    // there copies one byte and 02 repeats twice. C3 keeps its low six bits, 3, as the count.
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.decode, c.in, c.count), c.out) << c.name;
}

TEST(RunLength, HostileStreamsEndAndStayBounded)
{
    // A literal run past the end of the data raises, as a short copy does.
    EXPECT_THROW(Decode([](auto& s, auto& d, auto n) { UnpackPackBits(s, d, n); }, B("\x05\x01"), 10), EReadError);
    // A count far beyond the data ends with the data.
    const Bytes ones = Decode([](auto& s, auto& d, auto n) { UnpackRleC2(s, d, n); }, B("\x01\x01"), INT64_MAX);
    EXPECT_EQ(ones.size(), 2u);
    // Word repeats are clipped to the limit the caller needs.
    Bytes bomb;
    // Each code asks for 65535 copies from four bytes, about 262 million from 16000 bytes in all.
    for (int i = 0; i < 4000; ++i)
        bomb.insert(bomb.end(), {0x00, 0xFF, 0xFF, 0x41});
    TQFile src{std::span(bomb)};
    TQFile dst(":memory", "rw");
    UnpackRle80W(src, dst, int64_t(bomb.size()), 1000);
    EXPECT_LE(dst.Size(), 1000);
}

TEST(RunLength, PackBitsRowFillsExactlyItsRow)
{
    struct RowCase {
        const char* name;
        Bytes in;
        size_t width;
        Bytes row;
        int64_t used;
    };
    const RowCase cases[] = {
        {"literal and repeat", B("\x01\x41\x42\xFE\x43"), 5, B("ABCCC"), 5},
        {"a run past the row is clipped", B("\xF0\x41\x00\x42"), 3, B("AAA"), 2},
        {"a literal past the row is clipped but consumed", B("\x03" "abcd\x00" "e"), 2, B("ab"), 5},
        {"-128 is a no-op", B("\x80\x00\x41"), 1, B("A"), 3},
        {"short data leaves zeros", B("\x04" "ab"), 4, B("ab\0\0"), 3},
        {"a repeat without its value", B("\xFD"), 2, B("\0\0"), 1},
    };
    for (const RowCase& c : cases) {
        // Filled with a value that is not zero, so that the expected zeros prove the decoder wrote
        // them.
        Bytes row(c.width, 0x55);
        // F0 is -16, or 17 copies, of which the row takes three.
        EXPECT_EQ(UnpackPackBitsRow(c.in, row), c.used) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
}

TEST(RunLength, RowDecodersInPlace)
{
    const struct {
        const char* name;
        Bytes in;
        int sampleBytes; // 0: Sun byte encoding
        size_t rowSize;
        Bytes out;
        int64_t used;
    } cases[] = {
        {"Sgi literal, repeat and the end code", B("\x82\x01\x02\x03\x07\x00\x09"), 1, 6, B("\x01\x02\x07\x07\x07\x00"), 6},
        {"Sgi runs clipped to the row", B("\x05\x07\x83\x01\x02\x03"), 1, 3, B("\x07\x07\x07"), 2},
        {"Sgi literal past the data", B("\x85\x01\x02"), 1, 4, B("\x01\x02\x00\x00"), 3},
        {"Sgi words keep their high byte", B("\x00\x82\x12\x34\x56\x78\x00\x02\x9A\xBC"), 2, 4,
         B("\x12\x56\x9A\x9A"), 10},
        {"Sun runs, the escaped 0x80, literals", B("\x80\x02\x05\x80\x00\x07"), 0, 6, B("\x05\x05\x05\x80\x07\x00"), 6},
        {"Sun run cut short", B("\x01\x80\x04"), 0, 3, B("\x01\x00\x00"), 3},
        {"Sun run clipped to the buffer", B("\x80\xFF\x01\x02"), 0, 4, B("\x01\x01\x01\x01"), 3},
    };
    for (const auto& c : cases) {
        Bytes row(c.rowSize, 0xEE);
        // In the word case 00 02 repeats 9A BC twice and keeps 9A, which ends at byte 10. Sun's 80
        // 02 05 is 2 + 1 copies of 5, and 80 00 stands for a single 80.
        const int64_t used = c.sampleBytes ? UnpackSgiRow(c.in, row, c.sampleBytes) : UnpackSunRle(c.in, row);
        EXPECT_EQ(row, c.out) << c.name;
        EXPECT_EQ(used, c.used) << c.name;
    }
}

} // namespace
} // namespace pelk
