// ZSoft PCX: one to four planes of 1 bit (black and white, then the header's
// sixteen colours), packed 2- and 4-bit pixels, 8-bit pictures with the
// 256-colour palette at the end (grey without it), and 8-bit red, green,
// blue and alpha planes; raw or run-length. Every row takes the header's
// bytes per line for each plane, so odd strides and padded rows read as
// their writers meant. The writer stores three 8-bit planes, run-length.
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/pc_readers.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

constexpr int kPcxHeader = 128;
constexpr int kPaletteBytes = 768;

struct TPcxHeader {
    int Version, Encoding, Bits, Planes, BytesPerLine;
    int64_t Width, Height;
    TColor Colours16[16];
};

TPcxHeader ReadHeader(const uint8_t* h)
{
    TPcxHeader p{};
    p.Version = h[1];
    p.Encoding = h[2];
    p.Bits = h[3];
    auto word = [h](int at) { return int(h[at] | h[at + 1] << 8); };
    p.Width = int64_t(word(8)) - word(4) + 1;
    p.Height = int64_t(word(10)) - word(6) + 1;
    p.Planes = h[65];
    p.BytesPerLine = word(66);
    for (int i = 0; i < 16; ++i)
        p.Colours16[i] = RGBAToColor(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i], 255);
    return p;
}

// The pixel layouts a PCX row can have.
enum class TPcxLayout { Mono, BitPlanes, Packed, Indexed8, Rgb, Rgba };

bool RowLayout(const TPcxHeader& h, TPcxLayout& layout)
{
    if (h.Bits == 1 && h.Planes == 1)
        layout = TPcxLayout::Mono;
    else if (h.Bits == 1 && h.Planes <= 4)
        layout = TPcxLayout::BitPlanes;
    else if ((h.Bits == 2 || h.Bits == 4) && h.Planes == 1)
        layout = TPcxLayout::Packed;
    else if (h.Bits == 8 && h.Planes == 1)
        layout = TPcxLayout::Indexed8;
    else if (h.Bits == 8 && h.Planes == 3)
        layout = TPcxLayout::Rgb;
    else if (h.Bits == 8 && h.Planes == 4)
        layout = TPcxLayout::Rgba;
    else
        return false;
    return true;
}

// Run-length rows: a byte with its two top bits set repeats the next byte
// (its low six bits) times, any other byte stands for itself. A run may go
// on into the next row; past the end of the data the rows are 0.
class TPcxRuns {
public:
    TPcxRuns(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}

    void Next(uint8_t* out, int64_t n)
    {
        uint8_t* const stop = out + n;
        if (left_ > 0) {
            const int64_t k = std::min<int64_t>(left_, n);
            std::memset(out, value_, size_t(k));
            out += k;
            left_ -= int(k);
        }
        const uint8_t* p = p_;
#if defined(__SSE2__)
        // While the row has room for a stretch of literals and a whole run:
        // the literals before the next count byte are copied 16 at a time.
        const __m128i countFrom = _mm_set1_epi8(char(0xC0));
        while (stop - out >= 80 && end_ - p >= 18) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int counts = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, countFrom), v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            const int literals = counts ? __builtin_ctz(unsigned(counts)) : 16;
            out += literals;
            p += literals;
            if (literals == 16)
                continue;
            const int k = p[0] & 0x3F;
            const uint8_t value = p[1];
            p += 2;
            if (k <= 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_set1_epi8(char(value)));
            else
                std::memset(out, value, size_t(k));
            out += k;
        }
#endif
        p_ = p;
        while (out < stop) {
            if (p_ >= end_) {
                std::memset(out, 0, size_t(stop - out));
                break;
            }
            const uint8_t c = *p_++;
            if (c < 0xC0) {
                *out++ = c;
                continue;
            }
            left_ = c & 0x3F;
            value_ = p_ < end_ ? *p_++ : 0;
            const int64_t k = std::min<int64_t>(left_, stop - out);
            std::memset(out, value_, size_t(k));
            out += k;
            left_ -= int(k);
        }
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    int left_ = 0;
    uint8_t value_ = 0;
};

struct TPcxPalette {
    TColor Colours[256];
};

void ConvertRow(TPcxLayout layout, const TPcxHeader& h, const TPcxPalette& pal, const uint8_t* p, TColor* out,
                TColor& alphaSeen)
{
    const int64_t w = h.Width, stride = h.BytesPerLine;
    switch (layout) {
    case TPcxLayout::Mono:
        for (int64_t x = 0; x < w; ++x)
            out[x] = p[x >> 3] >> (7 - (x & 7)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
        break;
    case TPcxLayout::BitPlanes:
        for (int64_t x = 0; x < w; ++x) {
            int index = 0;
            for (int plane = 0; plane < h.Planes; ++plane)
                index |= (p[plane * stride + (x >> 3)] >> (7 - (x & 7)) & 1) << plane;
            out[x] = pal.Colours[index];
        }
        break;
    case TPcxLayout::Packed: {
        const int bits = h.Bits, perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int64_t x = 0; x < w; ++x)
            out[x] = pal.Colours[p[x / perByte] >> (8 - bits - bits * int(x % perByte)) & mask];
        break;
    }
    case TPcxLayout::Indexed8:
        for (int64_t x = 0; x < w; ++x)
            out[x] = pal.Colours[p[x]];
        break;
    case TPcxLayout::Rgb: {
        const uint8_t *r = p, *g = p + stride, *b = p + 2 * stride;
        for (int64_t x = 0; x < w; ++x)
            out[x] = 0xFF000000u | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
        break;
    }
    case TPcxLayout::Rgba: {
        const uint8_t *r = p, *g = p + stride, *b = p + 2 * stride, *a = p + 3 * stride;
        TColor seen = 0;
        for (int64_t x = 0; x < w; ++x) {
            out[x] = TColor(a[x]) << 24 | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
            seen |= out[x];
        }
        alphaSeen |= seen;
        break;
    }
    }
}

} // namespace

