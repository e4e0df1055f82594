#include "operations/diffusion.h"

namespace pelk {

namespace {

const TShare kFloydShares[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
const TShare kJarvisShares[] = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                {2, 1, 3},  {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
const TShare kFanShares[] = {{1, 0, 7}, {-2, 1, 1}, {-1, 1, 3}, {0, 1, 5}};
const TShare kBurkesShares[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
const TShare kStuckiShares[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                                {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
const TShare kAtkinsonShares[] = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
const TShare kSierra2Shares[] = {{1, 0, 4}, {2, 0, 3}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 3}, {1, 1, 2}, {2, 1, 1}};
const TShare kSierra2_4AShares[] = {{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}};
const TShare kSierra3Shares[] = {{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                                 {1, 1, 4}, {2, 1, 2}, {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
const TShare kShiauFan4Shares[] = {{1, 0, 4}, {-2, 1, 1}, {-1, 1, 1}, {0, 1, 2}};
const TShare kShiauFan5Shares[] = {{1, 0, 8}, {-3, 1, 1}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 4}};

// error x weight / divisor rounded down. Added to a channel and clamped this
// equals adding the real quotient and truncating the clamped sum.
int Share(int error, int weight, int divisor)
{
    const int p = error * weight, q = p / divisor;
    return (p % divisor != 0 && p < 0) ? q - 1 : q;
}

} // namespace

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
    if (x < k.Left || x > image.Width - 1 - k.Right || y > image.Height - 1 - k.Below)
        return;
    SpreadError(image, k, x, y, error, 16);
}

} // namespace pelk
