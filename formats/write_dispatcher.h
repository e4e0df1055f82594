// The write dispatcher: a picture and an upper-case key in, a file out. The
// key's row says how to prepare the work image (canvas and colour
// reduction) and which writer packs it; the bytes stream into a temporary
// file that replaces the target only when complete.
#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/file.h"
#include "formats/registry.h"

namespace pelk {

struct TWriteResult {
    bool Ok = false;
    std::string Error;
};

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, const TQBitmap& source);
// The same for a picture the caller gives up. No row copies the picture
// either way: a row that writes it as it is packs the source itself, and
// one that reduces it on a canvas of its size reduces the given-up picture
// in place (its writer then gets the reduced picture as the source too).
TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, TQBitmap&& source);

// The work image a row's writer receives: empty for a row that makes its
// own from the source.
TQBitmap PrepareWorkImage(const TWriteRow& row, const TQBitmap& source);

// The row's file, written into out: the work image prepared (none for a
// row that keeps the picture as it is), then the writer.
void WriteImageStream(const TWriteRow& row, const TQBitmap& source, TQFile& out);
void WriteImageStream(const TWriteRow& row, TQBitmap&& source, TQFile& out);

} // namespace pelk
