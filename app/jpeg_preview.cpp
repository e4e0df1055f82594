#include "app/jpeg_preview.h"

#include <QFile>

#include "app/bitmap32.h"
#include "formats/codec_jpeg.h"
#include "formats/open_chain.h"

namespace pelk::app {

TPreview ReadJpegPreview(const QString& fileName)
{
    QFile file(fileName);
    // The same limit as the whole picture's decoder, which would not take it otherwise.
    if (file.size() > kMaxBuiltinJpegTiffSize || !file.open(QIODevice::ReadOnly))
        return {};
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return {};
    const std::span<const uint8_t> bytes(mapped, size_t(file.size()));
    TJpegHeader header;
    // CMYK and progressive files take the whole decoder's way only.
    if (!ReadJPEGHeader(bytes, header) || int64_t(header.Width) * header.Height < kPreviewMinPixels ||
        header.Progressive || header.Cmyk)
        return {};
    TQBitmap eighth;
    if (!DecodeJPEGScaled(bytes, eighth, 8))
        return {};
    return {QBitmapToBitmap32(std::move(eighth)), QSize(header.Width, header.Height)};
}

} // namespace pelk::app
