// Grey conversion and the reductions to two and to a few grey levels: a
// threshold, three threshold patterns, and error diffusion with the kernels
// of diffusion.h. All work in place on the red channel once the picture is
// grey, and keep alpha.
#pragma once

#include "core/bitmap.h"

namespace pelk {

void GrayAverage(TQBitmap& image);
// target := source made grey; target may be source.
void GrayAverage(const TQBitmap& source, TQBitmap& target);
// The grey of GrayAverage, one byte a pixel, rows one after another.
void GreyPlane(const TQBitmap& source, uint8_t* plane);

void BinaryThreshold(TQBitmap& image);
void BinaryBayer(TQBitmap& image);
void BinaryHalftone(TQBitmap& image);
void BinaryRandom(TQBitmap& image);

void BinaryFloydSteinberg(TQBitmap& image);
void BinaryBurkes(TQBitmap& image);
void BinaryFan(TQBitmap& image);
void BinaryJarvis(TQBitmap& image);
void BinaryStucki(TQBitmap& image);
void BinaryAtkinson(TQBitmap& image);
void BinarySierra2(TQBitmap& image);
void BinarySierra2_4A(TQBitmap& image);
void BinarySierra3(TQBitmap& image);
void BinaryShiauFan4(TQBitmap& image);
void BinaryShiauFan5(TQBitmap& image);

// Multiples of 256 div levels, counted from 0; above 128 levels (and below
// 1) the picture is only turned grey.
void GrayLevels(TQBitmap& image, int levels);
void GrayLevelsFloyd(TQBitmap& image, int levels);
void GrayLevelsJarvis(TQBitmap& image, int levels);
void GrayLevelsStucki(TQBitmap& image, int levels);

} // namespace pelk
