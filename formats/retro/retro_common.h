// What the home-computer families share: their fixed palettes, pixels taken
// out of packed bytes and bit planes, cell-ordered bitmaps and the wide
// pixels of modes whose pixels are two or four screen pixels across.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

// The 256 colours of the Atari 8-bit machines, index 16 x hue + luminance.
const std::array<TColor, 256>& AtariPalette();
// The eight greys of Atari graphics mode 8.
extern const std::array<TColor, 8> AtariLuminance8;
// The sixteen colours of the C64's video chip.
extern const std::array<TColor, 16> C64Palette;
// The sixteen colours of the Atari ST's GEM desktop, in VDI order.
extern const std::array<TColor, 16> GEMPalette;

inline TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }
constexpr TColor kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Pixel i of a packed byte, the leftmost pixel in the high bits.
inline int Pixel1(uint8_t b, int i) { return (b >> (7 - i)) & 1; }
inline int Pixel2(uint8_t b, int i) { return (b >> (6 - 2 * i)) & 3; }
inline int Pixel4(uint8_t b, int i) { return i ? b & 15 : b >> 4; }

// The byte of pixel (x, y) in a bitmap stored cell by cell (8 x 8 cells, a
// cell's eight bytes one after the other, cell rows rowBytes cells wide).
inline int64_t CellOffset(int x, int y, int rowBytes)
{
    return (y & 7) + int64_t(x / 8) * 8 + int64_t(y / 8) * rowBytes * 8;
}

// Sets factor pixels side by side starting at column x * factor.
inline void SetWide(TQBitmap& image, int x, int y, TColor c, int factor)
{
    TColor* row = image.Row(y) + int64_t(x) * factor;
    for (int i = 0; i < factor; ++i)
        row[i] = c;
}

// A big-endian word of the Falcon's true colour, 5-6-5 bits, each channel
// shifted up (red and blue by 3, green by 2); and a colour cut back to it.
inline TColor Colour565(int w) { return RGBAToColor(w >> 11 << 3, (w >> 5 & 63) << 2, (w & 31) << 3, 255); }
inline int Word565(TColor c) { return (RedOf(c) >> 3) << 11 | (GreenOf(c) >> 2) << 5 | BlueOf(c) >> 3; }

// Random access to a file's bytes for fixed layouts; outside the file a
// byte reads 0, as TQFile's reads past the end do.
class TByteView {
public:
    explicit TByteView(const TQFile& f) : p_(f.Data()), n_(f.Data() ? f.Size() : 0) {}
    int64_t Size() const { return n_; }
    uint8_t operator[](int64_t i) const { return i >= 0 && i < n_ ? p_[i] : 0; }
    int WordLE(int64_t i) const { return (*this)[i] | (*this)[i + 1] << 8; }
    int WordBE(int64_t i) const { return (*this)[i] << 8 | (*this)[i + 1]; }
    uint32_t LongLE(int64_t i) const { return uint32_t(WordLE(i)) | uint32_t(WordLE(i + 2)) << 16; }
    uint32_t LongBE(int64_t i) const { return uint32_t(WordBE(i)) << 16 | uint32_t(WordBE(i + 2)); }
    // The bytes from i on, or an empty span outside the file.
    std::span<const uint8_t> From(int64_t i) const
    {
        return i >= 0 && i < n_ ? std::span(p_ + i, size_t(n_ - i)) : std::span<const uint8_t>();
    }

private:
    const uint8_t* p_;
    int64_t n_;
};

// Whether the file starts with the bytes of mark.
inline bool StartsWith(const TByteView& bytes, std::string_view mark)
{
    for (size_t i = 0; i < mark.size(); ++i)
        if (bytes[int64_t(i)] != uint8_t(mark[i]))
            return false;
    return true;
}

// How the channels of an Atari ST palette word 0000 rRRR gGGG bBBB become
// eight bits. The ST has three bits a channel (RRR); the STE adds a fourth
// below them (r), so its level is RRRr. Programs scale the levels their own
// way; this is the one rule, the scale chosen by the format.
enum class TStLevels {
    St,       // RRR x 36.25, to the nearest with halves to even: 0, 36, 72, .., 254
    StPacked, // RRR x 36: 0 .. 252
    Ste,      // RRRr shifted left by 4: 0, 16, .., 240
    SteFull,  // RRRr x 17: 0, 17, .., 255
};
TColor STPaletteWord(int word, TStLevels levels);
// count big-endian palette words from offset at.
void STPalette(const TByteView& bytes, int64_t at, int count, TStLevels levels, TColor* palette);

// The values of a row of planes interleaved word by word (Atari ST): each
// group of 16 pixels is planes big-endian words from offset row, plane 0
// first, the leftmost pixel in bit 15; bit p of values[x] from plane p.
void InterleavedRow(const TByteView& bytes, int64_t row, int planes, int width, uint8_t* values);

// A screen of such rows, rowBytes bytes apart from start; the values index
// palette. Sizes the image to width x height.
void DecodeInterleavedPlanes(const TByteView& bytes, int64_t start, int width, int height, int planes,
                             int64_t rowBytes, std::span<const TColor> palette, TQBitmap& image);

// The values of a row whose planes follow one another, planeBytes each from
// offset row, leftmost pixel in bit 7 (Degas packed lines, Amiga ILBM rows):
// bit p of values[x] from plane p.
void LinePlaneRow(const TByteView& bytes, int64_t row, int64_t planeBytes, int planes, int width, uint32_t* values);

// One-bit rows of rowBytes bytes from offset start, leftmost pixel in bit 7,
// each pixel factor wide; sizes the image to (width x factor) x height.
void DecodeOneBitRows(const TByteView& bytes, int64_t start, TQBitmap& image, int width, int height,
                      int64_t rowBytes, TColor set, TColor clear, int factor = 1);

// Packs a black-and-white image into one-bit rows of ceil(width / 8) bytes,
// leftmost pixel in bit 7, a bit set for white (or for black).
void WriteOneBitRows(const TQBitmap& work, TQFile& out, bool setForWhite);

inline bool IsWhite(TColor c) { return (c >> 16 & 0xFF) >= 128; }

} // namespace pelk
