// The workstation family's readers and writers that live in units of their
// own: Sun raster (workstation_sun.cpp), SGI (workstation_sgi.cpp), the X
// window formats (workstation_x11.cpp) and VIFF (workstation_viff.cpp).
// workstation.cpp holds the small fixed layouts and the family's rows.
#pragma once

#include <string>

#include "formats/format_table.h"

namespace pelk {

int ReadSunRaster(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadSGI(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadXWD(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadXBM(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadVIFF(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

void WriteXBM(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

} // namespace pelk
