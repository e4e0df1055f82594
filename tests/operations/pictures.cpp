/*
 * Builds small bitmaps from a list or from one colour and flattens bitmaps into vectors that tests
 * can compare with ==.
 */
#include "tests/operations/pictures.h"

namespace pelk::test {

TQBitmap Picture(int w, int h, const std::vector<TColor>& pixels)
{
    TQBitmap image;
    image.SetSize(w, h);
    // Surplus colours are dropped; a short list leaves the remaining pixels as SetSize made them.
    for (size_t i = 0; i < pixels.size() && i < size_t(image.PixelCount()); ++i)
        image.Data()[i] = pixels[i];
    return image;
}

TQBitmap Flat(int w, int h, TColor colour)
{
    TQBitmap image;
    image.SetSize(w, h);
    image.Fill(colour);
    return image;
}

std::vector<TColor> Pixels(const TQBitmap& image)
{
    return std::vector<TColor>(image.Data(), image.Data() + image.PixelCount());
}

std::vector<int> Reds(const TQBitmap& image)
{
    std::vector<int> reds;
    for (TColor c : Pixels(image))
        reds.push_back(RedOf(c));
    return reds;
}

} // namespace pelk::test
