// Atari ST, STE, TT and Falcon pictures: bit-plane screens of the ST
// resolutions with their 9-bit or 12-bit palettes (Degas plain and packed,
// NEOchrome, Tiny and relatives), monochrome pages, grey and true-colour
// pictures of the Falcon, and the writers of the one-bit, grey and 5-6-5
// formats among them.
#pragma once

#include <span>

#include "formats/format_table.h"
#include "formats/retro/retro_common.h"

namespace pelk {

const TFormatFamily& AtariStFamily();

// The family's rows by unit, joined into AtariStFamily.
std::span<const TReadRow> AtariStPlaneReaders();
std::span<const TReadRow> AtariStMonoReaders();
std::span<const TReadRow> AtariStColourReaders();
std::span<const TReadRow> AtariStSgxReaders();
std::span<const TWriteRow> AtariStWriters();

// A 320 x 200 low-resolution screen with its 16 STE palette words after it
// at 32000 (levels x 17), the layout of the 32512-byte ART files.
int ReadStLowArt(const TByteView& bytes, TQBitmap& image);

// The one-bit picture that starts 50 49 43 DC 30 30, as PIC and ICN files
// hold it: little-endian width and height at 10 and 12, the data 20 bytes
// plus the 32-bit value at 16 from the start, rows of whole words with the
// leftmost pixel in bit 0, a set bit black. kUnreadable without the mark.
int ReadSignedOneBitPicture(const TByteView& bytes, TQBitmap& image);

} // namespace pelk
