/*
 * Exercises a seekable byte stream that stands over several kinds of storage: a growing memory
 * buffer, a view of the caller's bytes, and a file on disk opened for reading or writing. Reads
 * and writes share one position, which is why many tests call Seek before reading back. Tests that
 * compare a file's final bytes put the stream in an inner scope, so that its destructor has run
 * before the file is read. Numbers read past the end give zeros and strings come back short, while
 * bulk copies and oversized requests raise EReadError.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "core/file.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;

TEST(TQFile, MemoryFileWritesAndReadsBothByteOrders)
{
    TQFile f(":memory", "rw");
    EXPECT_EQ(f.Size(), 0);
    EXPECT_TRUE(f.Eof());
    f.WriteWordBE(0x1234);
    ASSERT_EQ(f.Size(), 2);
    EXPECT_EQ(f.Data()[0], 0x12);
    EXPECT_EQ(f.Position(), 2);
    f.Seek(0);
    // The bytes are 12 34; read low byte first they make 0x3412.
    EXPECT_EQ(f.ReadWord(), 0x3412);
}

TEST(TQFile, NumbersAndVariableLength)
{
    const auto bytes = B("\x00\x00\x01\x00");
    TQFile f{std::span(bytes)};
    EXPECT_EQ(f.ReadLongBE(), 256);
    f.Seek(0);
    EXPECT_EQ(f.ReadLong(), 65536);

    struct Case {
        test::Bytes in;
        uint32_t value;
        int64_t consumed;
    } cases[] = {
        {B("\x81\x00"), 128, 2},
        {B("\x05"), 5, 1},
        {B("\xFF\xFF\xFF\xFF\xFF"), 0x0FFFFFFF, 4},
    };
    // Seven bits come from each byte and a set top bit asks for another: 81 00 is 1 * 128 + 0.
    // Four bytes are the limit, so five FF bytes give 28 set bits and leave one byte unread.
    for (const Case& c : cases) {
        TQFile v{std::span(c.in)};
        EXPECT_EQ(v.ReadVarLen(), c.value);
        EXPECT_EQ(v.Position(), c.consumed);
    }
}

TEST(TQFile, ReadsPastTheEndGiveZeroAndShortStrings)
{
    const auto bytes = B("AB");
    TQFile f{std::span(bytes)};
    EXPECT_EQ(f.ReadString(4), "AB");
    f.Seek(1);
    EXPECT_EQ(f.ReadWord(), 'B'); // the missing high byte reads 0
    EXPECT_EQ(f.ReadLong(), 0);
    f.Seek(0);
    EXPECT_EQ(f.ReadString(0), "AB"); // 0 means the whole size
}

TEST(TQFile, ReadBytesGivesZerosPastTheEndWithinItsTail)
{
    const auto bytes = B("AB");
    TQFile f{std::span(bytes)};
    ByteArr arr;
    f.ReadBytes(4, arr);
    EXPECT_EQ(arr, (ByteArr{'A', 'B', 0, 0}));
    f.Seek(0);
    // Two real bytes and the longest allowed run of zeros; one more is refused below.
    f.ReadBytes(2 + kMaxZeroTail, arr);
    EXPECT_EQ(arr.size(), size_t(2 + kMaxZeroTail));
    f.Seek(0);
    EXPECT_THROW(f.ReadBytes(3 + kMaxZeroTail, arr), EReadError);
    EXPECT_THROW(f.ReadBytes(INT64_MAX, arr), EReadError);
}

TEST(TQFile, LinesAndTokens)
{
    const auto pam = B("P7\r\nWIDTH 3");
    TQFile f{std::span(pam)};
    EXPECT_EQ(f.ReadLine(), "P7");
    // A carriage return and a line feed each end a line, so the pair yields an empty line here.
    EXPECT_EQ(f.ReadLine(), "");
    EXPECT_EQ(f.ReadLine(), "WIDTH 3");
    EXPECT_EQ(f.ReadLine(), "");

    const auto tokens = B("10 20");
    TQFile t{std::span(tokens)};
    EXPECT_EQ(t.ReadToken(), "10");
    EXPECT_EQ(t.ReadToken(), "20");

    const auto until = B("640x480");
    TQFile u{std::span(until)};
    EXPECT_EQ(u.ReadUntil("x"), "640");
    EXPECT_EQ(u.ReadLine(), "480");

    // A line longer than MaxLen loses its first MaxLen pieces.
    const auto longLine = B("abcdefg\nz");
    TQFile l{std::span(longLine)};
    // The pieces are abc, def and g; a full piece is thrown away when the next one starts.
    EXPECT_EQ(l.ReadLine(3), "g");
    EXPECT_EQ(l.ReadLine(3), "z");
}

TEST(TQFile, CopyFromAndReplicate)
{
    const auto bytes = B("xyz");
    TQFile src{std::span(bytes)};
    TQFile dst(":memory", "rw");
    // Zero copies nothing here, whereas ReadString(0) takes the whole size.
    dst.CopyFrom(src, 0);
    EXPECT_EQ(dst.Size(), 0);
    EXPECT_EQ(src.Position(), 0);
    dst.CopyFrom(src, 2);
    EXPECT_EQ(dst.Size(), 2);
    EXPECT_THROW(dst.CopyFrom(src, 2), EReadError); // only one byte left

    src.Seek(0);
    // Two bytes are read once and written three times: 2 + 6 makes 8, and src moves by 2.
    Replicate(dst, src, 2, 3);
    EXPECT_EQ(dst.Size(), 8);
    EXPECT_EQ(src.Position(), 2);
    Replicate(dst, src, 1, 0); // consumes without writing
    EXPECT_EQ(src.Position(), 3);
    EXPECT_EQ(dst.Size(), 8);
}

TEST(TQFile, WritingToAViewCopiesAndGapsAreZero)
{
    const auto bytes = B("abc");
    TQFile f{std::span(bytes)};
    // Two past the end of three bytes; the write leaves zeros at offsets 3 and 4 and makes the
    // size 6.
    f.Seek(5);
    f.WriteByte('!');
    EXPECT_EQ(bytes[0], 'a'); // the viewed bytes are untouched
    ASSERT_EQ(f.Size(), 6);
    EXPECT_EQ(f.Data()[3], 0);
    EXPECT_EQ(f.Data()[5], '!');
}

TEST(TQFile, ReadModeCopiesTheFileAndNeverWritesBack)
{
    test::TempDir dir;
    const std::string path = dir.Write("a.bin", B("hello"));
    {
        TQFile f(path, "r");
        EXPECT_EQ(f.Size(), 5);
        f.Seek(0);
        f.WriteString("HELLO");
    }
    EXPECT_EQ(test::ReadAll(path), B("hello"));
    EXPECT_THROW(TQFile(dir.File("missing"), "r"), EFOpenError);
    // The system lets a directory be opened for reading, so it needs a refusal of its own.
    EXPECT_THROW(TQFile(dir.Path(), "r"), EFOpenError);
}

TEST(TQFile, ReadModeRefusesFilesAboveItsLimit)
{
    test::TempDir dir;
    const std::string path = dir.Write("a.bin", B("hello"));
    EXPECT_EQ(TQFile(path, "r", 5).Size(), 5);
    EXPECT_THROW(TQFile(path, "r", 4), EFOpenError);
    // A sparse file: one byte over the default limit, refused by its size.
    const std::string big = dir.Write("big.bin", B("x"));
    std::filesystem::resize_file(big, uint64_t(kMaxReadSize) + 1);
    EXPECT_THROW(TQFile(big, "r"), EFOpenError);
    std::filesystem::resize_file(big, uint64_t(kMaxReadSize));
    EXPECT_EQ(TQFile(big, "r").Size(), kMaxReadSize);
}

TEST(TQFile, WriteModeGoesToDisk)
{
    test::TempDir dir;
    const std::string path = dir.File("out.bin");
    {
        TQFile f(path, "w");
        f.WriteLongBE(0x01020304);
        f.WriteString("ok");
    }
    EXPECT_EQ(test::ReadAll(path), B("\x01\x02\x03\x04ok"));
}

// Bytes that differ from their neighbours and from their offset's low byte.
test::Bytes Pattern(size_t n)
{
    test::Bytes b(n);
    // The product repeats every 256 bytes; i / 251 adds 16 or 17 over 4096 bytes, so a page read
    // from the wrong neighbour shows.
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 131 + i / 251);
    return b;
}

TEST(TQFile, LargeFilesAreMappedAndReadAsSmallOnes)
{
    test::TempDir dir;
    // 40 times a whole number is even, so 4097 makes the size odd and the last page is only partly
    // filled.
    const test::Bytes bytes = Pattern(size_t(kMapFileFrom) * 40 + 4097);
    const std::string path = dir.Write("big.bin", bytes);
    {
        TQFile f(path, "r");
        ASSERT_EQ(f.Size(), int64_t(bytes.size()));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), f.Data()));
        // Dropped bytes come back when read again.
        f.DropBefore(f.Size() - 10);
        f.Seek(12345);
        EXPECT_EQ(f.ReadByte(), bytes[12345]);
        f.Seek(f.Size() - 1);
        EXPECT_EQ(f.ReadByte(), bytes.back());
        EXPECT_EQ(f.ReadByte(), 0);
        f.Seek(3);
        f.WriteString("changed");
        EXPECT_EQ(f.Data()[3], 'c');
    }
    EXPECT_EQ(test::ReadAll(path), bytes);
}

TEST(TQFile, AMappedFileCutShortReadsZerosPastItsNewEnd)
{
    test::TempDir dir;
    const test::Bytes bytes = Pattern(size_t(kMapFileFrom) * 4);
    const std::string path = dir.Write("cut.bin", bytes);
    TQFile f(path, "r");
    // Another program shortens the file while it is open.
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    f.Seek(100);
    EXPECT_EQ(f.ReadByte(), bytes[100]);
    // The file no longer has bytes at this offset; touching such a mapped page normally raises
    // SIGBUS, so the stream must turn that into zeros.
    f.Seek(int64_t(bytes.size()) / 2);
    EXPECT_EQ(f.ReadLong(), 0);
    EXPECT_EQ(f.Size(), int64_t(bytes.size()));
}

TEST(TQFile, DiskWritesGoThroughABufferAndFollowSeeks)
{
    // The same writes to a memory file and to a file on disk.
    auto script = [](TQFile& f) {
        const test::Bytes big = Pattern(700000);
        for (int i = 0; i < 100000; ++i) // small writes, across many buffers
            f.WriteByte(i * 7);
        f.WriteBytes(big.data(), big.size()); // one larger than the buffer
        f.WriteLongBE(0x01020304);
        f.Seek(10); // back, over what the disk already has
        f.WriteString("patched");
        // The stream holds 800004 bytes here, so the word lands at 800009 and the size becomes
        // 800011.
        f.Seek(f.Size() + 5); // past the end: the gap reads as zeros
        f.WriteWord(0xBEEF);
        f.Seek(99990); // into the middle of the large write
        // Covers 99990 to 100009, across the join between the small writes and the large one.
        f.WriteBytes(big.data(), 20);
    };
    test::TempDir dir;
    TQFile memory(":memory", "w");
    script(memory);
    const std::string path = dir.File("out.bin");
    {
        TQFile disk(path, "w");
        script(disk);
        // Compared before Flush: the size must count bytes that are still in the buffer.
        EXPECT_EQ(disk.Size(), memory.Size());
        EXPECT_TRUE(disk.Flush());
    }
    EXPECT_EQ(test::ReadAll(path), test::Bytes(memory.Data(), memory.Data() + memory.Size()));
}

TEST(TQFile, AFailedDiskWriteIsReported)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full";
    {
        // The test closes the descriptor itself, after f is destroyed, so that a last write by f
        // cannot meet a closed descriptor.
        TQFile f("/dev/full", TWriteTo {full});
        f.WriteString("a few bytes");
        // Cleared so that ENOSPC can only come from Flush.
        errno = 0;
        EXPECT_FALSE(f.Flush());
        EXPECT_EQ(errno, ENOSPC);
    }
    ::close(full);
}

TEST(TQFile, LargeBuffersKeepTheirBytesAsTheyGrow)
{
    // Past a few MiB the buffer moves to blocks of whole huge pages.
    TQFile f(":memory", "w");
    test::Bytes chunk(300000);
    for (int i = 0; i < 20; ++i) {
        for (size_t j = 0; j < chunk.size(); ++j)
            chunk[j] = uint8_t(i * 7 + j);
        f.WriteBytes(chunk.data(), chunk.size());
    }
    f.Seek(f.Size() + 5000000); // a gap across the next growth reads 0
    f.WriteByte(0x42);
    // Reserving more room must keep both the bytes and the size as they are.
    f.Reserve(64 << 20);
    ASSERT_EQ(f.Size(), 6000000 + 5000001);
    for (int i = 0; i < 20; ++i)
        for (size_t j = 0; j < chunk.size(); j += 997)
            ASSERT_EQ(f.Data()[size_t(i) * chunk.size() + j], uint8_t(i * 7 + j)) << i << " " << j;
    for (int64_t k = 6000000; k < 11000000; k += 4999)
        ASSERT_EQ(f.Data()[k], 0) << k;
    EXPECT_EQ(f.Data()[11000000], 0x42);
}

} // namespace
} // namespace pelk
