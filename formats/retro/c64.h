// Commodore 64 and 128 pictures: hires and multicolour bitmaps of the C64
// paint programs (plain, packed and interlaced), the C128 VDC bitmap,
// Pagefox pages and the pictures stored as ART.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formats/format_table.h"

namespace pelk {

// The two screen layouts almost every C64 format stores at its own offsets.
struct C64HiresScreen {
    std::array<uint8_t, 8000> Bitmap{};
    std::array<uint8_t, 1000> Screen{};
};

struct C64MulticolourScreen {
    uint8_t Background = 0;
    std::array<uint8_t, 8000> Bitmap{};
    std::array<uint8_t, 1000> Screen{};
    std::array<uint8_t, 1000> Colour{};
};

// 320 x 200 in hires mode: a set bit takes its cell's screen high
// nibble, a clear bit the low nibble.
void DecodeC64Hires(const C64HiresScreen& screen, TQBitmap& image);
// 320 x 200 from 160 two-bit pixels per row; interlaced, the even column
// shows frame 1 and the odd column frame 2.
void DecodeC64Multicolour(const C64MulticolourScreen& frame1, const C64MulticolourScreen& frame2, bool interlaced,
                          TQBitmap& image);

// The multicolour writers' bitmap: source resampled to 160 x 200 into
// work, reduced to four grey levels with diffusion, and its 8000 bytes,
// darkest level pair 11, appended to out. A work image that is already the
// reduced picture may be passed as both source and work.
void WriteC64MulticolourBitmap(const TQBitmap& source, TQBitmap& work, TQFile& out);

const TFormatFamily& C64Family();

// The family's rows by unit, joined into C64Family.
std::span<const TReadRow> C64Readers();
std::span<const TWriteRow> C64Writers();

} // namespace pelk
