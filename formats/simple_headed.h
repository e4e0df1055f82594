// Thirteen small formats of a signature (or a known size) and plain pixels:
// OLPC 565, Dune AAI, Fast 8, Hi Bitmap, Scanned Image Format, 3 CHANNELS,
// 640 Image, Blue/Green/Red/Alpha, Fast.Paq, HEXMAP, Image 64, imag99, M&G.
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& SimpleHeadedFamily();

} // namespace pelk
