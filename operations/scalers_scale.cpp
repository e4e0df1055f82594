// The tolerant Scale2x and Scale3x kinds: the Scale rules with ColorsSimilar
// in place of equality and blends in place of copies; AdvInterp, which
// leans the corners back toward E; DES2; and the three SCL scalers.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TNear = TNeighbours<TPx>;

bool Sim(const TPx& p, const TPx& q) { return ColorsSimilar(p, q); }

// Corners move toward E: 5 parts of the blend, 3 of E.
template <bool Soften>
TColor Corner(TColor blend, TColor e)
{
    return Soften ? Weighted2<5, 3>(blend, e) : blend;
}

template <bool Soften>
TBlock<2> Scale2xBlock(const TNear& n)
{
    const TPx &B = n.B, &D = n.D, &E = n.E, &F = n.F, &H = n.H;
    TBlock<2> out = Uniform<2>(E);
    if (Sim(B, H) || Sim(D, F))
        return out;
    if (Sim(B, D))
        out[0] = Corner<Soften>(Blend2(B, D), E);
    if (Sim(B, F))
        out[1] = Corner<Soften>(Blend2(B, F), E);
    if (Sim(H, D))
        out[2] = Corner<Soften>(Blend2(H, D), E);
    if (Sim(H, F))
        out[3] = Corner<Soften>(Blend2(H, F), E);
    return out;
}

template <bool Soften>
TBlock<3> Scale3xBlock(const TNear& n)
{
    const TPx &A = n.A, &B = n.B, &C = n.C, &D = n.D, &E = n.E, &F = n.F, &G = n.G, &H = n.H, &I = n.I;
    TBlock<3> out = Uniform<3>(E);
    if (Sim(B, H) || Sim(D, F))
        return out;
    const bool db = Sim(D, B), bf = Sim(B, F), dh = Sim(D, H), hf = Sim(H, F);
    if (db)
        out[0] = Corner<Soften>(Blend2(D, B), E);
    if (bf)
        out[2] = Corner<Soften>(Blend2(B, F), E);
    if (dh)
        out[6] = Corner<Soften>(Blend2(D, H), E);
    if (hf)
        out[8] = Corner<Soften>(Blend2(H, F), E);
    // E1: Blend3 (B, D, F), Blend2 (D, B) or Blend2 (F, B); the others alike.
    out[1] = SideBlend(B, D, db && !Sim(E, C), F, bf && !Sim(E, A), E);
    out[3] = SideBlend(D, B, db && !Sim(E, G), H, dh && !Sim(E, A), E);
    out[5] = SideBlend(F, B, bf && !Sim(E, I), H, hf && !Sim(E, C), E);
    out[7] = SideBlend(H, D, dh && !Sim(E, I), F, hf && !Sim(E, G), E);
    return out;
}

// The four tests of the SCL and DES2 kinds: D or F takes over a corner when
// an edge runs past it and not through it.
struct TSclTests {
    bool E0, E1, E2, E3;
    explicit TSclTests(const TNear& n)
        : E0(Sim(n.D, n.B) && !Sim(n.B, n.F) && !Sim(n.D, n.H)), E1(Sim(n.B, n.F) && !Sim(n.B, n.D) && !Sim(n.F, n.H)),
          E2(Sim(n.D, n.H) && !Sim(n.D, n.B) && !Sim(n.H, n.F)), E3(Sim(n.H, n.F) && !Sim(n.D, n.H) && !Sim(n.B, n.F))
    {
    }
};

TBlock<2> Super2xSCLBlock(const TNear& n)
{
    const TSclTests t(n);
    const TColor towardD = Weighted2<3, 1>(n.E, n.D), towardF = Weighted2<3, 1>(n.E, n.F);
    return {t.E0 ? n.D : towardD, t.E1 ? n.F : towardF, t.E2 ? n.D : towardD, t.E3 ? n.F : towardF};
}

TBlock<2> DES2Block(const TNear& n)
{
    const TSclTests t(n);
    const TColor E = n.E, g = t.E0 ? n.D : E, h = t.E1 ? n.F : E, l = t.E2 ? n.D : E, m = t.E3 ? n.F : E;
    return TBlock<2> {Weighted2<3, 1>(g, E), Weighted2<3, 1>(h, Weighted2<3, 1>(E, n.F)),
                      Weighted2<3, 1>(l, Weighted2<3, 1>(E, n.H)), Weighted2<3, 1>(m, Weighted2<3, 1>(E, n.I))};
}

TBlock<2> Scale2xSCLBlock(const TNear& n)
{
    const TSclTests t(n);
    return TBlock<2> {t.E0 ? n.D : n.E, t.E1 ? n.F : n.E, t.E2 ? n.D : n.E, t.E3 ? n.F : n.E};
}

// Super2xSCL's colours pushed away from E: per channel (E + (2X - E)) / 2,
// the inner term clamped to a byte.
TBlock<2> Ultra2xSCLBlock(const TNear& n)
{
    TBlock<2> out = Super2xSCLBlock(n);
    const TColor E = n.E;
    for (TColor& x : out) {
        auto channel = [&](int shift) {
            const int e = int((E >> shift) & 0xFF), v = int((x >> shift) & 0xFF);
            return TColor((e + ClampByte(2 * v - e)) / 2) << shift;
        };
        x = 0xFF000000u | channel(16) | channel(8) | channel(0);
    }
    return out;
}

} // namespace

void Scale2x(TQBitmap& image) { ScaleBy<2, TNear, Scale2xBlock<false>>(image); }
void AdvInterp2x(TQBitmap& image) { ScaleBy<2, TNear, Scale2xBlock<true>>(image); }
void Scale3x(TQBitmap& image) { ScaleBy<3, TNear, Scale3xBlock<false>>(image); }
void AdvInterp3x(TQBitmap& image) { ScaleBy<3, TNear, Scale3xBlock<true>>(image); }

void DES2(TQBitmap& image) { ScaleBy<2, TNear, DES2Block>(image); }
void Scale2xSCL(TQBitmap& image) { ScaleBy<2, TNear, Scale2xSCLBlock>(image); }
void Super2xSCL(TQBitmap& image) { ScaleBy<2, TNear, Super2xSCLBlock>(image); }
void Ultra2xSCL(TQBitmap& image) { ScaleBy<2, TNear, Ultra2xSCLBlock>(image); }

} // namespace pelk
