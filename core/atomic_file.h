// Writing a whole file so that readers see either the old content or the
// new, never a part: the bytes go to a fresh temporary file in the target's
// folder, which is flushed to the disk and renamed over the target only
// when complete. A link is followed and the file it points to is written
// (created, when the link points to nothing); a folder, device, pipe or
// socket is refused. A file replaced keeps its mode, and its owner where
// the saver may give it; a new file gets the mode the umask leaves of 0666.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "core/file.h"

namespace pelk {

using TBytes = std::span<const uint8_t>;

// The same, for bytes written as they are made: Open creates the temporary
// file and its descriptor takes the bytes; Commit flushes them to the disk
// and renames the file over the target. Without a Commit (or when it fails)
// the temporary file is removed and the target stays as it was.
class TAtomicFile {
public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();

    // False with the reason in error when no temporary file can be made.
    bool Open(const std::string& path, std::string& error);
    int Descriptor() const { return fd_; }
    bool Commit(std::string& error);

private:
    std::string target_, temp_;
    int fd_ = -1;
};

// Writes the parts one after another. On failure returns false with the
// reason in error; the target is untouched.
bool WriteFileAtomically(const std::string& path, std::initializer_list<TBytes> parts, std::string& error);
inline bool WriteFileAtomically(const std::string& path, TBytes bytes, std::string& error)
{
    return WriteFileAtomically(path, {bytes}, error);
}
// The bytes write puts into out as it makes them; write returns false with
// its reason in error when it cannot make the file.
bool WriteFileAtomically(const std::string& path, const std::function<bool(TQFile& out, std::string& error)>& write,
                         std::string& error);

} // namespace pelk
