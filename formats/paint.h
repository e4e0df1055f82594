// Paint-program documents and game textures: the Photoshop document (PSD,
// PDD), GIMP brushes (GBR) and patterns (PAT), DirectDraw surfaces (DDS)
// and the raster at the end of MakerVector files (FMV); writers for PSD,
// GBR and PAT.
#pragma once

#include <cstdint>
#include <span>

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& PaintFamily();

// The library fallback's Photoshop decoder: the composite image of every
// colour mode, indexed and duotone included, which the PSD row leaves to it.
bool DecodePSD(std::span<const uint8_t> bytes, TQBitmap& image);

} // namespace pelk
