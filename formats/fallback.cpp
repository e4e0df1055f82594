#include "formats/fallback.h"

#include <cstring>
#include <sstream>

#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"
#include "formats/codec_tiff.h"
#include "formats/extension.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

std::span<const uint8_t> Whole(const TQFile& f)
{
    return {f.Data(), f.Data() ? size_t(f.Size()) : 0};
}

int FallbackTIFF(const std::string&, TQFile& f, TQBitmap& image)
{
    return DecodeTIFF(Whole(f), image) ? kReadOk : kUnsupportedFormat;
}

int FallbackPNG(const std::string&, TQFile& f, TQBitmap& image)
{
    return DecodePNG(Whole(f), image) ? kReadOk : kUnsupportedFormat;
}

bool HasWord(const char* words, const std::string& word)
{
    std::istringstream in(words);
    for (std::string w; in >> w;)
        if (w == word)
            return true;
    return false;
}

} // namespace

std::span<const TReadRow> FallbackReaders()
{
    static const TReadRow rows[] = {
        {".TIF .TIFF", FallbackTIFF},
        {".PNG .PNG00 .PNG8 .PNG24 .PNG32 .PNG48 .PNG64", FallbackPNG},
    };
    return rows;
}

int LibraryFallback(const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const std::string key = UpperCase(ExtensionKey(fileName));
    for (const TReadRow& row : FallbackReaders())
        if (HasWord(row.Extensions, key)) {
            TQBitmap decoded;
            const int code = row.Reader(fileName, file, decoded);
            if (code == kReadOk)
                image = std::move(decoded);
            return code;
        }
    return kUnsupportedFormat;
}

int JpegFallback(TQFile& file, TQBitmap& image)
{
    const int64_t at = std::min(file.Position(), file.Size());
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
    if (!DecodeJPEG({from, size_t(file.Data() + file.Size() - from)}, decoded))
        return kUnsupportedFormat;
    image = std::move(decoded);
    return kReadOk;
}

} // namespace pelk
