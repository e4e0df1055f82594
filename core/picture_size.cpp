/*
 * Weighs a header's claimed size against the bytes present before any image is resized. The two
 * public checks turn their own measure into a need and a have for Fits. The two sizing calls hand
 * that verdict to SizeIf, which throws for a size over the cap, returns false for a failed check,
 * and only then resizes.
 */
#include "core/picture_size.h"

namespace pelk {

namespace {

using Wide = __int128; // products of two header fields do not fit 64 bits

bool Fits(int64_t width, int64_t height, Wide need, Wide have)
{
    if (width < 0 || height < 0)
        return false;
    // A 5000 x 5000 picture is 25,000,000 pixels, above the free 16,777,216, so at 3 bytes a pixel
    // its raster needs 18,750,000 bytes present.
    return Wide(width) * height <= kFreePixels || need <= have;
}

// A negative count, from pixels said to start past the file's end, is taken as none.
Wide Present(int64_t bytes) { return bytes > 0 ? bytes : 0; }

bool SizeIf(bool fits, TQBitmap& image, int64_t width, int64_t height, bool clear)
{
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX || Wide(width) * height > MaxPixels())
        throw EImageTooLarge();
    if (!fits)
        return false;
    if (clear)
        image.SetSize(width, height);
    else
        image.SetSizeUncleared(width, height);
    return true;
}

} // namespace

bool RasterFits(int64_t width, int64_t height, int64_t rowBytes, int64_t bytesPresent)
{
    return Fits(width, height, Wide(rowBytes) * height, kRasterShortfall * Present(bytesPresent));
}

bool PackedFits(int64_t width, int64_t height, int64_t pixelsPerByte, int64_t bytesPresent)
{
    return Fits(width, height, Wide(width) * height, pixelsPerByte * Present(bytesPresent));
}

bool SetSizeForRaster(TQBitmap& image, int64_t width, int64_t height, int64_t rowBytes, int64_t bytesPresent,
                      bool clear)
{
    return SizeIf(RasterFits(width, height, rowBytes, bytesPresent), image, width, height, clear);
}

bool SetSizeForPacked(TQBitmap& image, int64_t width, int64_t height, int64_t pixelsPerByte, int64_t bytesPresent,
                      bool clear)
{
    return SizeIf(PackedFits(width, height, pixelsPerByte, bytesPresent), image, width, height, clear);
}

int64_t MaxPictureFileSize() { return MaxPixels() * 8 + (int64_t(1) << 20); }

} // namespace pelk
