// The readers and writers of the scientific family's units, joined into
// rows by scientific.cpp.
#pragma once

#include "formats/format_table.h"

namespace pelk {

// A read row stores its reader as a function, so these declarations share one signature and must
// change together. The int is a result code such as kReadOk, and the picture lands in image.
int ReadFITS(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

int ReadRadiance(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
// Same arrangement for write rows; source stays const, work is passed modifiable.
void WriteRadiance(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

int ReadYUV(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadRAW(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int Read411(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadITHMB(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
int ReadJ6I(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

} // namespace pelk
