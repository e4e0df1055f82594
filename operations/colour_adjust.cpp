/*
 * Recolours a picture in place, one pixel at a time, so no result depends on neighbouring pixels.
 * The operations hand a pixel function to EachPixel. Where a channel's new value depends only on
 * its old one, it is computed once for the 256 levels and looked up through ApplyChannelTables.
 * Alpha passes through unchanged except in the channel extractions, which make it opaque, and in
 * the colour replacement, which overwrites the pixel whole. ParseColorText touches no picture: it
 * turns text into a colour value with alpha 0.
 */
#include "operations/colour_adjust.h"

#include <algorithm>
#include <cmath>

#include "core/decode.h"
#include "operations/row_blocks.h"

namespace pelk {

namespace {

// f(pixel) for every pixel, rows split across threads.
template <class F>
void EachPixel(TQBitmap& image, F f)
{
    // Different row blocks may run f at the same time, so f must only read what it captures.
    ForRowBlocks(image.Height, image.PixelCount(), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TColor* row = image.Row(y);
            for (int x = 0, w = image.Width; x < w; ++x)
                row[x] = f(row[x]);
        }
    });
}

template <class F>
TChannelTable MakeTable(F f)
{
    TChannelTable t;
    // The cast wraps instead of clamping, so f has to return 0 to 255 itself.
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = uint8_t(f(i));
    return t;
}

void ApplyTable(TQBitmap& image, const TChannelTable& t) { ApplyChannelTables(image, t, t, t); }

// Bit positions of the channels in a pixel.
enum : int { R = 16, G = 8, B = 0, A = 24 };

// New red, green and blue taken from the channels at the given positions;
// alpha kept, or made opaque.
void Remap(TQBitmap& image, int red, int green, int blue, bool opaque)
{
    EachPixel(image, [=](TColor c) {
        const TColor alpha = opaque ? 0xFF000000u : (c & 0xFF000000u);
        return alpha | ((c >> red) & 0xFF) << 16 | ((c >> green) & 0xFF) << 8 | ((c >> blue) & 0xFF);
    });
}

// Round to nearest (halves to even) as an 8-bit value.
int RoundByte(double v) { return int(std::clamp<int64_t>(Nearest(v), 0, 255)); }

// Goes through whole-number hue (degrees), saturation and value (percent), so small differences
// between input colours can vanish.
TColor Enhance(TColor c)
{
    const int r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
    const int mn = std::min({r, g, b}), mx = std::max({r, g, b});
    int hue = 0;
    if (mn != mx) {
        // Later matches win when two channels share the maximum.
        if (r == mx)
            hue = (g - b) * 60 / (mx - mn);
        if (g == mx)
            hue = (b - r) * 60 / (mx - mn) + 120;
        if (b == mx)
            hue = (r - g) * 60 / (mx - mn) + 240;
        if (hue < 0)
            hue += 360;
    }
    int saturation = mx == 0 ? 0 : (mx - mn) * 100 / mx;
    int value = mx * 100 / 255;
    // Doubles the distance of saturation from 50: 60 becomes 70, while 25 and below give 0 and 75
    // and above give 100.
    saturation = int(std::clamp<int64_t>(Nearest((saturation - 50) / 0.5 + 50), 0, 100));
    // Draws value towards 50: 100 becomes 95 and 0 becomes 5, so white comes out as 242 and black
    // as 13.
    value = int(std::min<int64_t>(Nearest((value - 50) / 1.1 + 50), 100));
    if (value <= 0)
        return c & 0xFF000000u;
    const double h = hue / 60.0, k = std::floor(h), f = h - k, v = value / 100.0, s = saturation / 100.0;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // One row for each 60 degrees of hue; v is the largest channel, p the smallest, q falls and t
    // rises across the sector. Hue 90 gives k = 1 and f = 0.5, hence {q, v, p}.
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const double* o = rgb[int(k)]; // hue < 360, so k is 0..5
    return (c & 0xFF000000u) | RGBAToColor(RoundByte(o[0] * 255), RoundByte(o[1] * 255), RoundByte(o[2] * 255), 0);
}

} // namespace

void ApplyChannelTables(TQBitmap& image, const TChannelTable& red, const TChannelTable& green,
                        const TChannelTable& blue)
{
    EachPixel(image, [&](TColor c) {
        return (c & 0xFF000000u) | TColor(red[(c >> 16) & 0xFF]) << 16 | TColor(green[(c >> 8) & 0xFF]) << 8 |
               blue[c & 0xFF];
    });
}

