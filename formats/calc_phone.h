// Calculator and phone pictures: the picture variables of the TI-73 to
// TI-92 Plus and Voyage 200, HP 48 graphic objects, Nokia logos and picture
// messages, over-the-air and WAP bitmaps, Cisco IP phone images and Palm
// ImageViewer databases; writers for NLM, OTB, NGG and NOL.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& CalcPhoneFamily();

// The family's rows by unit, joined into CalcPhoneFamily.
std::span<const TReadRow> NokiaReaders();
std::span<const TReadRow> CiscoPalmReaders();
std::span<const TWriteRow> CalcPhoneWriters();

// The phones' two colours: a clear bit pale green, a set bit black.
constexpr TColor kPhoneGreen = 0xFF66CC66u;

} // namespace pelk
