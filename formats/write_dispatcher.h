// The write dispatcher: a picture and an upper-case key in, a file out. The
// key's row says how to prepare the work image (canvas and colour
// reduction) and which writer packs it into memory; the bytes reach the
// disk only when complete.
#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/format_table.h"

namespace pelk {

struct TWriteResult {
    bool Ok = false;
    std::string Error;
};

TWriteResult WriteImageFile(const std::string& fileName, const std::string& key, const TQBitmap& source);

// Every writer row in table order.
const std::vector<TWriteRow>& WriteTable();
const TWriteRow* FindWriter(const std::string& key);

// The work image a row's writer receives.
TQBitmap PrepareWorkImage(const TWriteRow& row, const TQBitmap& source);

} // namespace pelk
