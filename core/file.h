// TQFile: the one file abstraction of all format code. A file opened for
// reading is held whole in memory: a large one mapped from the system's
// file cache (core/file_map.h), a small one copied. ":memory" is a growable
// buffer; "w" and a TWriteTo target write through a buffer to the disk.
// Reads past the end transfer nothing and the missing bytes read as 0, so a
// truncated file can never be read outside its buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

namespace pelk {

struct EFOpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct EReadError : std::runtime_error {
    EReadError() : std::runtime_error("stream read error") {}
};
struct EWriteError : std::runtime_error {
    EWriteError() : std::runtime_error("stream write error") {}
};

using ByteArr = std::vector<uint8_t>;

// The largest file that mode "r" reads whole unless its caller allows more:
// the read dispatcher's limit. Paths that read pictures larger than that
// pass MaxPictureFileSize (core/picture_size.h).
constexpr int64_t kMaxReadSize = 47185920;

// The most zero bytes past the end that ReadBytes supplies: as much as a
// header alone may make a reader fill (kFreePixels, core/picture_size.h).
constexpr int64_t kMaxZeroTail = int64_t(64) << 20;

class TFileMap;

// From this size on a file opened for reading is mapped instead of copied.
constexpr int64_t kMapFileFrom = int64_t(256) << 10;

// A descriptor open for writing that a TQFile writes to without owning it.
struct TWriteTo {
    int Descriptor;
};

class TQFile {
public:
    // name ":memory" (any mode) or a path with mode "r" or "w". Mode "r"
    // raises EFOpenError for a file of more than maxSize bytes, checked
    // before anything is read, and for one that grows past it while read.
    TQFile(const std::string& name, const std::string& mode, int64_t maxSize = kMaxReadSize);
    // An in-memory file over bytes the caller keeps alive; they are copied
    // only if the file is written to.
    explicit TQFile(std::span<const uint8_t> bytes);
    // Writes to the descriptor from its position 0 on; Flush reports
    // whether every byte arrived.
    TQFile(const std::string& name, TWriteTo target);
    TQFile(const TQFile&) = delete;
    TQFile& operator=(const TQFile&) = delete;
    ~TQFile();

    const std::string& Name() const { return name_; }
    void Clear();

    int64_t Size() const { return size_; }
    int64_t Position() const { return pos_; }
    void Seek(int64_t pos) { pos_ = pos < 0 ? 0 : pos; }
    bool Eof() const { return pos_ >= size_; }
    int64_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    uint8_t ReadByte() { return pos_ < size_ && data_ ? data_[pos_++] : (pos_++, 0); }
    uint16_t ReadWord();
    uint32_t Read24();
    int32_t ReadLong();
    uint16_t ReadWordBE();
    int32_t ReadLongBE();
    float ReadSingle();
    float ReadSingleBE();
    uint32_t ReadVarLen();

    std::string ReadString(int64_t count);
    // arr holds count bytes afterwards, those past the end 0; a count more
    // than kMaxZeroTail beyond the end raises EReadError unallocated.
    void ReadBytes(int64_t count, ByteArr& arr);
    bool ReadBuffer(uint8_t* buf, int64_t count, int64_t offset = 0);
    std::string ReadLine(int maxLen = 4096);
    std::string ReadToken(int maxLen = 4096);
    std::string ReadUntil(const std::string& delimiter);

    void WriteByte(int b);
    void WriteWord(int w);
    void WriteLong(int64_t l);
    void WriteWordBE(int w);
    void WriteLongBE(int64_t l);
    void WriteString(const std::string& s);
    void WriteBytes(const void* bytes, size_t count);

    // Copies exactly count bytes from src's position to this file's position
    // (after seeking to pos when pos > 0); raises EReadError when src holds
    // fewer, EWriteError when the target cannot take them.
    void CopyFrom(TQFile& src, int64_t count, int64_t pos = -1);

    // Writes what the buffer of a file on disk holds; false when any write
    // to the disk has failed (the reason is in errno).
    bool Flush();

    // The in-memory content (null for a file written to disk).
    const uint8_t* Data() const { return data_; }
    // Pointer to count bytes at the position, or null when fewer are there.
    const uint8_t* Peek(int64_t count) const
    {
        return data_ && count >= 0 && pos_ <= size_ && count <= size_ - pos_ ? data_ + pos_ : nullptr;
    }
    void Skip(int64_t count) { Seek(pos_ + count); }
    // A reader that has passed offset for good says so: a mapped file gives
    // the memory of the bytes before it back. Reading them again stays
    // right, only slower.
    void DropBefore(int64_t offset);
    // Room for bytes in memory, so that writing up to them does not grow
    // the buffer; room never written costs no memory. Nothing to do for a
    // file written to disk.
    void Reserve(int64_t bytes);

private:
    int64_t ReadInto(uint8_t* out, int64_t count); // zero-fills what is missing
    std::string ReadSeparated(int chunk, const char* seps, int nseps);
    void WriteToDisk(const void* bytes, size_t count);
    void WriteAt(int64_t at, const uint8_t* bytes, size_t count);
    bool OnDisk() const { return disk_ >= 0; }

    std::string name_;
    uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
    int64_t pos_ = 0;
    bool view_ = false;
    std::unique_ptr<TFileMap> map_;
    // Writing to the disk: bytes wait in the buffer for one write call.
    int disk_ = -1;
    bool ownsDisk_ = false;
    bool diskFailed_ = false;
    int diskError_ = 0;
    std::unique_ptr<uint8_t[]> buffer_;
    int64_t bufferAt_ = 0; // the file offset of the buffer's first byte
    int64_t buffered_ = 0;
};

// Asks the system to back the whole 2 MiB pages inside a large block with
// huge pages: each then faults in once instead of 512 times. For blocks of
// the heap that nothing has touched yet.
void AdviseHugePages(void* block, size_t bytes);

// The count bytes of f's content from offset: a pointer into the content
// when they are all there, else a copy in scratch with the missing bytes 0,
// as reads past the end give. Row decoders check their bounds once a row.
const uint8_t* BytesAt(const TQFile& f, int64_t offset, int64_t count, std::vector<uint8_t>& scratch);

// Reads the next count bytes of src once and writes them times times to dst;
// times of 0 or less still consumes them. Never raises on short input.
void Replicate(TQFile& dst, TQFile& src, int64_t count, int64_t times);

} // namespace pelk
