/*
 * Spreads the rounding error of a quantized pixel over neighbours not yet visited. A kernel joins
 * a table of shares with a divisor and the margins it needs; DiffuseRed tests the margins, then
 * SpreadError adds the shares one by one. FloydSteinbergPlane does the same for one kernel on a
 * byte plane, with the pixels in progress held in local variables. Pixels must be visited in
 * reading order, since the shares point right or down.
 */
#include "operations/diffusion.h"

#include <bit>

namespace pelk {

namespace {

const TShare kFloydShares[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
const TShare kJarvisShares[] = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                {2, 1, 3},  {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
const TShare kFanShares[] = {{1, 0, 7}, {-2, 1, 1}, {-1, 1, 3}, {0, 1, 5}};
const TShare kBurkesShares[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
const TShare kStuckiShares[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                                {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
// These weights add up to 6 of 8, so a quarter of the error is dropped; in the other kernels they
// add up to the divisor.
const TShare kAtkinsonShares[] = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
const TShare kSierra2Shares[] = {{1, 0, 4}, {2, 0, 3}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 3}, {1, 1, 2}, {2, 1, 1}};
const TShare kSierra2_4AShares[] = {{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}};
const TShare kSierra3Shares[] = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                                 {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
const TShare kShiauFan4Shares[] = {{1, 0, 4}, {-2, 1, 1}, {-1, 1, 1}, {0, 1, 2}};
const TShare kShiauFan5Shares[] = {{1, 0, 8}, {-3, 1, 1}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 4}};

// error x weight / divisor rounded down. Added to a channel and clamped this
// equals adding the real quotient and truncating the clamped sum. Most
// divisors are powers of two, where an arithmetic shift rounds down.
inline int Share(int error, int weight, int divisor)
{
    const int p = error * weight;
    if ((divisor & (divisor - 1)) == 0)
        return p >> std::countr_zero(unsigned(divisor));
    // Division truncates toward zero, so a negative product with a remainder needs one less: -10 x
    // 8 / 42 gives -1, remainder -38, hence -2.
    const int q = p / divisor;
    return (p % divisor != 0 && p < 0) ? q - 1 : q;
}

} // namespace

// Left, Right and Below must be no smaller than the furthest offsets in the shares, because
// DiffuseRed relies on them alone to keep SpreadError inside the picture.
const TKernel kFloydSteinberg = {16, kFloydShares, 1, 1, 1};
const TKernel kJarvis = {48, kJarvisShares, 2, 2, 2};
const TKernel kFan = {16, kFanShares, 2, 2, 1};
const TKernel kBurkes = {32, kBurkesShares, 2, 2, 1};
const TKernel kStucki = {42, kStuckiShares, 2, 2, 2};
const TKernel kAtkinson = {8, kAtkinsonShares, 1, 2, 2};
const TKernel kSierra2 = {16, kSierra2Shares, 2, 2, 1};
const TKernel kSierra2_4A = {4, kSierra2_4AShares, 1, 1, 1};
const TKernel kSierra3 = {32, kSierra3Shares, 2, 2, 2};
const TKernel kShiauFan4 = {8, kShiauFan4Shares, 2, 1, 1};
const TKernel kShiauFan5 = {16, kShiauFan5Shares, 3, 1, 1};

void SpreadError(TQBitmap& image, const TKernel& k, int x, int y, int error, int shift)
{
    for (const TShare& s : k.Shares) {
        TColor& c = image.Row(y + s.Dy)[x + s.Dx];
        const int value = ClampByte(int((c >> shift) & 0xFF) + Share(error, s.Weight, k.Divisor));
        c = (c & ~(0xFFu << shift)) | TColor(value) << shift;
    }
}

void DiffuseRed(TQBitmap& image, const TKernel& k, int x, int y, int error)
{
    // Near the edges the whole error is dropped, not just the shares that would fall outside.
    if (x < k.Left || x > image.Width - 1 - k.Right || y > image.Height - 1 - k.Below)
        return;
    SpreadError(image, k, x, y, error, 16);
}

void FloydSteinbergPlane(uint8_t* plane, int width, int height)
{
    auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    for (int y = 1; y < height - 1; ++y) {
        uint8_t* row = plane + int64_t(y) * width;
        uint8_t* below = row + width;
        // The pixel to visit and the two below-left of the next one, with the
        // shares they have had so far; each byte is stored once it is final.
        int next = row[1], left = below[0], middle = below[1];
        for (int x = 1; x < width - 1; ++x) {
            // A value of 100 becomes 0, and its error of 100 gives 43 to the right, 18 below left,
            // 31 below and 6 below right.
            const int now = next >= 128 ? 255 : 0, error = next - now;
            row[x] = uint8_t(now);
            next = clamp(row[x + 1] + (error * 7 >> 4));
            below[x - 1] = uint8_t(clamp(left + (error * 3 >> 4)));
            left = clamp(middle + (error * 5 >> 4));
            middle = clamp(below[x + 1] + (error >> 4));
        }
        // After the last visited column the carried values belong to the right end of both rows;
        // they must be stored, as the next row starts from the plane.
        if (width > 2) {
            row[width - 1] = uint8_t(next);
            below[width - 2] = uint8_t(left);
            below[width - 1] = uint8_t(middle);
        }
    }
}

} // namespace pelk
