// MSX and MSX2 pictures: BSAVE dumps of SCREEN 2, 3, 5, 6, 7, 8, 10 and 12
// (with the interlaced partners of SCREEN 6 and 7), the paint files whose
// palette is kept in a file beside them, and the palette files themselves.
#pragma once

#include <array>
#include <span>

#include "formats/format_table.h"
#include "formats/retro/retro_common.h"

namespace pelk {

const TFormatFamily& MsxFamily();

// The family's rows by unit, joined into MsxFamily.
std::span<const TReadRow> MsxScreenReaders();
std::span<const TReadRow> MsxPaintReaders();

// The TMS9918 colours of SCREEN 2, and the MSX2's palette after reset.
extern const std::array<TColor, 16> MSXScreen2Palette;
extern const std::array<TColor, 16> MSXDefaultPalette;

// An MSX2 palette entry, 0RRR 0BBB and 0000 0GGG: three bits a channel.
TColor MSXPaletteEntry(uint8_t redBlue, uint8_t green);
// Sixteen entries from offset at.
void ReadMSXPalette(const TByteView& bytes, int64_t at, std::array<TColor, 16>& palette);

// BSAVE files start with 0xFE and three addresses; most screens also need
// the start address's low byte to be 0.
constexpr int64_t kBsaveHeader = 7;

} // namespace pelk
