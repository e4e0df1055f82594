// The pixel-art scalers of the "Pixel Resize" menu and the nearest-neighbour
// entries of "Resize". Each replaces the picture by one of an integer factor
// its size (NearestHalf: half; OldTV3x: three times as wide, twice as high),
// in which every source pixel becomes a block chosen or blended from its
// neighbours. Neighbours past the edge are the nearest edge pixel.
#pragma once

#include "core/bitmap.h"

namespace pelk {

void NearestHalf(TQBitmap& image);
void NearestDouble(TQBitmap& image);
void NearestTriple(TQBitmap& image);

// Exact equality of colours.
void EagleFast(TQBitmap& image);
void Scale2xFast(TQBitmap& image);
void Scale3xFast(TQBitmap& image);
void Scale4xFast(TQBitmap& image);

// Colours compared with ColorsSimilar, and blended.
void Scale2x(TQBitmap& image);
void Scale3x(TQBitmap& image);
void AdvInterp2x(TQBitmap& image);
void AdvInterp3x(TQBitmap& image);
void DES2(TQBitmap& image);
void Scale2xSCL(TQBitmap& image);
void Super2xSCL(TQBitmap& image);
void Ultra2xSCL(TQBitmap& image);
void Eagle2x(TQBitmap& image);
void Eagle3x(TQBitmap& image);
void Eagle3xB(TQBitmap& image);
void SuperEagle(TQBitmap& image);
void SaI2X(TQBitmap& image);
void SuperSaI(TQBitmap& image);
void EpxB(TQBitmap& image);
void EpxC(TQBitmap& image);
void Epx3(TQBitmap& image);

// Imitations of screens: scanlines, RGB masks and an old television.
void ScanlineHorizontal(TQBitmap& image);
void ScanlineVertical(TQBitmap& image);
void MAME2x(TQBitmap& image);
void MAME3x(TQBitmap& image);
void MAMERGB2x(TQBitmap& image);
void MAMERGB3x(TQBitmap& image);
void OldTV2x(TQBitmap& image);
void OldTV3x(TQBitmap& image);

} // namespace pelk
