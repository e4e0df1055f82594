// The neighbourhood filters of the effects menu: blur and sharpen, undither,
// edges and emboss, and noise. Neighbours past the edge of the picture are
// the nearest edge pixels, so no filter eats a frame, and alpha passes
// through unfiltered, except in Blur, which blurs it with the colours.
#pragma once

#include "core/bitmap.h"

namespace pelk {

// Nine integer weights in reading order, (x-1, y-1) first.
struct TKernel3x3 {
    int K[9];
};

// Each of red, green and blue becomes the weighted sum of its neighbourhood
// divided by the sum of the weights (1 when that is 0), truncated toward
// zero and limited to 0..255; alpha stays.
TQBitmap Convolve3x3(const TQBitmap& image, const TKernel3x3& kernel);

void Sharpen(TQBitmap& image, int strength);            // 0..100
void SmartBlur(TQBitmap& image, int threshold);         // 0..100
void IntelligentBlur(TQBitmap& image, int threshold);   // 0..100
void IntelligentSharpen(TQBitmap& image, int threshold); // 0..100
void FindEdges(TQBitmap& image);
void EnhanceEdges(TQBitmap& image);
void Emboss(TQBitmap& image);
void Undither(TQBitmap& image);
void EnhanceText(TQBitmap& image);

// Box passes over alpha-premultiplied colours, each pass a horizontal and a
// vertical running mean, so the cost does not grow with the radius.
struct TBoxPlan {
    int Passes = 0, Radius = 0;
};
void BoxBlur(TQBitmap& image, TBoxPlan plan);

// Blur's passes for a radius: three of radius r / 3.33 rounded, or r passes
// of radius 1 when that is 1 or less; none below radius 1.
TBoxPlan BlurPlan(int radius);
// Passes that spread a pixel as far as the unsharp mask's weights
// (r + 1 - d)^2 over distances d up to r.
TBoxPlan UnsharpPlan(int radius);

void Blur(TQBitmap& image, int radius);        // 0..100
void UnsharpMask(TQBitmap& image, int radius); // 0..100

// Random numbers from the program's generator (random.h).
void AddNoise(TQBitmap& image, int amount);      // 0..200
void AddSaltPepper(TQBitmap& image, int amount); // 0..200
void AddFilmGrain(TQBitmap& image, int amount);  // 0..200

} // namespace pelk
