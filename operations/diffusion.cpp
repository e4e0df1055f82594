#include "operations/diffusion.h"

namespace pelk {

namespace {
const TShare kFloydShares[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
} // namespace

const TKernel kFloydSteinberg = {16, kFloydShares, 4, 1, 1, 1};

void DiffuseRed(TQBitmap& image, const TKernel& k, int x, int y, int error)
{
    if (x < k.Left || x > image.Width - 1 - k.Right || y > image.Height - 1 - k.Below)
        return;
    for (int i = 0; i < k.Count; ++i) {
        const TShare& s = k.Shares[i];
        TColor& c = image.Row(y + s.Dy)[x + s.Dx];
        const int red = ClampByteF(((c >> 16) & 0xFF) + double(error) * s.Weight / k.Divisor);
        c = (c & 0xFF00FFFFu) | TColor(red) << 16;
    }
}

} // namespace pelk
