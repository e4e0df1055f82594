// The two spellings of a file's extension: the key ".jpeg" and the format
// word "JPEG" that both dispatchers are keyed by.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pelk {

// The extension with its dot in lower case; empty without one. The dot must
// follow the last path separator.
std::string ExtensionKey(const std::string& path);
// The extension without its dot in upper case, at most 99 characters.
std::string FormatWord(const std::string& path);
// The file name without its folder.
std::string BaseName(const std::string& path);
// The path with its extension (from the last dot of the file name on) replaced
// by extension, which brings its own dot; a name without one gains it.
std::string ReplaceExtension(const std::string& path, const std::string& extension);
std::string UpperCase(std::string s);
std::string LowerCase(std::string s);

// The words of a space-separated list, in order.
std::vector<std::string> SplitWords(std::string_view words);

// A list of words given as one space-separated string, split once and
// looked up by upper case: the extension lists of the fallbacks and tools.
class TWordSet {
public:
    explicit TWordSet(std::string_view words);
    bool Has(const std::string& word) const { return words_.count(UpperCase(word)) != 0; }

private:
    std::unordered_set<std::string> words_;
};

} // namespace pelk
