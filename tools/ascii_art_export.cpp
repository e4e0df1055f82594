/*
 * Renders a picture as text and writes it in one atomic step under the chosen name with a ".txt"
 * extension; a failure is reported with the file's base name and the writer's reason.
 */
#include "tools/ascii_art_export.h"

#include "core/atomic_file.h"
#include "formats/ascii_art.h"
#include "formats/extension.h"

namespace pelk {

std::string AsciiArtName(const std::string& chosenName) { return ReplaceExtension(chosenName, ".txt"); }

TToolResult ExportAsciiArt(const std::string& chosenName, const TQBitmap& image)
{
    const std::string text = AsciiArtText(image);
    const std::string name = AsciiArtName(chosenName);
    std::string error;
    if (!WriteFileAtomically(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error))
        return TToolResult::Fail("Cannot write \"" + BaseName(name) + "\": " + error);
    return {};
}

} // namespace pelk
