// The readers and writers of the text family's units, joined into rows by
// text.cpp, and the scanning they share.
#pragma once

#include <cstdint>
#include <string_view>

#include "formats/format_table.h"

namespace pelk {

// The whole file as text, in place.
inline std::string_view TextOf(const TQFile& file)
{
    return file.Data() ? std::string_view(reinterpret_cast<const char*>(file.Data()), size_t(file.Size()))
                       : std::string_view();
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
int HexDigit(char c); // -1 for none

// A decimal or "0x" hexadecimal number at pos, after blanks and commas;
// pos moves past it. Values beyond 32 bits stay at the largest value.
bool ReadNumber(std::string_view text, size_t& pos, uint32_t& value);

int ReadHTML(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WriteHTML(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);
int ReadVRML(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);
void WriteVRML(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);
int ReadGimpHeader(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

} // namespace pelk
