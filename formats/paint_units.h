// The readers and writers of the paint family's units, joined into rows by
// paint.cpp.
#pragma once

#include "formats/format_table.h"

namespace pelk {

int ReadPSD(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WritePSD(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

int ReadGBR(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WriteGBR(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);
int ReadPAT(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WritePAT(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

int ReadDDS(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

} // namespace pelk
