// The 2xSaI kind on a 4 x 4 window: SaI2X, SuperSaI and SuperEagle. Where
// both diagonals through E's block are edges, the neighbours beyond them
// vote (SaIVote) on which one wins.
#include "operations/scaler_kernel.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

using TWindow = TWindow4<TPx>;

// Reads the stored keys, so a blended colour must be wrapped in a TPx, which computes its key,
// before it can be tested.
bool Sim(const TPx& p, const TPx& q) { return ColorsSimilar(p, q); }

// SuperEagle's lean of a diagonal colour c toward base: 3 parts of c blended
// with whichever of p and q it resembles, 1 part of base; else half and half.
TColor Lean(const TPx& c, const TPx& p, const TPx& q, const TPx& base)
{
    const bool cp = Sim(c, p), cq = Sim(c, q);
    // The 3/4 share is split over c, p and q, so all four colours weigh a quarter; with one match,
    // c and that match weigh 3/8 each.
    if (cp && cq)
        return Weighted2<3, 1>(Blend3(c, p, q), base);
    if (cp)
        return Weighted2<3, 1>(Blend2(c, p), base);
    if (cq)
        return Weighted2<3, 1>(Blend2(c, q), base);
    return Blend2(c, base);
}

// Two diagonal tests on the square P11, P21, P12, P22 choose among four cases. The answer lists
// the block row by row: top left, top right, bottom left, bottom right.
TBlock<2> SuperEagleBlock(const TWindow& w)
{
    // clang-format off
    const auto& [P00, P10, P20, P30,
                 P01, P11, P21, P31,
                 P02, P12, P22, P32,
                 P03, P13, P23, P33] = w.P;
    // clang-format on
    if (Sim(P11, P22)) {
        const TPx d(Blend2(P11, P22));
        if (Sim(P12, P21)) {
            const TPx u(Blend2(P21, P12));
            const int r = SaIVote(u, d, P02, P13) + SaIVote(u, d, P01, P10) + SaIVote(u, d, P23, P32) +
                          SaIVote(u, d, P20, P31);
            // A pair that resembles d alone counts +1, so a positive sum means d fills the
            // surroundings and u is drawn as the line across it. With all four pairs on d, r is 4.
            if (r > 0) {
                const TColor both = Blend2(d, u);
                return {both, u, u, both};
            }
            const TColor side = r == 0 ? u.C : Blend2(d, u);
            return {P11, side, side, P11};
        }
        return {P11, Lean(d, P10, P32, P21), Lean(d, P23, P01, P12), P11};
    }
    if (Sim(P12, P21)) {
        const TPx u(Blend2(P21, P12));
        return {Lean(u, P02, P20, P11), u, u, Lean(u, P31, P13, P22)};
    }
    // Each corner keeps 6/8 of its own pixel and takes 1/8 from each side neighbour in the square:
    // 80 beside 0 and 40 gives 520 / 8 = 65.
    return {Weighted3(P11, P12, P21), Weighted3(P21, P11, P22), Weighted3(P12, P11, P22), Weighted3(P22, P12, P21)};
}

// The top left output is P11 in every case. The tests for e2 are those for e1 mirrored on the
// diagonal from P00 to P33 (Pij becomes Pji), so both must change together to keep that symmetry.
TBlock<2> SaI2XBlock(const TWindow& w)
{
    // clang-format off
    const auto& [P00, P10, P20, P30,
                 P01, P11, P21, P31,
                 P02, P12, P22, P32,
                 P03, P13, P23, P33] = w.P;
    // clang-format on
    const bool main = Sim(P11, P22), anti = Sim(P21, P12);
    if (main && !anti) {
        const TPx f(Blend2(P11, P22));
        const bool e1 = (Sim(f, P10) && Sim(P21, P32)) ||
                        (Sim(f, P12) && Sim(f, P20) && !Sim(P21, P10) && Sim(P21, P30));
        const bool e2 = (Sim(f, P01) && Sim(P12, P23)) ||
                        (Sim(f, P21) && Sim(f, P02) && !Sim(P01, P12) && Sim(P12, P03));
        return {P11, e1 ? P11.C : Blend2(f, P21), e2 ? P11.C : Blend2(f, P12), P11};
    }
    if (anti && !main) {
        const TPx g(Blend2(P21, P12));
        const bool e1 = (Sim(g, P20) && Sim(P11, P02)) ||
                        (Sim(g, P10) && Sim(g, P22) && !Sim(P11, P20) && Sim(P11, P00));
        const bool e2 = (Sim(g, P02) && Sim(P11, P20)) ||
                        (Sim(g, P01) && Sim(g, P22) && !Sim(P11, P02) && Sim(P11, P00));
        const TColor mid = Blend2(P11, g);
        return {P11, e1 ? g.C : mid, e2 ? g.C : mid, g};
    }
    if (main && anti) {
        const TPx f(Blend2(P11, P22)), g(Blend2(P21, P12));
        if (Sim(f, g))
            return Uniform<2>(P11);
        const TColor both = Blend2(f, g);
        // The last two terms swap f and g and are subtracted, so in all four a pair resembling
        // only g raises r and one resembling only f lowers it. The less supported side then wins
        // the bottom right.
        const int r = SaIVote(f, g, P01, P10) + SaIVote(f, g, P32, P23) - SaIVote(g, f, P31, P20) -
                      SaIVote(g, f, P02, P13);
        return {P11, both, both, r < 0 ? g.C : (r > 0 ? P11.C : both)};
    }
    TColor e1 = Blend2(P11, P21), e2 = Blend2(P11, P12);
    if (Sim(P11, P12) && Sim(P11, P20) && !Sim(P21, P10) && Sim(P21, P30))
        e1 = P11;
    else if (Sim(P21, P10) && Sim(P21, P22) && !Sim(P11, P20) && Sim(P11, P00))
        e1 = Blend3(P21, P10, P22);
    if (Sim(P11, P21) && Sim(P11, P02) && !Sim(P01, P12) && Sim(P12, P03))
        e2 = P11;
    else if (Sim(P12, P01) && Sim(P12, P22) && !Sim(P11, P02) && Sim(P11, P00))
        e2 = Blend3(P12, P01, P22);
    return {P11, e1, e2, Blend4(P11, P21, P12, P22)};
}

