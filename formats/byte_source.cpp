/*
 * Serves reads at any offset from a memory copy or an open file, told apart by whether fd_ is
 * negative. Small file reads go through one window that moves on demand, so even a read changes
 * the object's state.
 */
#include "formats/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelk {

namespace {

// Small reads (GIF sub-blocks, chunk headers) come from one window of the
// file instead of a system call each.
constexpr size_t kWindow = 65536;

// Reads up to count bytes at pos; short only at the end of the file.
size_t ReadAt(int fd, int64_t pos, uint8_t* out, size_t count)
{
    size_t done = 0;
    // pread may return less than asked or be interrupted, so it is repeated; an error ends the
    // loop just as the end of the file does.
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, count - done, off_t(pos + int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return done;
}

} // namespace

TByteSource::~TByteSource() { Close(); }

void TByteSource::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    bytes_.clear();
    windowAt_ = 0;
}

bool TByteSource::OpenFile(const std::string& name)
{
    Close();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = st.st_size;
    return true;
}

void TByteSource::SetBytes(std::span<const uint8_t> bytes)
{
    // Drops an open file first: with fd_ at -1, Read takes bytes_ as the whole content.
    Close();
    bytes_.assign(bytes.begin(), bytes.end());
    size_ = int64_t(bytes_.size());
}

size_t TByteSource::Read(int64_t pos, uint8_t* out, size_t count)
{
    if (pos < 0 || pos >= size_)
        return 0;
    count = size_t(std::min<int64_t>(int64_t(count), size_ - pos));
    if (fd_ < 0) {
        std::memcpy(out, bytes_.data() + pos, count);
        return count;
    }
    // Large reads go straight to the caller and leave the window as it is.
    if (count >= kWindow)
        return ReadAt(fd_, pos, out, count);
    const int64_t windowEnd = windowAt_ + int64_t(bytes_.size());
    // A request not wholly inside the window moves it to start at pos: with bytes 0 to 65535 held,
    // 8 bytes at 65530 reload from 65530.
    if (pos < windowAt_ || pos + int64_t(count) > windowEnd) {
        bytes_.resize(kWindow);
        // Trimmed to what was read, so the window's end stays true near the end of the file.
        bytes_.resize(ReadAt(fd_, pos, bytes_.data(), kWindow));
        windowAt_ = pos;
    }
    // Fewer than count if the file has shrunk since it was opened.
    const size_t n = size_t(std::min<int64_t>(int64_t(count), windowAt_ + int64_t(bytes_.size()) - pos));
    std::memcpy(out, bytes_.data() + (pos - windowAt_), n);
    return n;
}

} // namespace pelk
