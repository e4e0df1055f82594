// The rows that family units export and the dispatchers join: a reader
// serves a group of extensions; a writer serves one key with its canvas and
// colour reduction.
#pragma once

#include <string>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

using TReader = int (*)(const std::string& fileName, TQFile& file, TQBitmap& image);

struct TReadRow {
    const char* Extensions; // upper case, separated by spaces
    TReader Reader;
};

// How the dispatcher prepares the work image before a writer packs it.
enum class TReduction {
    None,
    Grey,
    BlackWhite, // Floyd-Steinberg inside, plain threshold on the one-pixel frame
};

// The work image's size: the source's own (0 x 0) or a fixed canvas.
struct TCanvas {
    int Width = 0, Height = 0;
};

using TWriter = void (*)(TQBitmap& work, TQFile& out);

struct TWriteRow {
    const char* Key;
    const char* Label; // save dialog text; null when the key has no dialog entry
    TCanvas Canvas;
    TReduction Reduction;
    TWriter Writer;
};

} // namespace pelk
