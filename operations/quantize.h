// Colour quantization: an octree palette of the picture and the mapping of
// every pixel onto a palette, without or with serpentine Floyd-Steinberg
// diffusion, through an 8-bit index picture.
#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

struct TPalette {
    std::vector<TColor> Colours; // opaque
    std::vector<bool> Taken;     // places that take part in the mapping
};

// How a colour finds its palette entry, lowest index first among equals.
enum class TMatch {
    // Smallest sum of absolute channel differences, remembered for the first
    // colour seen in each cell of the colour cube cut into 32 x 32 x 32.
    Octree,
    // Smallest squared RGB distance, exact for every colour.
    Nearest,
};

struct TIndexedPicture {
    int Width = 0, Height = 0;
    TPalette Palette;
    std::vector<uint8_t> Indices; // row-major
};

// The octree's palette of at most maxColours colours, leaves in depth-first
// order; fewer when the picture has fewer colours.
std::vector<TColor> OctreePalette(const TQBitmap& image, int maxColours);

// Twenty fixed colours that the 256-colour palette keeps at places 0..9 and
// 246..255 around the picture's own: black and white, the six primary and
// secondary colours at full and half strength, three greys and three pale
// tints.
extern const TColor kStaticColours[20];

TIndexedPicture MapToPalette(const TQBitmap& image, const TPalette& palette, TMatch match, bool dither);

// bits 1..7: the octree palette of 2^bits colours, matched by Octree;
// bits 8: the static colours around an octree palette of 236, matched by
// Nearest.
TIndexedPicture QuantizePicture(const TQBitmap& image, int bits, bool dither);

// The picture replaced by its quantized colours; every pixel becomes opaque.
void QuantizeColors(TQBitmap& image, int bits, bool dither);

} // namespace pelk
