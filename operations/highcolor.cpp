/*
 * Clears low channel bits in place with one mask per format. Pixels inside the one-pixel frame are
 * cut first, in reading order, so that diffused error reaches neighbours before their own cut; the
 * frame follows.
 */
#include "operations/highcolor.h"

#include "operations/diffusion.h"

namespace pelk {

namespace {

const struct {
    int Format;
    int Bits[3]; // red, green, blue
} kFormats[] = {
    {232, {2, 3, 2}}, {233, {2, 3, 3}}, {444, {4, 4, 4}}, {555, {5, 5, 5}}, {565, {5, 6, 5}},
};

// The mask that keeps the top bits of each channel.
TColor ChannelMask(int format)
{
    const int* bits = kFormats[4].Bits;
    for (const auto& f : kFormats)
        if (f.Format == format)
            bits = f.Bits;
    // For 5 bits, 0xFF00 >> 5 is 0x7F8, whose low byte 0xF8 has the top five bits set.
    auto top = [](int b) { return TColor(0xFF00u >> b) & 0xFF; };
    return 0xFF000000u | top(bits[0]) << 16 | top(bits[1]) << 8 | top(bits[2]);
}

void Cut(TQBitmap& image, int format, bool diffuse)
{
    const TColor mask = ChannelMask(format);
    const int w = image.Width, h = image.Height;
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x <= w - 2; ++x) {
            TColor& c = image.Row(y)[x];
            const TColor old = c;
            c &= mask;
            if (diffuse)
                for (int shift : {16, 8, 0})
                    SpreadError(image, kFloydSteinberg, x, y, int((old >> shift) & 0xFF) - int((c >> shift) & 0xFF),
                                shift);
        }
    // The frame comes last because diffusion from inside may have changed it. Corners are masked
    // twice, which changes nothing.
    for (int y = 0; y < h; ++y) {
        image.Row(y)[0] &= mask;
        image.Row(y)[w - 1] &= mask;
    }
    for (int x = 0; x < w; ++x) {
        image.Row(0)[x] &= mask;
        image.Row(h - 1)[x] &= mask;
    }
}

} // namespace

void HighColor(TQBitmap& image, int format) { Cut(image, format, false); }
void HighColorFloyd(TQBitmap& image, int format) { Cut(image, format, true); }

} // namespace pelk
