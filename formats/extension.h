// The two spellings of a file's extension: the key ".jpeg" and the format
// word "JPEG" that both dispatchers are keyed by.
#pragma once

#include <string>

namespace pelk {

// The extension with its dot in lower case; empty without one. The dot must
// follow the last path separator.
std::string ExtensionKey(const std::string& path);
// The extension without its dot in upper case, at most 99 characters.
std::string FormatWord(const std::string& path);
// The file name without its folder.
std::string BaseName(const std::string& path);
std::string UpperCase(std::string s);
std::string LowerCase(std::string s);

} // namespace pelk
