/*
 * Writes to a temporary file through a POSIX descriptor and renames it over the target at the end.
 * Create comes first, then Write and Seek, then Commit, with Finish before it if wanted. The first
 * failure stays in errno_ and stops later writes and seeks, so a caller can test the result once
 * at the end. Discard removes what was not committed.
 */
#include "tools/pending_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace pelk {

TPendingFile::~TPendingFile() { Discard(); }

TPendingFile::TPendingFile(TPendingFile&& other) noexcept { *this = std::move(other); }

TPendingFile& TPendingFile::operator=(TPendingFile&& other) noexcept
{
    if (this != &other) {
        Discard();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        // The source is left without a descriptor or name, so its destructor cannot remove the
        // file that now belongs here.
        fd_ = std::exchange(other.fd_, -1);
        position_ = other.position_;
        errno_ = other.errno_;
        committed_ = std::exchange(other.committed_, true);
        other.temp_.clear();
    }
    return *this;
}

void TPendingFile::Discard()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}

bool TPendingFile::Create(const std::string& target, std::string& error)
{
    Discard();
    target_ = target;
    committed_ = false;
    position_ = 0;
    errno_ = 0;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For the target "out/a.gif" this gives a name like "out/.a.gif.k3x9q2ab".
        std::string temp = folder + "." + base + ".";
        for (int i = 0; i < 8; ++i)
            temp += kLetters[random() % 36];
        // O_EXCL fails on a name already there instead of opening that file; such a clash is the
        // one error worth another attempt.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = std::strerror(errno);
    return false;
}

bool TPendingFile::Write(const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (count > 0 && errno_ == 0) {
        const ssize_t n = fd_ < 0 ? (errno = EBADF, -1) : ::write(fd_, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write goes round again with the rest; a result of 0 would loop for ever, so it
        // counts as a full disk.
        if (n <= 0) {
            errno_ = n == 0 ? ENOSPC : errno;
            break;
        }
        p += n, count -= size_t(n), position_ += n;
    }
    return errno_ == 0;
}

bool TPendingFile::Seek(int64_t offset)
{
    if (errno_ == 0 && (fd_ < 0 || ::lseek(fd_, off_t(offset), SEEK_SET) < 0))
        errno_ = fd_ < 0 ? EBADF : errno;
    if (errno_ == 0)
        position_ = offset;
    return errno_ == 0;
}

bool TPendingFile::Finish(std::string& error)
{
    if (fd_ >= 0) {
        // On the disk before the rename, so that a crash leaves the old
        // content or the new.
        if (errno_ == 0 && ::fsync(fd_) != 0)
            errno_ = errno;
        if (::close(std::exchange(fd_, -1)) != 0 && errno_ == 0)
            errno_ = errno;
    } else if (temp_.empty() && errno_ == 0) {
        // Nothing was created, or it is already committed. While the temporary name remains, a
        // repeated Finish succeeds, which Commit relies on.
        errno_ = EBADF;
    }
    if (errno_ != 0)
        error = std::strerror(errno_);
    return errno_ == 0;
}

bool TPendingFile::Commit(std::string& error)
{
    if (!Finish(error))
        return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        errno_ = errno;
        error = std::strerror(errno_);
        return false;
    }
    committed_ = true;
    temp_.clear();
    return true;
}

} // namespace pelk
