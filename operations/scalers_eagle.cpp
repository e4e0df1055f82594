// The tolerant Eagle kind: a corner takes the blend of the three neighbours
// around it when they are similar; Eagle3x also fills the edges between two
// such corners.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TNear = TNeighbours<TPx>;

// A corner: p is similar to both neighbours q and r, and then the blend of
// the three.
struct TCorner {
    bool On;
    TColor Colour;
    TCorner(const TPx& p, const TPx& q, const TPx& r, TColor e)
        : On(ColorsSimilar(p, q) && ColorsSimilar(p, r)), Colour(On ? Blend3(p, q, r) : e)
    {
    }
};

TColor Between(const TCorner& p, const TCorner& q, TColor e) { return p.On && q.On ? Blend2(p.Colour, q.Colour) : e; }

template <bool Edges>
TBlock<3> Eagle3xBlock(const TNear& n)
{
    const TColor E = n.E;
    const TCorner tl(n.A, n.B, n.D, E), tr(n.C, n.B, n.F, E), bl(n.G, n.D, n.H, E), br(n.I, n.F, n.H, E);
    TBlock<3> out = Uniform<3>(E);
    out[0] = tl.Colour, out[2] = tr.Colour, out[6] = bl.Colour, out[8] = br.Colour;
    if (Edges) {
        out[1] = Between(tl, tr, E);
        out[3] = Between(tl, bl, E);
        out[5] = Between(tr, br, E);
        out[7] = Between(bl, br, E);
    }
    return out;
}

TBlock<2> Eagle2xBlock(const TNear& n)
{
    const TColor E = n.E;
    return TBlock<2> {TCorner(n.B, n.A, n.D, E).Colour, TCorner(n.C, n.B, n.F, E).Colour,
                      TCorner(n.G, n.D, n.H, E).Colour, TCorner(n.H, n.F, n.I, E).Colour};
}

} // namespace

void Eagle2x(TQBitmap& image) { ScaleBy<2, TNear, Eagle2xBlock>(image); }
void Eagle3x(TQBitmap& image) { ScaleBy<3, TNear, Eagle3xBlock<true>>(image); }
void Eagle3xB(TQBitmap& image) { ScaleBy<3, TNear, Eagle3xBlock<false>>(image); }

} // namespace pelk
