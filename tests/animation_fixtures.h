// Animated GIF and PNG files built byte by byte for tests: PNG chunks with
// zlib, GIF images through giflib's encoder, every frame of one colour.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/bitmap.h"
#include "tests/test_support.h"

namespace pelk::test {

// An animated PNG frame, RGBA 8-bit.
struct PngFrame {
    int x, y, w, h;
    TColor colour; // every pixel
    uint8_t dispose = 0, blend = 0;
    uint16_t num = 1, den = 10;
};

// An animated PNG of w x h; with a default colour, a default image of it
// comes before the first fcTL and every frame is in fdAT chunks.
Bytes Apng(int w, int h, const std::vector<PngFrame>& frames, std::optional<TColor> defaultImage = {});

// Colour indices 0 white, 1 red, 2 green, 3 blue.
struct GifFrame {
    int x, y, w, h;
    int index;             // every pixel
    int delay = 10;        // hundredths; -1 writes no graphic control extension
    int disposal = 0;
    int transparent = -1;
};

struct GifFile {
    Bytes bytes;
    std::vector<size_t> images; // where each image separator is
};

GifFile Gif(int w, int h, const std::vector<GifFrame>& frames);

} // namespace pelk::test
