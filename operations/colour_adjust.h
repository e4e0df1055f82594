// Per-pixel colour operations: sepia, brightness, contrast, inversion,
// colour enhancement, channel swaps and extraction, and the replacement of
// one colour within a tolerance. Alpha stays unless a function says so.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/bitmap.h"

namespace pelk {

void Sepia(TQBitmap& image, int amount);      // 20..40
void Brightness(TQBitmap& image, int amount); // -100..100
void Contrast(TQBitmap& image, int amount);   // -100..100
void InvertColors(TQBitmap& image);
void EnhanceColors(TQBitmap& image);

// A new value for each old value of one channel.
using TChannelTable = std::array<uint8_t, 256>;

// Red, green and blue through their tables; alpha stays.
void ApplyChannelTables(TQBitmap& image, const TChannelTable& red, const TChannelTable& green,
                        const TChannelTable& blue);

// The letters name the old channel that goes to new red, green and blue.
void SwapRBG(TQBitmap& image);
void SwapBGR(TQBitmap& image);
void SwapBRG(TQBitmap& image);
void SwapGRB(TQBitmap& image);
void SwapGBR(TQBitmap& image);

// One channel as grey; the picture becomes opaque.
void ExtractRed(TQBitmap& image);
void ExtractGreen(TQBitmap& image);
void ExtractBlue(TQBitmap& image);
void ExtractAlpha(TQBitmap& image);

// "#RRGGBB", or "r, g, b" with optional brackets (each limited to 0..255,
// malformed numbers 0); the colour carries alpha 0.
TColor ParseColorText(const std::string& text);

// Every pixel whose red, green and blue each lie within threshold of find's
// becomes replacement, alpha included.
void ReplacePixelColor(TQBitmap& image, TColor find, TColor replacement, int threshold);

} // namespace pelk
