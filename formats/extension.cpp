/*
 * Cuts paths at their last slash and dot and folds ASCII case, so that extensions compare equal
 * however they are spelled. FormatWord builds on ExtensionKey, which builds on BaseName, and
 * TWordSet stores its words through the same UpperCase that Has applies to a query.
 */
#include "formats/extension.h"

#include <algorithm>

namespace pelk {

std::string UpperCase(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

std::string LowerCase(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/pic" with ".png" becomes
    // "a.b/pic.png".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + extension;
}

std::string ExtensionKey(const std::string& path)
{
    const std::string name = BaseName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot));
}

std::string FormatWord(const std::string& path)
{
    const std::string key = ExtensionKey(path);
    return key.empty() ? key : UpperCase(key.substr(1, 99));
}

std::vector<std::string> SplitWords(std::string_view words)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < words.size();) {
        // After the last space find gives npos, which min turns into the list's end. A doubled
        // space gives end == i and adds no word.
        const size_t end = std::min(words.find(' ', i), words.size());
        if (end > i)
            out.emplace_back(words.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

TWordSet::TWordSet(std::string_view words)
{
    for (std::string& w : SplitWords(words))
        words_.insert(UpperCase(std::move(w)));
}

} // namespace pelk
