// The tolerant Eagle kind: a corner takes the blend of the three neighbours
// around it when they are similar; Eagle3x also fills the edges between two
// such corners.
#include <optional>

#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TNear = TNeighbours<TPx>;

// Blend3 (p, q, r) when p is similar to both q and r.
std::optional<TColor> CornerOf(const TPx& p, const TPx& q, const TPx& r)
{
    if (ColorsSimilar(p, q) && ColorsSimilar(p, r))
        return Blend3(p, q, r);
    return std::nullopt;
}

TColor EdgeOf(const std::optional<TColor>& p, const std::optional<TColor>& q, TColor e)
{
    return p && q ? Blend2(*p, *q) : e;
}

template <bool Edges>
TBlock<3> Eagle3xBlock(const TNear& n)
{
    const auto tl = CornerOf(n.A, n.B, n.D), tr = CornerOf(n.C, n.B, n.F);
    const auto bl = CornerOf(n.G, n.D, n.H), br = CornerOf(n.I, n.F, n.H);
    const TColor E = n.E;
    TBlock<3> out = Uniform<3>(E);
    out[0] = tl.value_or(E), out[2] = tr.value_or(E), out[6] = bl.value_or(E), out[8] = br.value_or(E);
    if (Edges) {
        out[1] = EdgeOf(tl, tr, E);
        out[3] = EdgeOf(tl, bl, E);
        out[5] = EdgeOf(tr, br, E);
        out[7] = EdgeOf(bl, br, E);
    }
    return out;
}

TBlock<2> Eagle2xBlock(const TNear& n)
{
    const TColor E = n.E;
    return TBlock<2> {CornerOf(n.B, n.A, n.D).value_or(E), CornerOf(n.C, n.B, n.F).value_or(E),
                      CornerOf(n.G, n.D, n.H).value_or(E), CornerOf(n.H, n.F, n.I).value_or(E)};
}

} // namespace

void Eagle2x(TQBitmap& image) { ScaleBy<2, TNear, Eagle2xBlock>(image); }
void Eagle3x(TQBitmap& image) { ScaleBy<3, TNear, Eagle3xBlock<true>>(image); }
void Eagle3xB(TQBitmap& image) { ScaleBy<3, TNear, Eagle3xBlock<false>>(image); }

} // namespace pelk
