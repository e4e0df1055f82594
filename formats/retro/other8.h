// The other 8-bit machines' pictures: the Apple II high-resolution screen,
// MacPaint documents, the BBC Micro's MODE 4 screen, the Amstrad CPC's
// FutureOS wallpaper, the SAM Coupe's MODE 4 screen, SXG pictures and three
// character-set formats shown as charts; writers for BB4 and HGB.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& Other8Family();

// The family's rows by unit, joined into Other8Family.
std::span<const TReadRow> Other8ScreenReaders();
std::span<const TReadRow> Other8CharsetReaders();
std::span<const TWriteRow> Other8Writers();

// The byte of pixel (x, y) of a FutureOS wallpaper's 512 x 256: eight
// blocks of 2048 bytes, block i holding line i of each of the 32 character
// rows, 64 bytes a line.
inline int64_t FutureOsOffset(int x, int y) { return (y % 8) * 2048 + (y / 8) * 64 + x / 8; }

// A MacPaint document, with or without the MacBinary header in front:
// kUnreadable when its data does not unpack to a page.
int ReadMacPaint(TQFile& file, TQBitmap& image);

} // namespace pelk
