// DirectDraw surfaces: the first level of the texture, told by the
// four-character code, by the DX10 header's format number, or by the pixel
// format's bit masks. Block codings BC1 to BC7 (DXT1 to DXT5, ATI1/BC4U,
// ATI2/BC5U, BC6H, BC7); uncompressed RGB, RGBA, luminance and 8-bit
// palettes. Blocks cover the picture in rows of ceil(width / 4); the parts
// of edge blocks outside the picture are dropped.
#include <algorithm>
#include <cstring>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/paint_bptc.h"
#include "formats/paint_units.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

enum class TDdsKind { BC1, BC2, BC3, BC4, BC5, BC6H, BC6HSigned, BC7, Masks, Palette8 };

struct TFourCC {
    const char* Code;
    TDdsKind Kind;
};

constexpr TFourCC kFourCCs[] = {
    {"DXT1", TDdsKind::BC1}, {"DXT2", TDdsKind::BC2}, {"DXT3", TDdsKind::BC2}, {"DXT4", TDdsKind::BC3},
    {"DXT5", TDdsKind::BC3}, {"ATI1", TDdsKind::BC4}, {"BC4U", TDdsKind::BC4}, {"ATI2", TDdsKind::BC5},
    {"BC5U", TDdsKind::BC5},
};

struct TMasks {
    uint32_t Bits, Red, Green, Blue, Alpha;
    bool Luminance;
};

// DXGI format numbers of the DX10 header; uncompressed ones carry masks.
struct TDxgiFormat {
    int First, Last;
    TDdsKind Kind;
    TMasks Masks;
};

constexpr TDxgiFormat kDxgiFormats[] = {
    {27, 30, TDdsKind::Masks, {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false}}, // R8G8B8A8
    {60, 62, TDdsKind::Masks, {8, 0xFF, 0, 0, 0, true}},                        // R8
    {70, 72, TDdsKind::BC1, {}},
    {73, 75, TDdsKind::BC2, {}},
    {76, 78, TDdsKind::BC3, {}},
    {79, 80, TDdsKind::BC4, {}},
    {82, 83, TDdsKind::BC5, {}},
    {87, 87, TDdsKind::Masks, {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}}, // B8G8R8A8
    {88, 88, TDdsKind::Masks, {32, 0xFF0000, 0xFF00, 0xFF, 0, false}},          // B8G8R8X8
    {90, 91, TDdsKind::Masks, {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}},
    {92, 93, TDdsKind::Masks, {32, 0xFF0000, 0xFF00, 0xFF, 0, false}},
    {94, 95, TDdsKind::BC6H, {}},
    {96, 96, TDdsKind::BC6HSigned, {}},
    {97, 99, TDdsKind::BC7, {}},
};

constexpr uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kPalette8 = 0x20, kRgb = 0x40, kLuminance = 0x20000;

struct TDds {
    int64_t Width = 0, Height = 0, Data = 128;
    TDdsKind Kind = TDdsKind::Masks;
    TMasks Masks{};
};

int ParseHeader(const TByteView& b, TDds& d)
{
    if (b.Size() < 4 || std::memcmp(b.From(0).data(), "DDS ", 4) != 0)
        return kUnreadable;
    d.Height = b.LongLE(12);
    d.Width = b.LongLE(16);
    const uint32_t flags = b.LongLE(80);
    const std::span<const uint8_t> code = b.From(84);
    if (flags & kFourCC) {
        if (code.size() >= 4 && std::memcmp(code.data(), "DX10", 4) == 0) {
            const int format = int(b.LongLE(128));
            d.Data = 148;
            for (const TDxgiFormat& f : kDxgiFormats)
                if (format >= f.First && format <= f.Last) {
                    d.Kind = f.Kind;
                    d.Masks = f.Masks;
                    return kReadOk;
                }
            return kUnsupportedSubformat;
        }
        for (const TFourCC& f : kFourCCs)
            if (code.size() >= 4 && std::memcmp(code.data(), f.Code, 4) == 0) {
                d.Kind = f.Kind;
                return kReadOk;
            }
        return kUnsupportedSubformat;
    }
    if (flags & kPalette8) {
        d.Kind = TDdsKind::Palette8;
        return kReadOk;
    }
    if (!(flags & (kRgb | kLuminance)))
        return kUnsupportedSubformat;
    d.Masks = {b.LongLE(88), b.LongLE(92), b.LongLE(96), b.LongLE(100), flags & kAlphaPixels ? b.LongLE(104) : 0,
               (flags & kLuminance) != 0};
    const uint32_t bits = d.Masks.Bits;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 ? kReadOk : kUnsupportedSubformat;
}

