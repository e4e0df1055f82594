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

// How the dispatcher reduces the work image before a writer packs it.
enum class TReduction {
    None,
    Grey,
    BlackWhite,      // Floyd-Steinberg inside, plain threshold on the one-pixel frame
    BlackWhitePlain, // threshold 128 everywhere, no diffusion
    Grey4,           // 0, 64, 128, 192 with Floyd-Steinberg
    Grey16,          // 0, 16, ..., 240 with Floyd-Steinberg
    Colour565,       // 5-6-5 bits with Floyd-Steinberg
    Colour233,       // 2-3-3 bits with Floyd-Steinberg
    // The C64 multicolour writers size and reduce the picture themselves: the
    // dispatcher hands them the source unchanged, whatever the row's canvas.
    C64,
};

// The work image's size. AsIs keeps the source's own; Fixed resamples onto
// Width x Height; Html and Text derive the size from the source (width at
// most 512, resp. 160 columns with the height squeezed for text cells).
enum class TCanvasRule { AsIs, Fixed, Html, Text };

struct TCanvas {
    TCanvasRule Rule = TCanvasRule::AsIs;
    int Width = 0, Height = 0;
};

constexpr TCanvas FixedCanvas(int width, int height) { return {TCanvasRule::Fixed, width, height}; }
constexpr TCanvas kHtmlCanvas {TCanvasRule::Html};
constexpr TCanvas kTextCanvas {TCanvasRule::Text};

using TWriter = void (*)(TQBitmap& work, TQFile& out);

struct TWriteRow {
    const char* Key;
    const char* Label; // save dialog text; null when the key has no dialog entry
    TCanvas Canvas;
    TReduction Reduction;
    TWriter Writer;
};

} // namespace pelk
