// PC, DOS and Windows pictures: Windows bitmaps under their other names,
// Truevision TGA and its aliases, ZSoft PCX, Microsoft Paint, Scitex CT, a
// PCL raster dump and the Atari Portfolio's three picture files; writers for
// PCX and Vista.
#pragma once

#include "core/bitmap.h"
#include "core/file.h"
#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& PcFamily();

// The Windows-bitmap and TGA readers from the file's position on, for the
// formats that wrap such a file behind a few bytes of their own.
int ReadWindowsBitmap(TQFile& file, TQBitmap& image);
int ReadTarga(TQFile& file, TQBitmap& image);

} // namespace pelk
