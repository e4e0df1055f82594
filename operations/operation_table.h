// The rows an operations unit exports: the operation code of the effects
// menu, the operation's name, and the function that runs it with the
// menu's value (levels, bits, format; ignored by operations without one).
#pragma once

#include <span>

#include "core/bitmap.h"

namespace pelk {

using TOperation = void (*)(TQBitmap& image, int value);

struct TOperationRow {
    int Code;
    const char* Name;
    TOperation Run;
};

} // namespace pelk
