// Pictures of science and imaging devices: FITS, Radiance RGBE (RAD, HDR,
// RGBE), headerless YUV 4:2:2 frames and raw dumps known by their size,
// HSI raw, JPEG 2000 test images (PGX), IPLab masks (IPL), Ricoh camera
// files (J6I), iPod thumbnails (ITHMB), camera thumbnails in YCbCr 4:1:1
// (411) and slow-scan television pictures (HRZ); writers for RAD and HRZ.
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& ScientificFamily();

} // namespace pelk
