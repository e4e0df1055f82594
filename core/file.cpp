/*
 * Serves reads from one block of memory and sends writes either into such a block or through a
 * write buffer to a descriptor. The constructor settles which: disk_ of 0 or more means writing to
 * disk, and data_ then stays null. In memory, view_ tells whether data_ is borrowed from the
 * caller or the mapping, or owned and freed here; Reserve turns a view into a private copy before
 * its first write. Reads and writes share pos_, which may lie past the end. Disk errors are not
 * raised by the write methods but kept in diskFailed_, so a writer must call Flush before
 * destruction to learn of them.
 */
#include "core/file.h"

#include "core/file_map.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelk {

namespace {

// Big enough that a write call moves a lot, small enough to stay in the cache.
constexpr int64_t kWriteBuffer = int64_t(256) << 10;
// Must stay a power of two, as AdviseHugePages builds its address mask from it.
constexpr int64_t kHugePage = int64_t(2) << 20;
constexpr int64_t kLargeBuffer = 2 * kHugePage;

} // namespace

TQFile::TQFile(const std::string& name, const std::string& mode, int64_t maxSize) : name_(name)
{
    // The mode is not looked at here, and no memory is taken until the first write or Reserve.
    if (name == ":memory")
        return;
    if (mode == "r") {
        int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw EFOpenError("cannot open file " + name + ": " + std::strerror(errno));
        struct stat st {};
        // Pipes, devices and directories are refused because st_size describes the content of
        // regular files only.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw EFOpenError("cannot open file " + name);
        }
        const std::string tooLarge = "file " + name + " is larger than " + std::to_string(maxSize) + " bytes";
        if (st.st_size > maxSize) {
            ::close(fd);
            throw EFOpenError(tooLarge);
        }
        if (st.st_size >= kMapFileFrom) {
            map_ = std::make_unique<TFileMap>(fd, int64_t(st.st_size));
            // Null data means that the mapping did not succeed; the file is then copied like a
            // small one.
            if (map_->Data()) {
                ::close(fd);
                // Casting const away is harmless while view_ is set, since writers go through
                // Reserve, which replaces data_ first.
                data_ = const_cast<uint8_t*>(map_->Data());
                size_ = capacity_ = st.st_size;
                view_ = true;
                return;
            }
            map_.reset();
        }
        try {
            // One byte more, so that the read meeting the end does not
            // have to grow the buffer.
            Reserve(st.st_size + 1);
            // The size may change while we read: take what is there, up to
            // the limit.
            while (true) {
                // Reached only when the file has grown since fstat, as the first Reserve left a
                // spare byte.
                if (size_ == capacity_)
                    Reserve(capacity_ + 65536);
                ssize_t n = ::read(fd, data_ + size_, size_t(capacity_ - size_));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                size_ += n;
                if (size_ > maxSize)
                    throw EFOpenError(tooLarge);
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        return;
    }
    if (mode == "w") {
        disk_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (disk_ < 0)
            throw EFOpenError("cannot create file " + name + ": " + std::strerror(errno));
        ownsDisk_ = true;
        buffer_ = std::make_unique<uint8_t[]>(size_t(kWriteBuffer));
        return;
    }
    throw EFOpenError("invalid file mode " + mode);
}

// capacity_ may be set from size_ because members initialise in the order of their declaration,
// and size_ comes first.
TQFile::TQFile(std::span<const uint8_t> bytes)
    : name_(":memory"), data_(const_cast<uint8_t*>(bytes.data())), size_(int64_t(bytes.size())),
      capacity_(size_), view_(true)
{
}

// ownsDisk_ stays false, so the destructor leaves the descriptor open. Writing uses pwrite with
// explicit offsets, so the target must be seekable and its own file position plays no part.
TQFile::TQFile(const std::string& name, TWriteTo target)
    : name_(name), disk_(target.Descriptor), buffer_(std::make_unique<uint8_t[]>(size_t(kWriteBuffer)))
{
}

// The result of this Flush is dropped, as a destructor has no way to report it. A view is not
// freed: its bytes belong to the caller or to map_, which releases them itself.
TQFile::~TQFile()
{
    if (OnDisk()) {
        Flush();
        if (ownsDisk_)
            ::close(disk_);
    }
    if (!view_)
        std::free(data_);
}

// On disk the buffer is flushed before the cut, so that old bytes cannot land in the emptied file
// later. In memory the block is kept for reuse. An earlier disk failure stays recorded.
void TQFile::Clear()
{
    size_ = pos_ = 0;
    if (OnDisk()) {
        Flush();
        bufferAt_ = 0;
        if (::ftruncate(disk_, 0) != 0)
            diskFailed_ = true, diskError_ = errno;
    }
}

// pwrite may take fewer bytes than asked, so the loop goes on with the rest. Once a failure is
// recorded, further calls write nothing.
void TQFile::WriteAt(int64_t at, const uint8_t* bytes, size_t count)
{
    while (count > 0 && !diskFailed_) {
        const ssize_t n = ::pwrite(disk_, bytes, count, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            diskFailed_ = true;
            // A result of 0 sets no errno, so a full disk is reported in its place.
            diskError_ = n == 0 ? ENOSPC : errno;
            return;
        }
        bytes += n, at += n, count -= size_t(n);
    }
}

bool TQFile::Flush()
{
    if (!OnDisk())
        return true;
    if (buffered_ > 0)
        WriteAt(bufferAt_, buffer_.get(), size_t(buffered_));
    // Moves on even after a failure, so that bufferAt_ keeps matching pos_ for the next append.
    bufferAt_ += buffered_;
    buffered_ = 0;
    // Other calls may have changed errno since the write failed, so the saved reason is put back.
    if (diskFailed_)
        errno = diskError_;
    return !diskFailed_;
}

void TQFile::DropBefore(int64_t offset)
{
    if (map_)
        map_->DropBefore(offset);
}

void TQFile::Reserve(int64_t bytes)
{
    if (OnDisk())
        return;
    if (view_) { // first write to a view: take a private copy
        // Taken with malloc because later growth uses realloc and the destructor uses free. The
        // minimum of 256 gives an empty view room as well.
        auto* own = static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(size_, 256))));
        if (!own)
            throw std::bad_alloc();
        if (size_)
            std::memcpy(own, data_, size_t(size_));
        data_ = own;
        capacity_ = std::max<int64_t>(size_, 256);
        view_ = false;
        // Only now may the mapping go: until the copy above, data_ pointed into it.
        map_.reset();
    }
    if (bytes <= capacity_)
        return;
    // Doubles the capacity up to 1 GiB and then adds 1 GiB at a time, so 3 GiB grows to 4 and not
    // to 6, unless more is asked for. Doubling keeps the copying for many small writes low.
    int64_t cap = std::max<int64_t>(bytes, std::min<int64_t>(capacity_ * 2, capacity_ + (int64_t(1) << 30)));
    cap = std::max<int64_t>(cap, 256);
    uint8_t* p;
    if (cap < kLargeBuffer) {
        // The result goes into p first: on failure realloc leaves the old block alive, and data_
        // must still own it.
        p = static_cast<uint8_t*>(std::realloc(data_, size_t(cap)));
    } else {
        // Large buffers sit on whole huge pages and move by copying: moving
        // huge pages to another address would split them.
        cap = (cap + kHugePage - 1) / kHugePage * kHugePage;
        // The size was rounded up to whole huge pages, 5 MiB to 6 for example, which also meets
        // the rule that aligned_alloc wants a multiple of the alignment.
        p = static_cast<uint8_t*>(std::aligned_alloc(kHugePage, size_t(cap)));
        if (p) {
            // Has to precede the copy, whose first touch decides what kind of page backs the
            // memory.
            AdviseHugePages(p, size_t(cap));
            if (size_)
                std::memcpy(p, data_, size_t(size_));
            std::free(data_);
        }
    }
    if (!p)
        throw std::bad_alloc();
    data_ = p;
    capacity_ = cap;
}

