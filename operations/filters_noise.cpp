// Noise: lightened and darkened pixels, salt and pepper, film grain. Each
// row draws from its own generator keyed once per call from the program's
// generator, so a seeded run gives the same picture on any number of
// threads.
#include "operations/filters.h"
#include "operations/random.h"
#include "operations/row_blocks.h"

namespace pelk {

namespace {

// c := f(c, row's generator) for every pixel.
template <class F>
void EachPixelRandom(TQBitmap& image, F f)
{
    const uint64_t key = RandomKey();
    ForRowBlocks(image.Height, image.PixelCount() * 2, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            TRandomRow random(key, y);
            TColor* row = image.Row(y);
            for (int x = 0; x < image.Width; ++x)
                row[x] = f(row[x], random);
        }
    });
}

TColor AddToEach(TColor c, int dr, int dg, int db)
{
    return (c & 0xFF000000u) | TColor(ClampByte(RedOf(c) + dr)) << 16 | TColor(ClampByte(GreenOf(c) + dg)) << 8 |
           TColor(ClampByte(BlueOf(c) + db));
}

} // namespace

// Of every 256 pixels, amount / 2 lighter by 15 and as many darker.
void AddNoise(TQBitmap& image, int amount)
{
    EachPixelRandom(image, [amount](TColor c, TRandomRow& random) {
        const int r = random.Below(256);
        return r < amount / 2 ? AddToEach(c, 15, 15, 15) : (r < amount ? AddToEach(c, -15, -15, -15) : c);
    });
}

void AddSaltPepper(TQBitmap& image, int amount)
{
    EachPixelRandom(image, [amount](TColor c, TRandomRow& random) {
        const int r = random.Below(256);
        return r < amount / 2 ? c | 0xFFFFFFu : (r < amount ? c & 0xFF000000u : c);
    });
}

// Each channel moves by a draw in -amount/2 .. amount - 1 - amount/2; the
// draws come green, red, blue.
void AddFilmGrain(TQBitmap& image, int amount)
{
    const int half = amount / 2;
    EachPixelRandom(image, [amount, half](TColor c, TRandomRow& random) {
        const int green = random.Below(amount), red = random.Below(amount), blue = random.Below(amount);
        return AddToEach(c, red - half, green - half, blue - half);
    });
}

} // namespace pelk
