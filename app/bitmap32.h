// The view's picture and the library's TQBitmap share one pixel layout
// (0xAARRGGBB per 32-bit value, rows top to bottom), so converting is
// handing the pixels over.
#pragma once

#include <QImage>

#include "core/bitmap.h"

namespace pelk::app {

// Takes over the bitmap's pixels without copying them.
QImage QBitmapToBitmap32(TQBitmap&& bitmap);
// A copy of the picture's pixels as they are (ARGB, not premultiplied).
TQBitmap Bitmap32ToQBitmap(const QImage& image);

// Whether every pixel has alpha 255.
bool IsOpaque(const QImage& image);

} // namespace pelk::app
