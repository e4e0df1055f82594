// PIC and PNT: extensions several programs used, told apart by size and
// signature in a fixed order; some variants are another family's format.
#include <array>
#include <vector>

#include "core/picture_size.h"
#include "formats/further.h"
#include "formats/result_codes.h"
#include "formats/retro/amiga.h"
#include "formats/retro/atari_st.h"
#include "formats/retro/other8.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// 1. A 640 x 400 page of one-bit rows, a set bit black.
// 2. 50 49 43 DC 30 30: the one-bit picture ICN files also hold.
// 3. "FORM": an IFF picture.
// 4. Width and height, 12345 at 54, a grey byte a pixel from 76.
int ReadPIC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() == 32000) {
        DecodeOneBitRows(bytes, 0, image, 640, 400, 80, kBlack, kWhite);
        return kReadOk;
    }
    if (StartsWith(bytes, "PIC\xDC" "00"))
        return ReadSignedOneBitPicture(bytes, image);
    if (StartsWith(bytes, "FORM"))
        return ReadIffPicture(file, image);
    const int width = bytes.WordLE(0), height = bytes.WordLE(2);
    if (bytes.WordLE(54) != 12345 || width == 0 || height == 0 ||
        !SetSizeForRaster(image, width, height, width, bytes.Size() - 76, false))
        return kUnreadable;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelFast(x, y, Grey(bytes[76 + int64_t(y) * width + x]));
    return kReadOk;
}

// The CGA and EGA colours of the 312 x 176 PNT pictures.
constexpr std::array<TColor, 16> kEgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

constexpr int kEgaWidth = 312, kEgaHeight = 176;
constexpr size_t kEgaPixels = kEgaWidth * kEgaHeight;
constexpr int64_t kEgaPlain = 22 + kEgaPixels / 2;

// 1. 32-bit width and height at 4 and 8 and a byte a pixel from 20, nothing
//    more: value 0 is transparent black, value v the grey v.
// 2. Without the signature 13 "PNT": a MacPaint document.
// 3. A 312 x 176 picture in the EGA colours from 22: two pixels a byte, or
//    pairs of a byte and a count of its two pixels.
int ReadPNT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t w = bytes.LongLE(4), h = bytes.LongLE(8);
    if (w > 0 && h > 0 && w <= bytes.Size() && h <= bytes.Size() && w * h + 20 == bytes.Size()) {
        image.SetSizeUncleared(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = bytes[20 + y * w + x];
                image.SetPixelFast(x, y, v ? Grey(v) : 0);
            }
        return kReadOk;
    }
    if (!StartsWith(bytes, "\x13PNT"))
        return ReadMacPaint(file, image);
    // Values past the picture are dropped; pixels the data does not reach are 0.
    std::vector<uint8_t> values;
    values.reserve(kEgaPixels);
    auto put = [&](uint8_t b, int64_t times) {
        for (int64_t t = 0; t < times && values.size() < kEgaPixels; ++t)
            values.insert(values.end(), {uint8_t(b >> 4), uint8_t(b & 15)});
    };
    if (bytes.Size() == kEgaPlain)
        for (int64_t i = 22; i < bytes.Size(); ++i)
            put(bytes[i], 1);
    else
        for (int64_t i = 22; i + 1 < bytes.Size() && values.size() < kEgaPixels; i += 2)
            put(bytes[i], bytes[i + 1]);
    values.resize(kEgaPixels, 0);
    image.SetSizeUncleared(kEgaWidth, kEgaHeight);
    for (int y = 0; y < kEgaHeight; ++y)
        for (int x = 0; x < kEgaWidth; ++x)
            image.SetPixelFast(x, y, kEgaPalette[values[size_t(y * kEgaWidth + x)]]);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"PIC", ReadPIC},
    {"PNT", ReadPNT},
};

} // namespace

std::span<const TReadRow> FurtherVariantReaders() { return kRows; }

} // namespace pelk
