// The PC family's readers and writers by unit, and what they share.
#pragma once

#include <cstdint>
#include <string>

#include "core/bitmap.h"
#include "core/file.h"
#include "core/picture_size.h"
#include "formats/format_table.h"

namespace pelk {

int ReadTGA(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadVista(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WriteVST(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

int ReadPCX(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WritePCX(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

int ReadPGF(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadPGC(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadPGX(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

// Whether bytes of file data can stand for needed bytes of raster when one
// byte expands to at most expansion bytes (raw rasters: kRasterShortfall).
// Stricter than core/picture_size.h, which lets any picture of ordinary
// size pass: TGA carries no signature and PCX a single byte, so a header
// that its data cannot fill, at any size, is what tells such a file from
// other bytes; and a header claiming a huge picture over a few bytes is
// unreadable rather than too big. A short file within the bound reads with
// its missing bytes as 0.
inline bool Encodable(int64_t needed, int64_t present, int64_t expansion)
{
    return present > 0 && needed / expansion <= present;
}

} // namespace pelk
