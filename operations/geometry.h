// Geometry of the effects menu: quarter and half turns, flips, "Mirror" and
// "Kaleidoscope", rotation by any angle, resizing the picture through the
// kernel resampler and resizing the canvas around an anchor; and the
// arithmetic of the "Resize" and "Resize Canvas" dialogs. Turns, flips and
// compositions copy every pixel unchanged, alpha included.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace pelk {

void RotateLeft(TQBitmap& image);  // a quarter turn counter-clockwise, H x W
void RotateRight(TQBitmap& image); // a quarter turn clockwise, H x W
void Rotate180(TQBitmap& image);
void FlipHorizontal(TQBitmap& image); // left and right exchanged
void FlipVertical(TQBitmap& image);   // top and bottom exchanged
void Mirror(TQBitmap& image);         // the picture and its mirror image beside it, 2W x H
void Kaleidoscope(TQBitmap& image);   // four mirrored copies, 2W x 2H

enum class TRotateSampling {
    Nearest, // the preview's nearest-neighbour sampling
    Smooth,  // bilinear, over colours weighted by alpha
};

// Turned about the centre by degrees, counter-clockwise on screen for a
// positive angle; the size stays, the corners are cut off and the area the
// picture leaves is transparent black.
void RotateAnyDegree(TQBitmap& image, double degrees, TRotateSampling sampling = TRotateSampling::Smooth);

// The picture stretched to width x height with the kernel of a name of the
// resize dialog (resample.h). Raises EImageTooLarge, the picture untouched,
// for a size above the pixel cap.
void ResizeImage(TQBitmap& image, int width, const std::string& kernel, int height);

// The anchor names of the canvas dialog's 3 x 3 grid, top row first.
std::vector<std::string> AnchorNames();

// A width x height canvas of the fill colour made opaque, with the picture
// placed by its anchor ("TL" .. "BR"; any other name centres it). Pixels
// outside the canvas are dropped, so a smaller canvas crops. Raises
// EImageTooLarge, the picture untouched, for a canvas above the pixel cap.
void ResizeCanvas(TQBitmap& image, int width, const std::string& anchor, int height, TColor fill = 0xFFFFFF);

// The dialogs' fields: pixels, or percent of the picture's size.
enum class TSizeUnit { Pixels, Percent };
constexpr int kMaxSizeField = 16000;

// With "Keep Aspect Ratio" ticked, the value the other field takes when one
// field is set to edited: the same number in percent, else otherSide /
// (editedSide / edited) rounded, halves to even, within 0..kMaxSizeField.
// Nothing, so the other field keeps its value, when that divides by zero.
std::optional<int> KeepAspect(int edited, TSizeUnit unit, int editedSide, int otherSide);

// The pixels a field asks for on "OK": field x side / 100 rounded, halves
// to even, in percent; the field itself in pixels.
int PixelSize(int field, TSizeUnit unit, int side);

} // namespace pelk
