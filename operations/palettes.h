// Fixed palettes: the fifty presets of the palette dialog, lists of colour
// texts, palette files (GIMP .gpl, paint.net .txt, JASC .pal) and the
// reduction of a picture to a given palette. Nothing here touches a picture
// unless a palette was had: a reader that fails returns nothing, and the
// caller keeps its picture, undo copy and modified flag as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

// Opaque colours in the order the source lists them.
using TPaletteColours = std::vector<TColor>;

struct TPresetPalette {
    const char* Name;    // as the dialog's list shows it
    const char* Colours; // comma-separated colour texts, as stored
};

// In the order of the dialog's list.
std::span<const TPresetPalette> PresetPalettes();

// A colour text: one to eight hexadecimal digits; the last six give red,
// green and blue, so AARRGGBB gives its colour.
std::optional<TColor> ParseHexColour(std::string_view text);

// Every comma-separated part of text as a colour text, in order; nothing
// when one part is not one.
std::optional<TPaletteColours> PaletteFromHexList(std::string_view text);

// The caption of the file dialog's filter and the message for a file that
// gives no palette.
extern const char kPaletteFileFilter[];
extern const char kInvalidPaletteFile[];

// The palette of a palette file's bytes, by the kind its first line names;
// nothing for any other bytes, a file of more than kMaxPaletteEntries
// colours or of lines longer than kMaxPaletteLine, and a file without a
// colour.
std::optional<TPaletteColours> PaletteFromText(std::span<const uint8_t> bytes);
// The same for a file on disk; files above kMaxPaletteFileBytes are not read.
std::optional<TPaletteColours> LoadPaletteFile(const std::string& fileName);

constexpr int kMaxPaletteEntries = 4096;
constexpr int kMaxPaletteLine = 1024;
constexpr int64_t kMaxPaletteFileBytes = 1 << 20;

// At most this many colours of a palette take part in a reduction.
constexpr size_t kMaxReductionColours = 256;

// Every pixel mapped to the nearest colour of the palette's first 256,
// without or with serpentine Floyd-Steinberg diffusion; every pixel becomes
// opaque and the size stays. An empty palette leaves the picture alone.
void ConvertToPalette(TQBitmap& image, std::span<const TColor> palette, bool dither);

// ConvertToPalette with preset Index of PresetPalettes(); an index outside
// the list leaves the picture alone.
void ConvertToPreset(TQBitmap& image, bool dither, int index);

} // namespace pelk
