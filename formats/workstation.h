// Workstation, Unix and ray-tracer formats: Sun raster, SGI image, X window
// dumps and bitmaps, Khoros VIFF, AVS X, XIM, MTV, QRT and PIX; writers for
// XBM, AVS, MTV and QRT (DIS).
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& WorkstationFamily();

} // namespace pelk
