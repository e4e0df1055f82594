/*
 * Gives a picture a second chance through library decoders after its own reader has failed.
 * LibraryFallback picks a decoder by extension and hands it the whole file, whereas JpegFallback
 * ignores the name and looks for JPEG marks from the file's current position on. Both decode into
 * a local bitmap, so a failure leaves the caller's image as it was.
 */
#include "formats/fallback.h"

#include <cstring>

#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/codec_tiff.h"
#include "formats/extension.h"
#include "formats/paint.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

std::span<const uint8_t> Whole(const TQFile& f)
{
    return {f.Data(), f.Data() ? size_t(f.Size()) : 0};
}

using TDecoder = bool (*)(std::span<const uint8_t>, TQBitmap&);

struct TFallbackRow {
    TWordSet Extensions; // with their dot
    TDecoder Decode;
};

const TFallbackRow* FallbackFor(const std::string& key)
{
    // Built on the first call and kept, so the returned row pointer stays valid.
    static const TFallbackRow rows[] = {
        {TWordSet(".TIF .TIFF"), DecodeTIFF},
        {TWordSet(".PSD .PDD"), DecodePSD},
        {TWordSet(".PNG .PNG00 .PNG8 .PNG24 .PNG32 .PNG48 .PNG64"), DecodePNG},
    };
    for (const TFallbackRow& row : rows)
        if (row.Extensions.Has(key))
            return &row;
    return nullptr;
}

} // namespace

int LibraryFallback(const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TFallbackRow* row = FallbackFor(ExtensionKey(fileName));
    if (!row)
        return kUnsupportedFormat;
    TQBitmap decoded;
    if (!row->Decode(Whole(file), decoded))
        return kUnsupportedFormat;
    image = std::move(decoded);
    return kReadOk;
}

int JpegFallback(TQFile& file, TQBitmap& image)
{
    const int64_t at = std::min(file.Position(), file.Size());
    // At most 1024 bytes are searched, fewer near the end: position 100 in a 600-byte file leaves
    // 500. A position past the end gives an empty window.
    const int64_t window = std::min<int64_t>(1024, file.Size() - at);
    if (window <= 0 || !file.Data())
        return kUnreadable;
    const uint8_t* p = file.Data() + at;
    const uint8_t* soi = nullptr;
    bool jfif = false;
    for (int64_t i = 0; i < window; ++i) {
        if (!soi && p[i] == 0xFF && i + 1 < window && p[i + 1] == 0xD8)
            soi = p + i;
        if (!jfif && i + 4 <= window && std::memcmp(p + i, "JFIF", 4) == 0)
            jfif = true;
    }
    if (!soi && !jfif)
        return kUnreadable;
    // A stream is decoded from its start-of-image marker when the window holds one.
    const uint8_t* from = soi ? soi : p;
    TQBitmap decoded;
    // The window limits the search alone; the decoder gets everything from the chosen start to the
    // end of the file.
    if (!DecodeJPEG({from, size_t(file.Data() + file.Size() - from)}, decoded))
        return kUnsupportedFormat;
    image = std::move(decoded);
    return kReadOk;
}

} // namespace pelk
