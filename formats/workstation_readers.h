// The workstation family's readers and writers that live in units of their
// own: Sun raster (workstation_sun.cpp), SGI (workstation_sgi.cpp), the X
// window formats (workstation_x11.cpp) and VIFF (workstation_viff.cpp).
// workstation.cpp holds the small fixed layouts and the family's rows.
#pragma once

#include <cstdint>
#include <string>

#include "formats/format_table.h"

namespace pelk {

// The unsigned number in bytes bytes at p, most significant first or last.
inline uint64_t NumberAt(const uint8_t* p, int bytes, bool bigEndian)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[bigEndian ? i : bytes - 1 - i];
    return v;
}

int ReadSunRaster(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadSGI(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadXWD(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadXBM(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadVIFF(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

void WriteXBM(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

} // namespace pelk
