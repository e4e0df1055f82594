/*
 * Opens a sidecar file by swapping the extension on the picture's path and trying two spellings in
 * turn; a file that is too large or fails to open is passed over.
 */
#include "formats/companion.h"

#include "formats/extension.h"
#include "formats/read_dispatcher.h"

namespace pelk {

std::unique_ptr<TQFile> OpenCompanion(const std::string& picture, std::string_view extension)
{
    // Stopping at a slash too keeps a folder's dot out of it: "a.b/pic" is its own stem.
    const size_t dot = picture.find_last_of("./");
    const std::string stem = dot != std::string::npos && picture[dot] == '.' ? picture.substr(0, dot) : picture;
    const std::string given(extension);
    for (const std::string& ext : {given, UpperCase(given) == given ? LowerCase(given) : UpperCase(given)}) {
        const std::string name = stem + ext;
        if (!FileExistsPlain(name) || FileSize64(name) > kMaxReadFileSize)
            continue;
        try {
            return std::make_unique<TQFile>(name, "r");
        } catch (const EFOpenError&) {
        }
    }
    return nullptr;
}

} // namespace pelk
