// Portable maps: P1 to P6, PAM, PFM and XV thumbnails (P7 332); writers for
// raw colour (P6), raw grey (P5) and raw bitmap (P4).
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

int ReadPNM(const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadPAM(const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadPFM(const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadP7(const std::string& fileName, TQFile& file, TQBitmap& image);

void WritePNM(TQBitmap& work, TQFile& out);
void WritePGM(TQBitmap& work, TQFile& out);
void WritePBM(TQBitmap& work, TQFile& out);

std::span<const TReadRow> NetpbmReaders();
std::span<const TWriteRow> NetpbmWriters();

} // namespace pelk
