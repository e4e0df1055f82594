// Bytes read at any offset from memory or from a file kept open: an
// animation decodes one frame at a time and holds only what that frame
// needs, however long the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pelk {

class TByteSource {
public:
    TByteSource() = default;
    TByteSource(const TByteSource&) = delete;
    TByteSource& operator=(const TByteSource&) = delete;
    ~TByteSource();

    // A regular file; false when it cannot be opened. Its size is taken now.
    bool OpenFile(const std::string& name);
    // A copy of bytes.
    void SetBytes(std::span<const uint8_t> bytes);

    int64_t Size() const { return size_; }
    // Copies up to count bytes from pos and returns how many there were.
    size_t Read(int64_t pos, uint8_t* out, size_t count);
    // Exactly count bytes from pos, or false.
    bool ReadExact(int64_t pos, uint8_t* out, size_t count) { return Read(pos, out, count) == count; }

private:
    void Close();

    int fd_ = -1;
    int64_t size_ = 0;
    std::vector<uint8_t> bytes_; // the whole content from memory, or a window of the file
    int64_t windowAt_ = 0;       // file offset of bytes_
};

} // namespace pelk
