// The effects menu as rows: one row per entry, in the menu's order. A row
// names its menu and caption, its operation code and name, the fixed value
// it passes or the value dialog it opens, and the function that runs it.
// The effects menu, the value dialog, `pelk convert --effect` and the tests
// all read this one table.
#pragma once

#include <span>
#include <string>

#include "core/bitmap.h"

namespace pelk {

// What a dispatch passes besides the code: levels, bits, amount, angle,
// width or format number; an anchor or kernel name; a height.
struct TOperationParams {
    int Value = 0;
    std::string Text;
    int Value2 = 0;
};

// Runs on the picture in place; size-changing operations assign a new one.
using TOperationFn = void (*)(TQBitmap& image, const TOperationParams& params);

// The value dialog an entry opens; no title means the entry opens none.
struct TValueDialog {
    int Minimum = 0, Default = 0, Maximum = 0;
    const char* Title = nullptr;
};

enum class TEntryKind {
    Fixed,     // runs at once with the row's value
    Valued,    // the value dialog chooses the value
    Dialog,    // opens a dialog of its own (palette, resize, canvas)
    Converter, // an effect of the outside converter
};

struct TOperationRow {
    const char* Menu;    // the top entry: "Convert to Binary"
    const char* Caption; // under it: "No dither"; empty for an entry without sub-entries
    int Code;            // positive: pixel-image path, negative: bitmap path, 0: none
    int Value;
    TValueDialog Dialog;
    const char* Name; // "BinaryThreshold"
    TOperationFn Run; // null until the operation is built
    TEntryKind Kind = TEntryKind::Fixed;
    const char* Converter = nullptr; // the converter's effect name: "despeckle"
};

std::span<const TOperationRow> OperationRows();

// The function behind an operation code, or null for a code that selects
// nothing (39, 41, codes outside the table, operations not built yet).
TOperationFn FindOperation(int code);

} // namespace pelk
