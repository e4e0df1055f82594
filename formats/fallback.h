// What runs when the extension's reader fails: decoders of common formats
// chosen by extension, then a JPEG stream found by content.
#pragma once

#include <string>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

int LibraryFallback(const std::string& fileName, TQFile& file, TQBitmap& image);
int JpegFallback(TQFile& file, TQBitmap& image);

} // namespace pelk
