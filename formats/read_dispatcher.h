// The read dispatcher: a file name in, a picture or a result code out. The
// extension picks a reader from the joined family tables; when it fails the
// library fallback by extension and the JPEG search by content follow.
#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"
#include "formats/registry.h"

namespace pelk {

bool FileExistsPlain(const std::string& name);
int64_t FileSize64(const std::string& name);

constexpr int64_t kMaxReadFileSize = kMaxReadSize;

int ReadImageFile(const std::string& fileName, TQBitmap& image);

// Steps after the file checks, on a file already in memory: the reader of
// fileName's extension, then the fallbacks. Used by ReadImageFile and by
// the fuzz harness.
int ReadImageStream(const std::string& fileName, TQFile& file, TQBitmap& image);

// Runs one row's reader on a file in memory: only for a file of one of the
// row's sizes, and with the errors it raises turned into codes.
int ReadWithRow(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

} // namespace pelk
