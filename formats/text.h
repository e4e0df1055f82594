// Pictures stored as text: comma-separated grey values (CSV), HTML tables
// of one coloured cell per pixel (HTM, HTML), VRML pixel textures (WRL) and
// the C headers GIMP exports (H); writers for CSV, HTM and WRL. The text is
// scanned where it lies, never copied whole, and sizes are checked against
// the 3000-pixel limit before anything is allocated.
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& TextFamily();

} // namespace pelk
