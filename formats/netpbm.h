// Portable maps: P1 to P6, PAM, PFM and XV thumbnails (P7 332); writers for
// raw colour (P6), raw grey (P5) and raw bitmap (P4).
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& NetpbmFamily();

} // namespace pelk
