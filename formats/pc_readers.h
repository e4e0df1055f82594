// The PC family's readers and writers by unit, and what they share.
#pragma once

#include <cstdint>
#include <string>

#include "core/bitmap.h"
#include "core/file.h"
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
// byte expands to at most expansion bytes: a header that promises far more
// than its file holds is refused before anything is allocated. A short
// file within that bound reads with its missing bytes as 0.
inline bool Encodable(int64_t needed, int64_t present, int64_t expansion)
{
    return present > 0 && needed / expansion <= present;
}

// Raw rasters: a file cut short to a quarter still shows what it holds.
constexpr int64_t kRawExpansion = 4;

// 5 bits to 8 by repeating the high bits, so 31 is full 255.
inline uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }

// Pixels of B, G, R bytes, as the file stores them, with alpha 255.
void BgrToArgb(const uint8_t* p, TColor* out, int64_t n);

} // namespace pelk
