/*
 * Marks each colour met in a table with one bit per 24-bit value, then counts the bits set, so a
 * repeated colour counts once.
 */
#include "app/colour_count.h"

#include <bit>
#include <vector>

namespace pelk::app {

int CountColours(const QImage& image)
{
    // One flag per red, green and blue: 2 MiB, whatever the picture's size.
    std::vector<uint64_t> seen(size_t(1) << 18);
    // Both formats keep the colour in the low 24 bits, so neither needs a converted copy.
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width(), height = argb.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = row[x] & 0xFFFFFF;
            // The upper 18 bits choose the word and the low 6 the bit: 0x000041 is bit 1 of word
            // 1.
            seen[rgb >> 6] |= uint64_t(1) << (rgb & 63);
        }
    }
    int count = 0;
    for (uint64_t word : seen)
        count += std::popcount(word);
    return count;
}

} // namespace pelk::app
