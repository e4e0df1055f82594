#include "operations/dither.h"

#include "operations/diffusion.h"

namespace pelk {

void GrayAverage(TQBitmap& image)
{
    TColor* p = image.Data();
    for (int64_t i = 0, n = image.PixelCount(); i < n; ++i) {
        const TColor c = p[i];
        const TColor g = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
        p[i] = (c & 0xFF000000u) | g * 0x010101u;
    }
}

namespace {

// Sets red, green and blue to the quantized value; alpha stays.
void Convert(TColor& c, int value) { c = (c & 0xFF000000u) | TColor(value) * 0x010101u; }

} // namespace

void BinaryFloydSteinberg(TQBitmap& image)
{
    GrayAverage(image);
    for (int y = 1; y <= image.Height - 2; ++y)
        for (int x = 1; x <= image.Width - 2; ++x) {
            TColor& c = image.Row(y)[x];
            const int old = (c >> 16) & 0xFF, now = old >= 128 ? 255 : 0;
            Convert(c, now);
            DiffuseRed(image, kFloydSteinberg, x, y, old - now);
        }
}

} // namespace pelk
