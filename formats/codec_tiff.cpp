#include "formats/codec_tiff.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "core/picture_size.h"
#include "core/decode.h"

namespace pelk {

namespace {

struct Memory {
    TQFile* file;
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

// The bytes are in memory already: libtiff reads raw strips in place
// instead of copying them.
int Map(thandle_t h, tdata_t* base, toff_t* size)
{
    auto* m = static_cast<Memory*>(h);
    *base = const_cast<uint8_t*>(m->data);
    *size = m->size;
    return 1;
}
void Unmap(thandle_t, tdata_t, toff_t) {}
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A layout read straight from the samples libtiff decodes: 8- or 16-bit
// grey or RGB, each with an alpha sample or without, or a palette of up to
// 8 bits, contiguous and top row first.
struct Layout {
    enum Kind { Grey, Rgb, Palette } kind = Grey;
    bool whiteIsZero = false;
    int bits = 8, samples = 1;
    int alphaAt = -1;        // the sample that holds alpha, or -1
    bool associated = false; // the colours are premultiplied by alpha
    uint32_t max = 255;      // of a sample
    TColor palette[256] = {};
};

bool DirectLayout(TIFF* tif, Layout& l)
{
    uint16_t photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    uint16_t orientation = ORIENTATION_TOPLEFT, bits = 1, samples = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || planar != PLANARCONFIG_CONTIG ||
        format != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT)
        return false;
    l.bits = bits, l.samples = samples;
    l.max = bits == 16 ? 65535 : 255;
    int colours = 1;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
        l.whiteIsZero = true;
        [[fallthrough]];
    case PHOTOMETRIC_MINISBLACK:
        l.kind = Layout::Grey;
        break;
    case PHOTOMETRIC_RGB:
        l.kind = Layout::Rgb;
        colours = 3;
        break;
    case PHOTOMETRIC_PALETTE: {
        l.kind = Layout::Palette;
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (samples != 1 || (bits != 1 && bits != 2 && bits != 4 && bits != 8) ||
            !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
            return false;
        // Some writers store 8-bit values in the 16-bit map.
        const int n = 1 << bits;
        const bool eight = std::all_of(r, r + n, [](uint16_t v) { return v < 256; }) &&
                           std::all_of(g, g + n, [](uint16_t v) { return v < 256; }) &&
                           std::all_of(b, b + n, [](uint16_t v) { return v < 256; });
        auto scale = [eight](uint16_t v) { return eight ? v : (uint32_t(v) * 255 + 32767) / 65535; };
        for (int i = 0; i < n; ++i)
            l.palette[i] = RGBAToColor(int(scale(r[i])), int(scale(g[i])), int(scale(b[i])), 255);
        return true;
    }
    default:
        return false;
    }
    if ((bits != 8 && bits != 16) || samples < colours || samples > colours + 8)
        return false;
    if (samples > colours) {
        // The first extra sample is alpha, straight unless marked as
        // premultiplied (as other readers take an unspecified one).
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds);
        l.alphaAt = colours;
        l.associated = count > 0 && kinds && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return true;
}

uint32_t Sample(const Layout& l, const uint8_t* p, int64_t i)
{
    if (l.bits == 8)
        return p[i];
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2); // libtiff hands samples over in the machine's order
    return v;
}

uint8_t To8(const Layout& l, uint32_t v) { return uint8_t(l.max == 255 ? v : (v * 255 + l.max / 2) / l.max); }

// The first n pixels of a row from the decoded samples at p.
void ConvertRow(const Layout& l, const uint8_t* p, TColor* out, int n)
{
    if (l.bits == 8 && l.alphaAt < 0 && !l.whiteIsZero) {
        if (l.kind == Layout::Rgb && l.samples == 3)
            return RgbToColors(p, out, n);
        if (l.kind == Layout::Grey && l.samples == 1)
            return GreyToColors(p, out, n);
    }
    for (int x = 0; x < n; ++x) {
        if (l.kind == Layout::Palette) {
            const int64_t bit = int64_t(x) * l.bits;
            out[x] = l.palette[(p[bit / 8] >> (8 - l.bits - bit % 8)) & ((1 << l.bits) - 1)];
            continue;
        }
        const int64_t at = int64_t(x) * l.samples;
        uint32_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = Sample(l, p, at + (l.kind == Layout::Rgb ? k : 0));
        if (l.whiteIsZero)
            c[0] = c[1] = c[2] = l.max - c[0];
        const uint32_t a = l.alphaAt < 0 ? l.max : Sample(l, p, at + l.alphaAt);
        if (l.associated && a > 0)
            for (uint32_t& v : c)
                v = std::min(l.max, (v * l.max + a / 2) / a);
        out[x] = RGBAToColor(To8(l, c[0]), To8(l, c[1]), To8(l, c[2]), To8(l, a));
    }
}

// Reads a direct layout row by row or tile by tile. A part that cannot be
// decoded fails a large picture and stays empty in a small one.
bool ReadDirect(TIFF* tif, const Layout& l, TQBitmap& image, bool stopOnError, TQFile& file)
{
    const uint32_t width = uint32_t(image.Width), height = uint32_t(image.Height);
    if (!TIFFIsTiled(tif)) {
        std::vector<uint8_t> row(size_t(TIFFScanlineSize64(tif)));
        if (row.size() < (size_t(width) * l.samples * l.bits + 7) / 8)
            return false;
        for (uint32_t y = 0; y < height; ++y) {
            if (y % 32 == 0) // the strips above are done with
                file.DropBefore(int64_t(TIFFGetStrileOffset(tif, TIFFComputeStrip(tif, y, 0))));
            if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
                if (stopOnError)
                    return false;
                continue;
            }
            ConvertRow(l, row.data(), image.Row(int(y)), int(width));
        }
        return true;
    }
    uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength);
    std::vector<uint8_t> tile(size_t(TIFFTileSize64(tif)));
    const size_t rowBytes = (size_t(tileWidth) * l.samples * l.bits + 7) / 8;
    if (!tileWidth || !tileLength || tile.size() < rowBytes * tileLength)
        return false;
    for (uint32_t ty = 0; ty < height; ty += tileLength)
        for (uint32_t tx = 0; tx < width; tx += tileWidth) {
            if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0) {
                if (stopOnError)
                    return false;
                continue;
            }
            const int n = int(std::min(tileWidth, width - tx));
            for (uint32_t y = ty; y < std::min(height, ty + tileLength); ++y)
                ConvertRow(l, tile.data() + (y - ty) * rowBytes, image.Row(int(y)) + tx, n);
        }
    return true;
}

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

