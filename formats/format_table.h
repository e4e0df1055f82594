// The rows that family units publish and the registry joins: a reader
// serves a group of extensions; a writer serves one key with its canvas and
// colour reduction. A row carries its context (the family's own layout
// data), so one function can serve every row of a family.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

// The exact sizes a fixed-size format's files have; none listed means the
// reader decides from the bytes. The read dispatcher hands a file to the
// row's reader only when its size is one of these.
struct TFileSizes {
    int64_t Sizes[4] = {};

    constexpr bool Any() const { return Sizes[0] == 0; }
    constexpr bool Holds(int64_t size) const
    {
        if (Any())
            return true;
        for (int64_t s : Sizes)
            if (s != 0 && s == size)
                return true;
        return false;
    }
};

struct TReadRow;
using TReader = int (*)(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

struct TReadRow {
    const char* Extensions; // upper case, separated by spaces
    TReader Reader;
    const void* Layout = nullptr; // the family's data for this row
    TFileSizes Sizes = {};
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
};

// The work image's size. AsIs keeps the source's own; Fixed resamples onto
// Width x Height; Html and Text derive the size from the source (width at
// most 512, resp. 160 columns with the height squeezed for text cells).
// Own leaves the work image empty: the writer makes it from the source by
// its family's own rule (the C64 multicolour writers do).
enum class TCanvasRule { AsIs, Fixed, Html, Text, Own };

struct TCanvas {
    TCanvasRule Rule = TCanvasRule::AsIs;
    int Width = 0, Height = 0;
};

constexpr TCanvas FixedCanvas(int width, int height) { return {TCanvasRule::Fixed, width, height}; }
constexpr TCanvas kHtmlCanvas {TCanvasRule::Html};
constexpr TCanvas kTextCanvas {TCanvasRule::Text};
constexpr TCanvas kOwnCanvas {TCanvasRule::Own};

struct TWriteRow;
// The source is the picture being saved; work is the prepared image the
// row's canvas and reduction describe. For a row that keeps the picture as
// it is (as-is canvas, no reduction) there is nothing to prepare: work is
// the source itself, which its writer reads and leaves as it is. A row that
// reduces the picture on a canvas of its size may get the reduced picture
// as both, when the caller gives the picture up: its writer reads work.
using TWriter = void (*)(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out);

struct TWriteRow {
    const char* Key;
    const char* Label; // the save dialog's text: "KOA - Koala Painter"
    TCanvas Canvas;
    TReduction Reduction;
    TWriter Writer;
    const void* Layout = nullptr;
};

// A row's layout as the family's own type.
template <typename T>
const T& LayoutOf(const TReadRow& row)
{
    return *static_cast<const T*>(row.Layout);
}

template <typename T>
const T& LayoutOf(const TWriteRow& row)
{
    return *static_cast<const T*>(row.Layout);
}

// What a family unit publishes: its readers and writers, each once.
struct TFormatFamily {
    const char* Name;
    std::span<const TReadRow> Readers;
    std::span<const TWriteRow> Writers;
};

} // namespace pelk
