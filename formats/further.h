// Pictures of no machine family of their own: small headed formats with a
// palette of 4, 16 or 256 colours, raw one-bit and grey dumps, 15-bit
// textures, Windows bitmaps and TGA files behind a short prefix, a
// gzip-packed picture, and the Dr. Halo paint program's CUT pictures and
// palette files; writers for IPI and VOLLABEL.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& FurtherFamily();

// The family's rows by unit, joined into FurtherFamily.
std::span<const TReadRow> FurtherPaletteReaders();
std::span<const TReadRow> FurtherDirectReaders();
std::span<const TReadRow> FurtherVariantReaders();
std::span<const TReadRow> FurtherWrappedReaders();
std::span<const TReadRow> FurtherHaloReaders();
std::span<const TWriteRow> FurtherWriters();

} // namespace pelk
