// The scalers that compare colours for exact equality (alpha included) and
// only ever copy a neighbour: the Eagle rule, and the Scale2x and Scale3x
// rules, Scale4x being Scale2x twice.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TExact = TNeighbours<TColor>;

TBlock<2> Scale2xBlock(const TExact& n)
{
    const TColor B = n.B, D = n.D, E = n.E, F = n.F, H = n.H;
    if (B == H || D == F) // no edge through E: spares the four tests below
        return Uniform<2>(E);
    return {B == D ? B : E, B == F ? F : E, D == H ? D : E, F == H ? H : E};
}

TBlock<2> EagleFastBlock(const TExact& n)
{
    return TBlock<2> {n.A == n.D && n.A == n.B ? n.A : n.E, n.B == n.C && n.C == n.F ? n.C : n.E,
                      n.D == n.G && n.G == n.H ? n.G : n.E, n.F == n.I && n.H == n.I ? n.I : n.E};
}

TBlock<3> Scale3xFastBlock(const TExact& n)
{
    const TColor A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, I = n.I;
    const bool P = B == D && D != H && B != F, Q = B == F && B != D && F != H;
    const bool R = D == H && D != B && H != F, S = F == H && D != H && B != F;
    // clang-format off
    return TBlock<3> {
        P ? D : E, (P && C != E) || (Q && A != E) ? B : E, Q ? F : E,
        (R && A != E) || (P && G != E) ? D : E, E, (Q && I != E) || (S && C != E) ? F : E,
        R ? D : E, (S && G != E) || (R && I != E) ? H : E, S ? F : E,
    };
    // clang-format on
}

} // namespace

void EagleFast(TQBitmap& image) { ScaleBy<2, TExact, EagleFastBlock>(image); }
void Scale2xFast(TQBitmap& image) { ScaleBy<2, TExact, Scale2xBlock>(image); }
void Scale3xFast(TQBitmap& image) { ScaleBy<3, TExact, Scale3xFastBlock>(image); }

void Scale4xFast(TQBitmap& image)
{
    Scale2xFast(image);
    Scale2xFast(image);
}

} // namespace pelk