void Sepia(TQBitmap& image, int amount)
{
    // The sepia colour of every sum of red, green and blue.
    TColor tones[766];
    // The sum reaches at most 3 * 255 = 765, and grey stays within a byte without clamping. With
    // amount 20, sum 300 gives 140, 120, 100.
    for (int sum = 0; sum < 766; ++sum) {
        const int grey = sum / 3;
        tones[sum] = RGBAToColor(ClampByte(grey + 2 * amount), ClampByte(grey + amount), grey, 0);
    }
    EachPixel(image, [&](TColor c) { return (c & 0xFF000000u) | tones[RedOf(c) + GreenOf(c) + BlueOf(c)]; });
}

void Brightness(TQBitmap& image, int amount)
{
    // amount x 2.55 exactly, so that 10 gives 25.5 and so 26.
    const int step = int(Nearest(amount * 255 / 100.0));
    ApplyTable(image, MakeTable([=](int i) { return ClampByte(i + step); }));
}

void Contrast(TQBitmap& image, int amount)
{
    // Positive amounts count five times: 40 gives factor 3, which moves level 150 to 195. At -100
    // the factor is 0 and every level becomes 128.
    const double factor = ((amount <= 0 ? amount : 5 * amount) + 100) / 100.0;
    ApplyTable(image, MakeTable([=](int i) { return RoundByte(((i / 255.0 - 0.5) * factor + 0.5) * 255); }));
}

void InvertColors(TQBitmap& image)
{
    // The XOR turns each channel v into 255 - v and spares alpha; a second call restores the
    // picture.
    EachPixel(image, [](TColor c) { return c ^ 0xFFFFFFu; });
}

void EnhanceColors(TQBitmap& image) { EachPixel(image, Enhance); }

void SwapRBG(TQBitmap& image) { Remap(image, R, B, G, false); }
void SwapBGR(TQBitmap& image) { Remap(image, B, G, R, false); }
void SwapBRG(TQBitmap& image) { Remap(image, B, R, G, false); }
void SwapGRB(TQBitmap& image) { Remap(image, G, R, B, false); }
void SwapGBR(TQBitmap& image) { Remap(image, G, B, R, false); }

void ExtractRed(TQBitmap& image) { Remap(image, R, R, R, true); }
void ExtractGreen(TQBitmap& image) { Remap(image, G, G, G, true); }
void ExtractBlue(TQBitmap& image) { Remap(image, B, B, B, true); }
void ExtractAlpha(TQBitmap& image) { Remap(image, A, A, A, true); }

TColor ParseColorText(const std::string& text)
{
    const std::string s = TrimChars(text, "");
    // At most six digits after the # are read, red in the highest byte.
    if (!s.empty() && s[0] == '#')
        return HexToInt(s.substr(1, 6)) & 0xFFFFFFu;
    std::string bare;
    for (char c : s)
        if (c != '(' && c != ')' && c != ' ')
            bare += c;
    const size_t first = bare.find(','), second = first == std::string::npos ? first : bare.find(',', first + 1);
    // A missing or empty part counts as 0, and numbers outside a byte are clamped.
    auto part = [&](size_t from, size_t to) {
        return from >= bare.size() ? 0 : ClampByte(StrToIntDef0(bare.substr(from, to - from)));
    };
    const int r = part(0, first);
    const int g = first == std::string::npos ? 0 : part(first + 1, second);
    const int b = second == std::string::npos ? 0 : part(second + 1, second + 1 + 9);
    return RGBAToColor(r, g, b, 0);
}

void ReplacePixelColor(TQBitmap& image, TColor find, TColor replacement, int threshold)
{
    EachPixel(image, [=](TColor c) {
        // The limit is inclusive and holds per channel: with threshold 10, 110 matches 100 but 111
        // does not. Alpha plays no part in the match.
        const bool near = std::abs(RedOf(c) - RedOf(find)) <= threshold &&
                          std::abs(GreenOf(c) - GreenOf(find)) <= threshold &&
                          std::abs(BlueOf(c) - BlueOf(find)) <= threshold;
        return near ? replacement : c;
    });
}

} // namespace pelk
