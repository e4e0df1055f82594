// The EPX kind: EpxB and EpxC at factor 2, Epx3 at factor 3. Four flags say
// which pairs of E's side neighbours form an edge that is not part of a
// flat area; corners blend along those edges, and the finer variants also
// blend the sides between them.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TNear = TNeighbours<TPx>;

bool Sim(const TPx& p, const TPx& q) { return ColorsSimilar(p, q); }

struct TEpx {
    const TNear& n;
    bool BD, FB, DH, HF; // the flags fBD, fFB, fDH, fHF

    explicit TEpx(const TNear& w) : n(w)
    {
        const TPx &A = n.A, &B = n.B, &C = n.C, &D = n.D, &E = n.E, &F = n.F, &G = n.G, &H = n.H, &I = n.I;
        BD = Sim(B, D) && (!Sim(E, A) || !Sim(E, I) || !Sim(B, C) || !Sim(D, G));
        FB = Sim(F, B) && (!Sim(E, C) || !Sim(E, G) || !Sim(F, I) || !Sim(B, A));
        DH = Sim(D, H) && (!Sim(E, C) || !Sim(E, G) || !Sim(D, A) || !Sim(H, I));
        HF = Sim(H, F) && (!Sim(E, A) || !Sim(E, I) || !Sim(H, G) || !Sim(F, C));
    }

    // No neighbour resembles E.
    bool Lonely() const
    {
        for (const TPx* p : {&n.A, &n.B, &n.C, &n.D, &n.F, &n.G, &n.H, &n.I})
            if (Sim(n.E, *p))
                return false;
        return true;
    }

    // The corners' blends along their edges, or E.
    TColor TopLeft() const { return BD ? Blend2(n.B, n.D) : n.E.C; }
    TColor TopRight() const { return FB ? Blend2(n.F, n.B) : n.E.C; }
    TColor BottomLeft() const { return DH ? Blend2(n.D, n.H) : n.E.C; }
    TColor BottomRight() const { return HF ? Blend2(n.H, n.F) : n.E.C; }

    // The sides between two corners, or E.
    TColor Left() const { return SideBlend(n.D, n.B, BD && !Sim(n.E, n.G), n.H, DH && !Sim(n.E, n.A), n.E); }
    TColor Bottom() const { return SideBlend(n.H, n.D, DH && !Sim(n.E, n.I), n.F, HF && !Sim(n.E, n.G), n.E); }
    TColor Right() const { return SideBlend(n.F, n.H, HF && !Sim(n.E, n.C), n.B, FB && !Sim(n.E, n.I), n.E); }
    TColor Top() const { return SideBlend(n.B, n.F, FB && !Sim(n.E, n.A), n.D, BD && !Sim(n.E, n.C), n.E); }
};

// The edge tests that every EPX variant starts from: no edge runs through E.
bool Open(const TNear& n) { return !Sim(n.D, n.F) && !Sim(n.H, n.B); }

TBlock<2> EpxBBlock(const TNear& n)
{
    const TPx &A = n.A, &C = n.C, &E = n.E, &G = n.G, &I = n.I;
    const bool touches = Sim(E, n.D) || Sim(E, n.H) || Sim(E, n.F) || Sim(E, n.B) ||
                         ((!Sim(A, I) || Sim(E, G) || Sim(E, C)) && (!Sim(G, C) || Sim(E, A) || Sim(E, I)));
    if (!Open(n) || !touches)
        return Uniform<2>(E);
    const TEpx t(n);
    return TBlock<2> {t.TopLeft(), t.TopRight(), t.BottomLeft(), t.BottomRight()};
}

TBlock<2> EpxCBlock(const TNear& n)
{
    const TColor E = n.E;
    if (!Open(n))
        return Uniform<2>(E);
    const TEpx t(n);
    const TColor J = t.TopLeft(), K = t.TopRight(), L = t.BottomLeft(), M = t.BottomRight();
    if (t.Lonely())
        return TBlock<2> {Weighted2<3, 1>(E, J), Weighted2<3, 1>(E, K), Weighted2<3, 1>(E, L), Weighted2<3, 1>(E, M)};
    const TColor left = t.Left(), bottom = t.Bottom(), right = t.Right(), top = t.Top();
    return TBlock<2> {Weighted4(J, top, left, E), Weighted4(K, bottom, right, E), Weighted4(L, left, bottom, E),
                      Weighted4(M, right, top, E)};
}

TBlock<3> Epx3Block(const TNear& n)
{
    const TColor E = n.E;
    TBlock<3> out = Uniform<3>(E);
    if (!Open(n))
        return out;
    const TEpx t(n);
    out[0] = t.TopLeft(), out[2] = t.TopRight(), out[6] = t.BottomLeft(), out[8] = t.BottomRight();
    if (!t.Lonely())
        out[1] = t.Top(), out[3] = t.Left(), out[5] = t.Right(), out[7] = t.Bottom();
    return out;
}

} // namespace

void EpxB(TQBitmap& image) { ScaleBy<2, TNear, EpxBBlock>(image); }
void EpxC(TQBitmap& image) { ScaleBy<2, TNear, EpxCBlock>(image); }
void Epx3(TQBitmap& image) { ScaleBy<3, TNear, Epx3Block>(image); }

} // namespace pelk
