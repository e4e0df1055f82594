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

bool WriteAll(int fd, std::initializer_list<TBytes> parts)
{
    for (TBytes bytes : parts)
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = ENOSPC;
                return false;
            }
            done += size_t(n);
        }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::initializer_list<TBytes> parts, std::string& error)
{
    std::string target;
    if (!FollowLinks(path, target)) {
        error = std::strerror(ELOOP);
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a folder";
        return false;
    }
    // A device, a pipe or a socket would be replaced by a file, not written.
    if (exists && !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp;
    const int fd = CreateTemp(folder, base, exists ? 0600 : 0666, temp);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (exists) {
        // The owner first, as a change of owner clears the set-id bits: all
        // of it as root, else the group where we belong to it, else the
        // file becomes the saver's.
        [[maybe_unused]] const bool kept =
            ::fchown(fd, st.st_uid, st.st_gid) == 0 || ::fchown(fd, uid_t(-1), st.st_gid) == 0;
        ::fchmod(fd, st.st_mode & 07777);
    }
    // On the disk before the rename, so that a crash leaves the old content
    // or the new, never an empty file.
    bool ok = WriteAll(fd, parts) && ::fsync(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && ok)
        ok = false, why = errno;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0)
        ok = false, why = errno;
    if (!ok) {
        error = std::strerror(why);
        ::unlink(temp.c_str());
    }
    return ok;
}

} // namespace pelk
