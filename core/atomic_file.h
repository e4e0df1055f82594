// Writing a whole file so that readers see either the old content or the
// new, never a part: the bytes go to a fresh temporary file in the same
// folder, which is renamed over the target only when complete.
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
