// Readers of the table that hand over to a library: GIF (first frame) and
// the thumbnail cache file shown as its first thumbnail.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

int ReadGIF(const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadTDB(const std::string& fileName, TQFile& file, TQBitmap& image);

std::span<const TReadRow> BuiltinReaders();

} // namespace pelk