// Every other layout libtiff knows (bilevel and 2- or 4-bit grey, CMYK,
// YCbCr, planes stored apart, turned orientations, floats), through its RGBA
// interface.
bool ReadRgba(TIFF* tif, TQBitmap& image, bool stopOnError)
{
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message) ||
        !TIFFReadRGBAImageOriented(tif, uint32_t(image.Width), uint32_t(image.Height),
                                   reinterpret_cast<uint32_t*>(image.Data()), ORIENTATION_TOPLEFT, stopOnError))
        return false;
    ToArgb(image);
    return true;
}

} // namespace

bool DecodeTIFF(std::span<const uint8_t> bytes, TQBitmap& image)
{
    TQFile file(bytes);
    return DecodeTIFF(file, image);
}

bool DecodeTIFF(TQFile& file, TQBitmap& image)
{
    if (file.Size() < 8 || !file.Data())
        return false;
    Memory memory {&file, file.Data(), toff_t(file.Size()), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(MaxPixels()) * 4);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", "r", &memory, Read, Write, Seek, Close, Size, Map, Unmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Parts that cannot be read stay empty in a small picture only.
    const bool stopOnError = int64_t(width) * height > kFreePixels;
    Layout layout;
    bool ok = width > 0 && height > 0 && PackedFits(width, height, kCodecPixelsPerByte, file.Size()) &&
              TrySetSize(image, width, height);
    if (ok)
        ok = DirectLayout(tif, layout) ? ReadDirect(tif, layout, image, stopOnError, file) : ReadRgba(tif, image, stopOnError);
    TIFFClose(tif);
    return ok;
}

} // namespace pelk
