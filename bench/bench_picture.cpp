/*
 * Computes the benchmark picture from a formula and a fixed noise seed, so that each run works on
 * the same pixels.
 */
#include "bench/bench_picture.h"

#include <cmath>

namespace pelk::bench {

const TQBitmap& Picture()
{
    // Built on the first call and kept for the life of the process, so a benchmark should call
    // this once before its timing starts.
    static const TQBitmap picture = [] {
        constexpr int side = 2900;
        TQBitmap p;
        p.SetSize(side, side);
        uint32_t noise = 1;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                noise = noise * 1103515245 + 12345;
                // Four bits of the generator give 0 to 15, shifted to -8 to 7.
                const int n = int((noise >> 16) & 15) - 8;
                const double fx = double(x) / side, fy = double(y) / side;
                p.SetRGBA(x, y, ClampByte(int(255 * fx) + n), ClampByte(int(127.5 + 127 * std::sin(9 * fx * fy)) + n),
                          ClampByte(int(255 * (1 - fy)) + n), 255);
            }
        return p;
    }();
    return picture;
}

TQBitmap PreviewCrop()
{
    const TQBitmap& big = Picture();
    TQBitmap crop;
    crop.SetSize(447, 225);
    CopyRect(big, crop, (big.Width - 447) / 2, (big.Height - 225) / 2, 0, 0, 447, 225);
    return crop;
}

} // namespace pelk::bench