// 5-6-5 colour, each field widened to 8 bits by repeating its top bits.
void Colour565(int v, int (&c)[3])
{
    c[0] = int(WidenBits(uint32_t(v) >> 11, 5));
    c[1] = int(WidenBits(uint32_t(v) >> 5 & 63, 6));
    c[2] = int(WidenBits(uint32_t(v) & 31, 5));
}

// Colour block: two 5-6-5 endpoints and sixteen 2-bit indices. BC1 blocks
// whose first endpoint is not above the second have three colours and
// transparent black; the other codings always use four colours.
void ColourBlock(const uint8_t* p, bool punchThrough, TColor* pixels)
{
    const int v0 = p[0] | p[1] << 8, v1 = p[2] | p[3] << 8;
    int c0[3], c1[3];
    Colour565(v0, c0);
    Colour565(v1, c1);
    TColor colours[4];
    colours[0] = RGBAToColor(c0[0], c0[1], c0[2], 255);
    colours[1] = RGBAToColor(c1[0], c1[1], c1[2], 255);
    int c2[3], c3[3];
    const bool three = punchThrough && v0 <= v1;
    for (int c = 0; c < 3; ++c) {
        if (three) {
            c2[c] = (c0[c] + c1[c]) / 2;
            c3[c] = 0;
        } else {
            c2[c] = (2 * c0[c] + c1[c] + 1) / 3;
            c3[c] = (c0[c] + 1) / 3 + (2 * c1[c] + 1) / 3;
        }
    }
    colours[2] = RGBAToColor(c2[0], c2[1], c2[2], 255);
    colours[3] = three ? 0 : RGBAToColor(c3[0], c3[1], c3[2], 255);
    const uint32_t indices = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
    for (int i = 0; i < 16; ++i)
        pixels[i] = colours[indices >> (2 * i) & 3];
}

