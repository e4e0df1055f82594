#include "core/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pelk {

namespace {

// The file a path names once its links are followed; a link to nothing
// names the file it would point to. False on a loop.
bool FollowLinks(std::string path, std::string& target)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::string link(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || size_t(n) >= link.size())
            return false;
        link.resize(size_t(n));
        const size_t slash = path.rfind('/');
        path = link.starts_with('/') || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    return false;
}

// A new file in folder named after base, created with mode, which the
// umask narrows as for any new file; -1 when none can be made.
int CreateTemp(const std::string& folder, const std::string& base, mode_t mode, std::string& temp)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + base + ".";
        for (int i = 0; i < 8; ++i)
            temp += kLetters[random() % 36];
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool TAtomicFile::Open(const std::string& path, std::string& error)
{
    if (!FollowLinks(path, target_)) {
        error = std::strerror(ELOOP);
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return false;
    }
    // A device, a pipe or a socket would be replaced by a file, not written.
    if (exists && !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    const size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    fd_ = CreateTemp(folder, base, exists ? 0600 : 0666, temp_);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (exists) {
        // The owner first, as a change of owner clears the set-id bits: all
        // of it as root, else the group where we belong to it, else the
        // file becomes the saver's.
        [[maybe_unused]] const bool kept =
            ::fchown(fd_, st.st_uid, st.st_gid) == 0 || ::fchown(fd_, uid_t(-1), st.st_gid) == 0;
        ::fchmod(fd_, st.st_mode & 07777);
    }
    return true;
}

bool TAtomicFile::Commit(std::string& error)
{
    if (fd_ < 0) {
        error = std::strerror(EBADF);
        return false;
    }
    // On the disk before the rename, so that a crash leaves the old content
    // or the new, never an empty file.
    bool ok = ::fsync(fd_) == 0;
    int why = errno;
    if (::close(fd_) != 0 && ok)
        ok = false, why = errno;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = false, why = errno;
    if (!ok) {
        error = std::strerror(why);
        ::unlink(temp_.c_str());
    }
    temp_.clear();
    return ok;
}

TAtomicFile::~TAtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool WriteFileAtomically(const std::string& path, std::initializer_list<TBytes> parts, std::string& error)
{
    TAtomicFile file;
    if (!file.Open(path, error))
        return false;
    for (TBytes bytes : parts)
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(file.Descriptor(), bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = std::strerror(n == 0 ? ENOSPC : errno);
                return false;
            }
            done += size_t(n);
        }
    return file.Commit(error);
}

bool WriteFileAtomically(const std::string& path, const std::function<bool(TQFile& out, std::string& error)>& write,
                         std::string& error)
{
    TAtomicFile file;
    if (!file.Open(path, error))
        return false;
    TQFile out(path, TWriteTo {file.Descriptor()});
    if (!write(out, error))
        return false;
    if (!out.Flush()) {
        error = std::strerror(errno);
        return false;
    }
    return file.Commit(error);
}

} // namespace pelk
