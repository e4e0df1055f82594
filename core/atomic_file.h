// Writing a whole file so that readers see either the old content or the
// new, never a part: the bytes go to a fresh temporary file in the target's
// folder, which is flushed to the disk and renamed over the target only
// when complete. A link is followed and the file it points to is written
// (created, when the link points to nothing); a folder, device, pipe or
// socket is refused. A file replaced keeps its mode, and its owner where
// the saver may give it; a new file gets the mode the umask leaves of 0666.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace pelk {

using TBytes = std::span<const uint8_t>;

// Writes the parts one after another. On failure returns false with the
// reason in error; the target is untouched.
bool WriteFileAtomically(const std::string& path, std::initializer_list<TBytes> parts, std::string& error);
inline bool WriteFileAtomically(const std::string& path, TBytes bytes, std::string& error)
{
    return WriteFileAtomically(path, {bytes}, error);
}

} // namespace pelk