// Eight-step or six-step interpolated values from two endpoints and 3-bit
// indices: the alpha of BC3 and the channels of BC4 and BC5.
void ValueBlock(const uint8_t* p, uint8_t* values)
{
    const int a0 = p[0], a1 = p[1];
    int table[8] = {a0, a1};
    if (a0 > a1) {
        for (int n = 1; n <= 6; ++n)
            table[n + 1] = ((7 - n) * a0 + n * a1 + 3) / 7;
    } else {
        for (int n = 1; n <= 4; ++n)
            table[n + 1] = ((5 - n) * a0 + n * a1 + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(p[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        values[i] = uint8_t(table[bits >> (3 * i) & 7]);
}

void WithAlpha(TColor* pixels, const uint8_t* alpha)
{
    for (int i = 0; i < 16; ++i)
        pixels[i] = (pixels[i] & 0xFFFFFFu) | TColor(alpha[i]) << 24;
}

void DecodeBlock(TDdsKind kind, const uint8_t* p, TColor* pixels)
{
    uint8_t a[16], b[16];
    switch (kind) {
    case TDdsKind::BC1:
        ColourBlock(p, true, pixels);
        break;
    case TDdsKind::BC2: // explicit 4-bit alpha, row by row
        ColourBlock(p + 8, false, pixels);
        for (int i = 0; i < 16; ++i)
            a[i] = uint8_t((p[i / 2] >> (4 * (i & 1)) & 15) * 17);
        WithAlpha(pixels, a);
        break;
    case TDdsKind::BC3:
        ColourBlock(p + 8, false, pixels);
        ValueBlock(p, a);
        WithAlpha(pixels, a);
        break;
    case TDdsKind::BC4:
        ValueBlock(p, a);
        for (int i = 0; i < 16; ++i)
            pixels[i] = Grey(a[i]);
        break;
    case TDdsKind::BC5:
        ValueBlock(p, a);
        ValueBlock(p + 8, b);
        for (int i = 0; i < 16; ++i)
            pixels[i] = RGBAToColor(a[i], b[i], 0, 255);
        break;
    case TDdsKind::BC6H:
    case TDdsKind::BC6HSigned:
        DecodeBC6HBlock(p, kind == TDdsKind::BC6HSigned, pixels);
        break;
    default:
        DecodeBC7Block(p, pixels);
        break;
    }
}

int ReadBlocks(const TByteView& b, const TDds& d, TQBitmap& image)
{
    const int blockBytes = d.Kind == TDdsKind::BC1 || d.Kind == TDdsKind::BC4 ? 8 : 16;
    const int64_t across = (d.Width + 3) / 4, down = (d.Height + 3) / 4;
    // A row of blocks makes four rows of pixels.
    if (!SetSizeForRaster(image, d.Width, d.Height, (across * blockBytes + 3) / 4, b.Size() - d.Data, false))
        return kUnreadable;
    uint8_t block[16];
    TColor pixels[16];
    for (int64_t by = 0; by < down; ++by)
        for (int64_t bx = 0; bx < across; ++bx) {
            const int64_t at = d.Data + (by * across + bx) * blockBytes;
            for (int i = 0; i < blockBytes; ++i)
                block[i] = b[at + i];
            DecodeBlock(d.Kind, block, pixels);
            for (int i = 0; i < 16; ++i) {
                const int64_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < d.Width && y < d.Height)
                    image.SetPixelFast(int(x), int(y), pixels[i]);
            }
        }
    return kReadOk;
}

// A mask's field widened to 8 bits; a missing field reads as none.
struct TField {
    int Shift = 0;
    uint32_t Max = 0;

    explicit TField(uint32_t mask)
    {
        if (!mask)
            return;
        Shift = __builtin_ctz(mask);
        Max = mask >> Shift;
    }
    int Of(uint32_t v) const { return Max ? int((uint64_t(v >> Shift & Max) * 255 + Max / 2) / Max) : 0; }
};

int ReadMasks(const TByteView& b, const TDds& d, TQBitmap& image)
{
    TMasks m = d.Masks;
    const int bytes = int(m.Bits / 8);
    // Luminance files with no usable mask hold the value in the whole sample.
    const uint32_t whole = m.Bits == 32 ? 0xFFFFFFFFu : (1u << m.Bits) - 1;
    if (m.Luminance && (m.Red == 0 || (m.Red & ~whole)))
        m.Red = (m.Alpha & 0xFF) == 0 ? 0xFF : 0xFF00;
    const TField red(m.Red & whole), green(m.Green & whole), blue(m.Blue & whole), alpha(m.Alpha & whole);
    if (!SetSizeForRaster(image, d.Width, d.Height, d.Width * bytes, b.Size() - d.Data, false))
        return kUnreadable;
    int64_t at = d.Data;
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x, at += bytes) {
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= uint32_t(b[at + i]) << (8 * i);
            const int a = m.Alpha & whole ? alpha.Of(v) : 255;
            const int r = red.Of(v);
            out[x] = m.Luminance ? RGBAToColor(r, r, r, a) : RGBAToColor(r, green.Of(v), blue.Of(v), a);
        }
    }
    return kReadOk;
}

// 256 entries of red, green, blue and a flag byte, then an index per pixel.
int ReadPalette8(const TByteView& b, const TDds& d, TQBitmap& image)
{
    const int64_t data = d.Data + 1024;
    if (!SetSizeForRaster(image, d.Width, d.Height, d.Width, b.Size() - data, false))
        return kUnreadable;
    TColor palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = RGBAToColor(b[d.Data + 4 * i], b[d.Data + 4 * i + 1], b[d.Data + 4 * i + 2], 255);
    int64_t at = data;
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x)
            out[x] = palette[b[at++]];
    }
    return kReadOk;
}

} // namespace

int ReadDDS(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    TDds d;
    if (const int code = ParseHeader(b, d); code != kReadOk)
        return code;
    if (d.Width < 1 || d.Height < 1 || d.Data > b.Size())
        return kUnreadable;
    switch (d.Kind) {
    case TDdsKind::Masks:
        return ReadMasks(b, d, image);
    case TDdsKind::Palette8:
        return ReadPalette8(b, d, image);
    default:
        return ReadBlocks(b, d, image);
    }
}

} // namespace pelk
