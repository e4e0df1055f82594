// ASCII art: a picture as plain text, one character a pixel by its
// brightness, darkest first "$", "+", ":" and a space; each row ends with
// CR LF. The TXT writer first scales to 160 columns, squeezes the height
// for text cells and diffuses to the four levels (its row's canvas and
// reduction); the menu's export writes every pixel as it is.
#pragma once

#include <string>

#include "core/bitmap.h"
#include "formats/format_table.h"

namespace pelk {

inline constexpr char kAsciiRamp[] = "$+: ";

// grey = (R + G + B) div 3 of each pixel, character kAsciiRamp[grey div 64].
std::string AsciiArtText(const TQBitmap& image);

const TFormatFamily& AsciiArtFamily();

} // namespace pelk
