// "Export As" -> "ASCII Art": the picture at its full size, one character a
// pixel (formats/ascii_art.h), written under the name chosen in the save
// dialog with its extension made ".txt".
#pragma once

#include <string>

#include "core/bitmap.h"
#include "tools/tool_result.h"

namespace pelk {

inline constexpr char kAsciiArtFilter[] = "TXT - Ascii Art|*.txt";

// The file the export writes for the chosen name: picture.asc -> picture.txt.
std::string AsciiArtName(const std::string& chosenName);

// Writes the text whole, replacing a file of that name.
TToolResult ExportAsciiArt(const std::string& chosenName, const TQBitmap& image);

} // namespace pelk
