// The C64 and C128 family's pictures outside the two C64 screen layouts:
// one-bit pages (Pagefox, Gephard, the C128 VDC bitmap) and the ART files
// of other machines.
#pragma once

#include <span>

#include "formats/format_table.h"
#include "formats/retro/retro_common.h"

namespace pelk {

// An ART file that is not Art Studio's hires: told apart by its size.
int ReadOtherArt(const TByteView& bytes, TQBitmap& image);

std::span<const TReadRow> C64MonoReaders();

// The C128 VDC bitmap, which BM files of that kind also are.
int ReadVBM(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

} // namespace pelk
