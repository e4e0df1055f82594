// Nearest-neighbour halving, doubling and tripling, and the screen
// imitations: scanlines, arcade RGB masks and an old television's stripes.
// None reads a neighbour.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TPlain = TNeighbours<TColor>;

// Each channel shifted down by one, alpha kept.
TColor Half(TColor c) { return (c & 0xFF000000u) | ((c >> 1) & 0x7F7F7Fu); }

// Each channel times 5 / Divisor (a division by 1.6 or 3.2), alpha kept.
template <int Divisor>
TColor Dim(TColor c)
{
    auto channel = [&](int shift) { return TColor(RoundHalfEven(5 * int((c >> shift) & 0xFF), Divisor)) << shift; };
    return (c & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Channel 0 red, 1 green, 2 blue of c alone, opaque.
TColor Pure(TColor c, int channel) { return 0xFF000000u | (c & (0xFF0000u >> (8 * channel))); }

TColor Red(TColor c) { return Pure(c, 0); }
TColor Green(TColor c) { return Pure(c, 1); }
TColor Blue(TColor c) { return Pure(c, 2); }

TBlock<2> DoubleBlock(const TPlain& n) { return Uniform<2>(n.E); }
TBlock<3> TripleBlock(const TPlain& n) { return Uniform<3>(n.E); }

TBlock<2> ScanlineHorizontalBlock(const TPlain& n)
{
    const TColor half = Half(n.E);
    return {n.E, half, n.E, half};
}

TBlock<2> ScanlineVerticalBlock(const TPlain& n)
{
    const TColor half = Half(n.E);
    return {n.E, n.E, half, half};
}

TBlock<2> MAME2xBlock(const TPlain& n)
{
    const TColor d = Dim<8>(n.E);
    return {n.E, n.E, d, d};
}

TBlock<3> MAME3xBlock(const TPlain& n)
{
    const TColor d = Dim<8>(n.E), dd = Dim<16>(d);
    return {n.E, n.E, n.E, d, d, d, dd, dd, dd};
}

TBlock<2> MAMERGB2xBlock(const TPlain& n) { return {Red(n.E), Green(n.E), Blue(n.E), n.E}; }

TBlock<3> MAMERGB3xBlock(const TPlain& n)
{
    const TColor e = n.E, r = Red(e), g = Green(e), b = Blue(e);
    return {e, g, b, b, e, r, r, g, e};
}

TBlock<2> OldTV2xBlock(const TPlain& n)
{
    const int grey = (RedOf(n.E) + GreenOf(n.E) + BlueOf(n.E)) / 3;
    return {Red(n.E), Green(n.E), Blue(n.E), RGBAToColor(grey, grey, grey, 255)};
}

} // namespace

void NearestHalf(TQBitmap& image)
{
    TQBitmap out;
    out.SetSizeUncleared(image.Width / 2, image.Height / 2);
    ForRowBlocks(out.Height, out.PixelCount(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const TColor* src = image.Row(2 * y);
            TColor* dst = out.Row(y);
            for (int x = 0; x < out.Width; ++x)
                dst[x] = src[2 * x];
        }
    });
    image = std::move(out);
}

void NearestDouble(TQBitmap& image) { ScaleBy<2, TPlain, DoubleBlock>(image); }
void NearestTriple(TQBitmap& image) { ScaleBy<3, TPlain, TripleBlock>(image); }
void ScanlineHorizontal(TQBitmap& image) { ScaleBy<2, TPlain, ScanlineHorizontalBlock>(image); }
void ScanlineVertical(TQBitmap& image) { ScaleBy<2, TPlain, ScanlineVerticalBlock>(image); }
void MAME2x(TQBitmap& image) { ScaleBy<2, TPlain, MAME2xBlock>(image); }
void MAME3x(TQBitmap& image) { ScaleBy<3, TPlain, MAME3xBlock>(image); }
void MAMERGB2x(TQBitmap& image) { ScaleBy<2, TPlain, MAMERGB2xBlock>(image); }
void MAMERGB3x(TQBitmap& image) { ScaleBy<3, TPlain, MAMERGB3xBlock>(image); }
void OldTV2x(TQBitmap& image) { ScaleBy<2, TPlain, OldTV2xBlock>(image); }

// Stripes of red, green and blue, each source pixel two rows high, with the
// even output columns then moved down one row. Written directly: an even
// column's pixel on row j is the stripe of row j - 1 (row 0 keeps its own).
void OldTV3x(TQBitmap& image)
{
    TQBitmap out;
    out.SetSizeUncleared(int64_t(image.Width) * 3, int64_t(image.Height) * 2);
    ForRowBlocks(out.Height, out.PixelCount(), [&](int y0, int y1) {
        for (int j = y0; j < y1; ++j) {
            const TColor* odd = image.Row(j / 2);
            const TColor* even = image.Row(std::max(j - 1, 0) / 2);
            TColor* dst = out.Row(j);
            for (int k = 0; k < out.Width; ++k)
                dst[k] = Pure((k & 1 ? odd : even)[k / 3], k % 3);
        }
    });
    image = std::move(out);
}

} // namespace pelk
