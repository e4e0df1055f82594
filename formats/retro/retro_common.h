// What the home-computer families share: their fixed palettes, pixels taken
// out of packed bytes and bit planes, cell-ordered bitmaps and the wide
// pixels of modes whose pixels are two or four screen pixels across.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/bitmap.h"
#include "core/file.h"

namespace pelk {

// The 256 colours of the Atari 8-bit machines, index 16 x hue + luminance.
const std::array<TColor, 256>& AtariPalette();
// The eight greys of Atari graphics mode 8.
extern const std::array<TColor, 8> AtariLuminance8;
// The sixteen colours of the C64's video chip.
extern const std::array<TColor, 16> C64Palette;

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

// Value of pixel x (0..15) of a group of planes interleaved word by word
// (Atari ST layout): plane p's big-endian word at words[2p], words[2p+1].
int PlanePixel(const uint8_t* words, int planes, int x);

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

// One-bit rows of rowBytes bytes from offset start, leftmost pixel in bit 7,
// each pixel factor wide; sizes the image to (width x factor) x height.
void DecodeOneBitRows(const TByteView& bytes, int64_t start, TQBitmap& image, int width, int height,
                      int64_t rowBytes, TColor set, TColor clear, int factor = 1);

// Packs a black-and-white image into one-bit rows of ceil(width / 8) bytes,
// leftmost pixel in bit 7, a bit set for white (or for black).
void WriteOneBitRows(const TQBitmap& work, TQFile& out, bool setForWhite);

inline bool IsWhite(TColor c) { return (c >> 16 & 0xFF) >= 128; }

} // namespace pelk
