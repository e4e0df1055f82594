// What runs when the extension's reader fails: decoders of common formats
// chosen by extension, then a JPEG stream found by content.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

int LibraryFallback(const std::string& fileName, TQFile& file, TQBitmap& image);
int JpegFallback(TQFile& file, TQBitmap& image);

// Rows of the library fallback; extensions with their dot, upper case.
std::span<const TReadRow> FallbackReaders();

} // namespace pelk
