#include "formats/codec_tiff.h"

#include <cstring>

#include <tiffio.h>

#include "core/picture_size.h"

namespace pelk {

namespace {

struct Memory {
    const uint8_t* data;
    toff_t size;
    toff_t pos;
};

tsize_t Read(thandle_t h, tdata_t buf, tsize_t count)
{
    auto* m = static_cast<Memory*>(h);
    if (count <= 0 || m->pos >= m->size)
        return 0;
    const toff_t n = std::min<toff_t>(toff_t(count), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, size_t(n));
    m->pos += n;
    return tsize_t(n);
}

tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }

toff_t Seek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(h);
    toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    m->pos = base + offset;
    return m->pos;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<Memory*>(h)->size; }
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The RGBA interface hands back premultiplied colours; the picture keeps
// straight alpha.
void ToArgb(TQBitmap& image)
{
    TColor* p = image.Data();
    for (int64_t i = 0, n = image.PixelCount(); i < n; ++i) {
        const uint32_t abgr = p[i];
        uint32_t r = abgr & 0xFF, g = (abgr >> 8) & 0xFF, b = (abgr >> 16) & 0xFF;
        const uint32_t a = abgr >> 24;
        if (a != 255 && a != 0) {
            r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        }
        p[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

} // namespace

bool DecodeTIFF(std::span<const uint8_t> bytes, TQBitmap& image)
{
    if (bytes.size() < 8)
        return false;
    Memory memory {bytes.data(), toff_t(bytes.size()), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(MaxPixels()) * 4);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &memory, Read, Write, Seek, Close, Size, nullptr, nullptr, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    char message[1024] = {};
    // Strips that cannot be read stay empty in a small picture only.
    const bool stopOnError = int64_t(width) * height > kFreePixels;
    bool ok = width > 0 && height > 0 && PackedFits(width, height, kCodecPixelsPerByte, int64_t(bytes.size())) &&
              TIFFRGBAImageOK(tif, message) && TrySetSize(image, width, height) &&
              TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(image.Data()),
                                        ORIENTATION_TOPLEFT, stopOnError);
    TIFFClose(tif);
    if (ok)
        ToArgb(image);
    return ok;
}

} // namespace pelk
