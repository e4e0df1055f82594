/*
 * Passes pixels between the two picture types, one way by handing over the buffer and the other by
 * copying rows, and tests a picture for full opacity.
 */
#include "app/bitmap32.h"

#include <cstring>

namespace pelk::app {

QImage QBitmapToBitmap32(TQBitmap&& bitmap)
{
    if (bitmap.Width <= 0 || bitmap.Height <= 0)
        return QImage(0, 0, QImage::Format_ARGB32);
    // The bitmap moves to the heap so that its pixels outlive this call; the image's cleanup
    // function deletes it once the last QImage sharing the buffer is gone.
    auto* owner = new TQBitmap(std::move(bitmap));
    return QImage(reinterpret_cast<uchar*>(owner->Data()), owner->Width, owner->Height, qsizetype(owner->Width) * 4,
                  QImage::Format_ARGB32, [](void* p) { delete static_cast<TQBitmap*>(p); }, owner);
}

TQBitmap Bitmap32ToQBitmap(const QImage& image)
{
    const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    TQBitmap b;
    b.SetSizeUncleared(argb.width(), argb.height());
    for (int y = 0; y < b.Height; ++y)
        std::memcpy(b.Row(y), argb.constScanLine(y), size_t(b.Width) * 4);
    return b;
}

bool IsOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // The sizes are read once: the toolkit's getters are calls the
    // compiler cannot hoist, and they would stop the loop from vectorising.
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // ANDing a row together keeps the top byte at 0xFF only if each alpha is 255: a single
        // alpha of 0x80 leaves 0x80, and the row fails.
        QRgb all = 0xFF000000;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if ((all >> 24) != 0xFF)
            return false;
    }
    return true;
}

} // namespace pelk::app