// The diagonals settle the right column, e1 and e3; the left column starts as P11 and P12 and is
// blended only near a slanted edge.
TBlock<2> SuperSaIBlock(const TWindow& w)
{
    // clang-format off
    const auto& [P00, P10, P20, P30,
                 P01, P11, P21, P31,
                 P02, P12, P22, P32,
                 P03, P13, P23, P33] = w.P;
    // clang-format on
    const bool main = Sim(P11, P22), anti = Sim(P12, P21);
    TColor e1, e3;
    if (anti && !main) {
        e1 = e3 = Blend2(P12, P21);
    } else if (main && !anti) {
        e1 = e3 = P11;
    } else if (main && anti) {
        const TPx g(Blend2(P12, P21)), h(Blend2(P11, P22));
        const int r = SaIVote(g, h, P02, P13) + SaIVote(g, h, P01, P10) + SaIVote(g, h, P23, P32) +
                      SaIVote(g, h, P20, P31);
        e1 = e3 = r > 0 ? g.C : (r < 0 ? P11.C : Blend2(h, g));
    } else {
        // The tests for e1 below are these flipped top to bottom (row j becomes 3 - j); e0 and e2
        // pair up the same way.
        if (Sim(P22, P21) && Sim(P22, P13) && !Sim(P12, P23) && !Sim(P22, P03))
            e3 = Weighted2<3, 1>(Blend3(P22, P21, P13), P12);
        else if (Sim(P12, P11) && Sim(P12, P23) && !Sim(P12, P33) && !Sim(P22, P13))
            e3 = Weighted2<3, 1>(Blend3(P12, P11, P23), P22);
        else
            e3 = Blend2(P12, P22);
        if (Sim(P21, P22) && Sim(P21, P10) && !Sim(P21, P00) && !Sim(P11, P20))
            e1 = Weighted2<3, 1>(Blend3(P21, P22, P10), P11);
        else if (Sim(P11, P12) && Sim(P11, P20) && !Sim(P21, P10) && !Sim(P11, P30))
            e1 = Weighted2<3, 1>(Blend3(P11, P12, P20), P21);
        else
            e1 = Blend2(P11, P21);
    }
    TColor e2 = P12;
    // P12 keeps half, and the three edge colours share the rest, a sixth each.
    if (Sim(P11, P22) && Sim(P11, P01) && !Sim(P12, P21) && !Sim(P11, P23))
        e2 = Blend2(P12, Blend3(P11, P22, P01));
    else if (Sim(P11, P02) && Sim(P11, P21) && !Sim(P12, P01) && !Sim(P11, P03))
        e2 = Blend2(P12, Blend3(P11, P02, P21));
    TColor e0 = P11;
    if (Sim(P12, P21) && Sim(P12, P02) && !Sim(P11, P22) && !Sim(P12, P20))
        e0 = Blend2(Blend3(P12, P21, P02), P11);
    else if (Sim(P12, P01) && Sim(P12, P22) && !Sim(P11, P02) && !Sim(P12, P00))
        e0 = Blend2(Blend3(P12, P01, P22), P11);
    return {e0, e1, e2, e3};
}

} // namespace

// The window reaches one pixel left of and above E but two right and below. Clamping repeats the
// edge, so in the last column P21 equals P11.
void SuperEagle(TQBitmap& image) { ScaleBy<2, TWindow, SuperEagleBlock>(image); }
void SaI2X(TQBitmap& image) { ScaleBy<2, TWindow, SaI2XBlock>(image); }
void SuperSaI(TQBitmap& image) { ScaleBy<2, TWindow, SuperSaIBlock>(image); }

} // namespace pelk