int ReadPCX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const int64_t size = file.Size();
    const uint8_t* bytes = file.Data();
    if (size < kPcxHeader || bytes[0] != 10)
        return kUnreadable;
    const TPcxHeader h = ReadHeader(bytes);
    const int v = h.Version;
    if ((v != 0 && v != 2 && v != 3 && v != 4 && v != 5) || h.Encoding > 1)
        return kUnreadable;
    if (h.Width < 1 || h.Height < 1)
        return kUnreadable;
    TPcxLayout layout;
    if (!RowLayout(h, layout))
        return kUnsupportedSubformat;
    // Each plane's row holds at least its pixels.
    if (h.BytesPerLine < (h.Width * h.Bits + 7) / 8)
        return kUnreadable;

    TPcxPalette pal;
    int64_t dataEnd = size;
    if (layout == TPcxLayout::Indexed8) {
        // The 256 colours follow the marker 12 at the end; without it the
        // picture is grey.
        const bool tail = size >= kPcxHeader + 1 + kPaletteBytes && bytes[size - kPaletteBytes - 1] == 12;
        const uint8_t* c = bytes + size - kPaletteBytes;
        for (uint32_t i = 0; i < 256; ++i)
            pal.Colours[i] =
                tail ? RGBAToColor(c[3 * i], c[3 * i + 1], c[3 * i + 2], 255) : 0xFF000000u | i * 0x010101u;
        if (tail)
            dataEnd = size - kPaletteBytes - 1;
    } else {
        std::copy(std::begin(h.Colours16), std::end(h.Colours16), pal.Colours);
    }

    const int64_t rowBytes = int64_t(h.BytesPerLine) * h.Planes, present = dataEnd - kPcxHeader;
    // A run of two bytes stands for at most 63.
    if (!Encodable(rowBytes * h.Height, present, h.Encoding ? 32 : kRasterShortfall))
        return kUnreadable;
    image.SetSizeUncleared(h.Width, h.Height);

    const uint8_t* data = bytes + kPcxHeader;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    TPcxRuns runs(data, data + present);
    TColor alphaSeen = 0;
    for (int y = 0; y < image.Height; ++y) {
        const uint8_t* p = row.data();
        if (h.Encoding) {
            runs.Next(row.data(), rowBytes);
        } else if ((y + 1) * rowBytes <= present) {
            p = data + y * rowBytes;
        } else {
            const int64_t at = std::min(y * rowBytes, present), have = std::min(rowBytes, present - at);
            std::memcpy(row.data(), data + at, size_t(have));
            std::memset(row.data() + have, 0, row.size() - size_t(have));
        }
        ConvertRow(layout, h, pal, p, image.Row(y), alphaSeen);
    }
    if (layout == TPcxLayout::Rgba && !(alphaSeen >> 24)) {
        TColor* p = image.Data();
        for (int64_t i = 0, n = image.PixelCount(); i < n; ++i)
            p[i] |= 0xFF000000u;
    }
    return kReadOk;
}

namespace {

// One plane's row as runs: a run of up to 63 equal bytes is a count byte
// and the value; a single byte stands for itself unless its top bits would
// make it a count.
void PackPlane(const uint8_t* p, int n, std::vector<uint8_t>& out)
{
    for (int i = 0; i < n;) {
        const uint8_t v = p[i];
        int run = 1;
        while (i + run < n && run < 63 && p[i + run] == v)
            ++run;
        if (run > 1 || v >= 0xC0)
            out.push_back(uint8_t(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

} // namespace

// Run-length rows: the format's only defined encoding, and the one other
// readers take.
void WritePCX(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    const int w = work.Width, h = work.Height;
    uint8_t header[kPcxHeader] = {10, 5, 1, 8};
    auto word = [&header](int at, int v) { header[at] = uint8_t(v), header[at + 1] = uint8_t(v >> 8); };
    word(8, w - 1);
    word(10, h - 1);
    word(12, 72);
    word(14, 72);
    header[65] = 3;
    word(66, w);
    word(68, 1);
    out.WriteBytes(header, sizeof header);
    std::vector<uint8_t> planes(static_cast<size_t>(w) * 3), packed;
    for (int y = 0; y < h; ++y) {
        const TColor* in = work.Row(y);
        for (int x = 0; x < w; ++x) {
            planes[size_t(x)] = uint8_t(in[x] >> 16);
            planes[size_t(w + x)] = uint8_t(in[x] >> 8);
            planes[size_t(2 * w + x)] = uint8_t(in[x]);
        }
        packed.clear();
        for (int plane = 0; plane < 3; ++plane)
            PackPlane(planes.data() + size_t(plane) * size_t(w), w, packed);
        out.WriteBytes(packed.data(), packed.size());
    }
}

} // namespace pelk