// The position moves by the full count even past the end, so later fields keep their offsets. With
// 10 bytes and position 8, reading 4 copies 2, zeroes 2, leaves position 12 and returns 2.
int64_t TQFile::ReadInto(uint8_t* out, int64_t count)
{
    int64_t have = 0;
    if (data_ && pos_ < size_)
        have = std::min(count, size_ - pos_);
    if (have > 0)
        std::memcpy(out, data_ + pos_, size_t(have));
    if (have < count)
        std::memset(out + have, 0, size_t(count - have));
    pos_ += count;
    return have;
}

uint16_t TQFile::ReadWord()
{
    uint8_t b[2];
    ReadInto(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t TQFile::Read24()
{
    uint8_t b[3];
    ReadInto(b, 3);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
}

int32_t TQFile::ReadLong()
{
    uint8_t b[4];
    ReadInto(b, 4);
    // The bytes are widened to unsigned first, as a byte shifted by 24 as an int could run into
    // the sign bit.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

uint16_t TQFile::ReadWordBE()
{
    uint8_t b[2];
    ReadInto(b, 2);
    return uint16_t(b[0] << 8 | b[1]);
}

int32_t TQFile::ReadLongBE()
{
    uint8_t b[4];
    ReadInto(b, 4);
    return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}

float TQFile::ReadSingle() { return std::bit_cast<float>(uint32_t(ReadLong())); }
float TQFile::ReadSingleBE() { return std::bit_cast<float>(uint32_t(ReadLongBE())); }

// Takes seven bits per byte, highest group first, while the top bit is set: 0x81 0x00 gives 1 *
// 128 + 0 = 128. Four bytes are the limit, so the result fits in 28 bits; past the end a 0 byte
// stops it.
uint32_t TQFile::ReadVarLen()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = ReadByte();
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return value;
}

std::string TQFile::ReadString(int64_t count)
{
    // A count of 0 or less is relative to the size of the file, not to what remains: 0 asks for
    // size_ bytes, -2 for two fewer.
    if (count < 1)
        count = size_ + count;
    if (count <= 0)
        return {};
    int64_t have = data_ && pos_ < size_ ? std::min(count, size_ - pos_) : 0;
    std::string s(reinterpret_cast<const char*>(data_ ? data_ + std::min(pos_, size_) : nullptr), size_t(have));
    pos_ += count;
    return s;
}

void TQFile::ReadBytes(int64_t count, ByteArr& arr)
{
    count = std::max<int64_t>(count, 0);
    // A count the file cannot back, taken from a header, is refused before
    // it is allocated.
    if (count - Remaining() > kMaxZeroTail)
        throw EReadError();
    arr.assign(size_t(count), 0);
    ReadInto(arr.data(), count);
}

// Unlike ReadInto it leaves missing bytes in buf untouched and moves the position only by what it
// copied. True means at least one byte came. The offset applies to buf, not to the file.
bool TQFile::ReadBuffer(uint8_t* buf, int64_t count, int64_t offset)
{
    int64_t have = data_ && pos_ < size_ ? std::min(count, size_ - pos_) : 0;
    if (have > 0)
        std::memcpy(buf + offset, data_ + pos_, size_t(have));
    pos_ += std::max<int64_t>(have, 0);
    return have > 0;
}

// Ends a piece at any single separator and consumes it, so ReadLine on "a\r\nb" returns "a", an
// empty string and "b". The end of the file also gives an empty string; Eof tells the two apart.
std::string TQFile::ReadSeparated(int chunk, const char* seps, int nseps)
{
    if (chunk < 1)
        chunk = 1;
    while (true) {
        if (pos_ >= size_ || !data_)
            return {};
        const int64_t end = std::min<int64_t>(pos_ + chunk, size_);
        for (int64_t i = pos_; i < end; ++i)
            if (std::memchr(seps, data_[i], size_t(nseps))) {
                std::string s(reinterpret_cast<const char*>(data_ + pos_), size_t(i - pos_));
                pos_ = i + 1;
                return s;
            }
        if (end == size_) {
            std::string s(reinterpret_cast<const char*>(data_ + pos_), size_t(end - pos_));
            pos_ = end;
            return s;
        }
        pos_ = end; // a line longer than the chunk loses this piece
    }
}

std::string TQFile::ReadLine(int maxLen) { return ReadSeparated(maxLen, "\r\n", 2); }
std::string TQFile::ReadToken(int maxLen) { return ReadSeparated(maxLen, "\r\n ", 3); }
std::string TQFile::ReadUntil(const std::string& delimiter)
{
    // Just the first character counts, and an empty delimiter means a zero byte.
    char d = delimiter.empty() ? '\0' : delimiter[0];
    return ReadSeparated(4096, &d, 1);
}

// Bytes that continue the buffer join it; a seek elsewhere writes it first
// and starts it anew. Large writes go straight to the disk.
void TQFile::WriteToDisk(const void* bytes, size_t count)
{
    if (pos_ != bufferAt_ + buffered_ || buffered_ + int64_t(count) > kWriteBuffer) {
        Flush();
        bufferAt_ = pos_;
    }
    // The buffer is empty on this path: with anything in it, the sum would have passed
    // kWriteBuffer and been flushed above. The direct write therefore cannot overtake older bytes.
    if (int64_t(count) >= kWriteBuffer)
        WriteAt(pos_, static_cast<const uint8_t*>(bytes), count);
    else
        std::memcpy(buffer_.get() + buffered_, bytes, count), buffered_ += int64_t(count);
    // True after a direct write; placing the empty buffer right behind it lets the next append
    // join without a flush.
    if (buffered_ == 0)
        bufferAt_ = pos_ + int64_t(count);
    pos_ += int64_t(count);
    size_ = std::max(size_, pos_);
}

void TQFile::WriteBytes(const void* bytes, size_t count)
{
    if (count == 0)
        return;
    if (OnDisk()) {
        WriteToDisk(bytes, count);
        return;
    }
    const int64_t end = pos_ + int64_t(count);
    // A view needs its own test, because overwriting bytes inside it fits the capacity yet must
    // not touch borrowed memory. The source bytes must not lie in this file's own block, which
    // Reserve may free.
    if (view_ || end > capacity_)
        Reserve(end);
    if (pos_ > size_) // the gap after a seek beyond the end reads as zeros
        std::memset(data_ + size_, 0, size_t(pos_ - size_));
    std::memcpy(data_ + pos_, bytes, count);
    pos_ = end;
    size_ = std::max(size_, end);
}

void TQFile::WriteByte(int b)
{
    if (OnDisk()) {
        if (pos_ == bufferAt_ + buffered_ && buffered_ < kWriteBuffer) { // the common append
            buffer_[size_t(buffered_++)] = uint8_t(b);
            size_ = std::max(size_, ++pos_);
            return;
        }
    } else if (!view_ && pos_ == size_ && pos_ < capacity_) {
        data_[pos_++] = uint8_t(b);
        size_ = pos_;
        return;
    }
    // Whatever the short paths cannot take, such as a full buffer, a view, or a position away from
    // the end, goes the general way.
    uint8_t v = uint8_t(b);
    WriteBytes(&v, 1);
}

void TQFile::WriteWord(int w)
{
    uint8_t b[2] = {uint8_t(w), uint8_t(w >> 8)};
    WriteBytes(b, 2);
}

// The low 32 bits are written, so the wide parameter takes signed and unsigned values alike: -1
// and 4294967295 both give four 0xFF bytes.
void TQFile::WriteLong(int64_t l)
{
    uint8_t b[4] = {uint8_t(l), uint8_t(l >> 8), uint8_t(l >> 16), uint8_t(l >> 24)};
    WriteBytes(b, 4);
}

void TQFile::WriteWordBE(int w)
{
    uint8_t b[2] = {uint8_t(w >> 8), uint8_t(w)};
    WriteBytes(b, 2);
}

void TQFile::WriteLongBE(int64_t l)
{
    uint8_t b[4] = {uint8_t(l >> 24), uint8_t(l >> 16), uint8_t(l >> 8), uint8_t(l)};
    WriteBytes(b, 4);
}

void TQFile::WriteString(const std::string& s) { WriteBytes(s.data(), s.size()); }

// A pos of 0 does not seek to the start. The source must be held in memory, as its bytes are taken
// straight from data_.
void TQFile::CopyFrom(TQFile& src, int64_t count, int64_t pos)
{
    if (pos > 0)
        Seek(pos);
    if (count <= 0)
        return;
    if (src.Remaining() < count)
        throw EReadError();
    WriteBytes(src.data_ + src.pos_, size_t(count));
    src.pos_ += count;
    // Covers failures met so far; bytes still in the buffer can fail later, at Flush.
    if (diskFailed_)
        throw EWriteError();
}

void Replicate(TQFile& dst, TQFile& src, int64_t count, int64_t times)
{
    if (count <= 0)
        return;
    ByteArr shortGroup;
    const uint8_t* group = src.Peek(count);
    if (group) {
        src.Skip(count);
    } else { // past the end: what is there, then zeros
        src.ReadBytes(count, shortGroup);
        group = shortGroup.data();
    }
    // The group may point into the block of src, so dst must be another file: growing would free
    // that block during the loop.
    for (int64_t t = 0; t < times; ++t)
        dst.WriteBytes(group, size_t(count));
}

void AdviseHugePages(void* block, size_t bytes)
{
    constexpr uintptr_t kPage = uintptr_t(kHugePage);
    // The start rounds up and the end down, so that only whole huge pages are advised: a 6 MiB
    // block at 3 MiB gives 4 to 8 MiB. A block without a whole one is left alone.
    const uintptr_t from = (uintptr_t(block) + kPage - 1) & ~(kPage - 1);
    const uintptr_t to = (uintptr_t(block) + bytes) & ~(kPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

const uint8_t* BytesAt(const TQFile& f, int64_t offset, int64_t count, std::vector<uint8_t>& scratch)
{
    const uint8_t* data = f.Data();
    const int64_t size = data ? f.Size() : 0;
    // Compares with size - offset because offset + count could overflow for values taken from a
    // file.
    if (offset >= 0 && count >= 0 && offset <= size && count <= size - offset)
        return data + offset;
    scratch.assign(size_t(std::max<int64_t>(count, 0)), 0);
    if (offset < size && offset + count > 0) {
        const int64_t from = std::max<int64_t>(offset, 0);
        const int64_t to = std::min(size, offset + count);
        // An offset before the start shifts the copy: with offset -2 and count 4, scratch holds
        // two zeros and then bytes 0 and 1.
        std::memcpy(scratch.data() + (from - offset), data + from, size_t(to - from));
    }
    return scratch.data();
}

} // namespace pelk
