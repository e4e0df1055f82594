#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "operations/operation_table.h"
#include "operations/row_blocks.h"
#include "operations/scaler_blends.h"
#include "operations/scalers.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

using TScaler = void (*)(TQBitmap&);

constexpr TColor W = 0xFFFFFFFF, K = 0xFF000000, R = 0xFFFF0000, B = 0xFF0000FF;

// The block that source pixel (x, y) became in an output of the factor.
std::vector<TColor> BlockOf(const TQBitmap& out, int factor, int x, int y)
{
    std::vector<TColor> block;
    for (int j = 0; j < factor; ++j)
        for (int i = 0; i < factor; ++i)
            block.push_back(out.GetPixel(factor * x + i, factor * y + j));
    return block;
}

// A window around E = (1, 1): 9 colours make a 3 x 3 picture, 16 a 4 x 4 one
// (the 2xSaI kinds' P00 ... P33, row by row).
std::vector<TColor> ScaledBlock(TScaler scaler, int factor, const std::vector<TColor>& window)
{
    const int side = window.size() == 16 ? 4 : 3;
    TQBitmap image = Picture(side, side, window);
    scaler(image);
    EXPECT_EQ(image.Width, side * factor);
    return BlockOf(image, factor, 1, 1);
}

std::vector<TColor> Greys(std::initializer_list<int> levels)
{
    std::vector<TColor> colours;
    for (int g : levels)
        colours.push_back(Grey(g));
    return colours;
}

struct TCase {
    const char* name;
    TScaler scaler;
    int factor;
    std::vector<TColor> window, want;
};

void ExpectBlocks(const std::vector<TCase>& cases)
{
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScaledBlock(c.scaler, c.factor, c.window), c.want);
    }
}

TEST(Scalers, ColorsSimilarBoundaries)
{
    const struct {
        TColor p, q;
        bool similar;
    } cases[] = {
        {Grey(0), Grey(48), true}, // luma 48 apart
        {Grey(0), Grey(49), false},
        {Grey(100), RGBAToColor(100, 100, 112, 255), true},  // blue: Cb 6 apart, Y 1, Cr 1
        {Grey(100), RGBAToColor(100, 100, 113, 255), false}, // Cb 7 apart
        {Grey(100), RGBAToColor(114, 100, 100, 255), true},  // red: Cr 7 apart, Y 4, Cb 2
        {Grey(100), RGBAToColor(115, 100, 100, 255), false}, // Cr 8 apart
        {Grey(30, 0), Grey(30, 255), true},                  // alpha plays no part
        {R, 0xFFFE0000, true},
        {R, B, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.p << " " << c.q);
        EXPECT_EQ(ColorsSimilar(c.p, c.q), c.similar);
        EXPECT_EQ(ColorsSimilar(c.q, c.p), c.similar);
        EXPECT_EQ(ColorsSimilar(TPx(c.p), TPx(c.q)), c.similar);
    }
}

// The packed test against the definition written out, on colour pairs near
// each other (where the limits bite), both ways round.
TEST(Scalers, ColorsSimilarMatchesItsDefinition)
{
    auto ycbcr = [](TColor c, int i) {
        const int64_t r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
        const int64_t v[3] = {(299 * r + 587 * g + 114 * b) / 1000,
                              (-168736 * r - 331264 * g + 500000 * b + 127500000) / 1000000,
                              (500000 * r - 418688 * g - 81312 * b + 127500000) / 1000000};
        return std::clamp<int64_t>(v[i], 0, 255);
    };
    uint32_t seed = 7;
    auto next = [&](int n) { return int((seed = seed * 1103515245 + 12345) >> 8) % n; };
    int similar = 0;
    for (int i = 0; i < 200000; ++i) {
        const TColor p = RGBAToColor(next(256), next(256), next(256), 255);
        auto near = [&](int v) { return std::clamp(v + next(41) - 20, 0, 255); };
        const TColor q = RGBAToColor(near(RedOf(p)), near(GreenOf(p)), near(BlueOf(p)), next(256));
        const bool want = std::abs(ycbcr(p, 0) - ycbcr(q, 0)) <= 48 && std::abs(ycbcr(p, 1) - ycbcr(q, 1)) <= 6 &&
                          std::abs(ycbcr(p, 2) - ycbcr(q, 2)) <= 7;
        ASSERT_EQ(ColorsSimilar(p, q), want) << std::hex << p << " " << q;
        ASSERT_EQ(ColorsSimilar(q, p), want) << std::hex << p << " " << q;
        similar += want;
    }
    EXPECT_GT(similar, 20000); // both outcomes well represented
    EXPECT_LT(similar, 180000);
}

// Halves go to the even neighbour; every blend is opaque.
TEST(Scalers, BlendsRoundHalvesToEven)
{
    const TColor transparent = RGBAToColor(1, 2, 3, 0);
    const struct {
        const char* name;
        TColor got, want;
    } cases[] = {
        {"Blend2 1, 2 -> 1.5", Blend2(Grey(1, 9), Grey(2, 0)), Grey(2)},
        {"Blend2 2, 3 -> 2.5", Blend2(Grey(2), Grey(3)), Grey(2)},
        {"Blend2 per channel", Blend2(RGBAToColor(0, 10, 255, 0), RGBAToColor(255, 13, 254, 0)),
         RGBAToColor(128, 12, 254, 255)},
        {"Blend3 2/3 and 4/3", Blend3(RGBAToColor(0, 1, 0, 0), RGBAToColor(1, 1, 0, 0), RGBAToColor(1, 2, 4, 0)),
         RGBAToColor(1, 1, 1, 255)},
        {"Blend4 0.5, 1.5, 1.25", Blend4(RGBAToColor(1, 2, 2, 0), RGBAToColor(1, 2, 1, 0), 0xFF000000, 0xFF000002),
         RGBAToColor(0, 1, 1, 255)},
        {"Weighted2 5:3, 13.75", Weighted2<5, 3>(Grey(10), Grey(20)), Grey(14)},
        {"Weighted2 3:1, 1.25 and 1.5", Weighted2<3, 1>(RGBAToColor(1, 2, 0, 0), RGBAToColor(2, 0, 0, 0)),
         RGBAToColor(1, 2, 0, 255)},
        {"Weighted3 0.5, 1.25, 1.5", Weighted3(RGBAToColor(0, 1, 1, 0), Grey(2), RGBAToColor(2, 2, 4, 0)),
         RGBAToColor(0, 1, 2, 255)},
        {"Weighted4 0.5, 1.375, 1.5",
         Weighted4(RGBAToColor(0, 1, 1, 0), Grey(1), RGBAToColor(1, 3, 3, 0), RGBAToColor(2, 2, 3, 0)),
         RGBAToColor(0, 1, 2, 255)},
        {"a blend of transparent pixels is opaque", Blend2(transparent, transparent), RGBAToColor(1, 2, 3, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name << std::hex << ": " << c.got;
}

TEST(Scalers, SaIVoteSidesWithTheSimilarColour)
{
    const TPx p(Grey(0)), q(Grey(100)), nearP(Grey(10)), nearQ(Grey(90)), between(Grey(50));
    EXPECT_EQ(SaIVote(p, q, nearQ, nearQ), 1);
    EXPECT_EQ(SaIVote(p, q, nearP, nearP), -1);
    EXPECT_EQ(SaIVote(p, q, nearQ, nearP), 0);
    EXPECT_EQ(SaIVote(p, q, between, between), 0); // like neither
    // Like both p and a q close to it: the vote goes to p.
    EXPECT_EQ(SaIVote(p, TPx(Grey(40)), TPx(Grey(20)), TPx(Grey(20))), -1);
}

// The exact-equality rules, worked out on 3 x 3 windows.
TEST(Scalers, ExactScalersByHand)
{
    ExpectBlocks({
        // B != H and D != F; only B = F holds: E1 takes F.
        {"Scale2xFast staircase", Scale2xFast, 2, {K, W, W, K, K, W, K, K, K}, {K, W, K, K}},
        // B = D but D = H: an edge runs through E, nothing changes.
        {"Scale2xFast on a line", Scale2xFast, 2, {W, W, W, W, K, K, W, W, K}, {K, K, K, K}},
        // B and D share their colour but not their alpha: not equal.
        {"Scale2xFast compares alpha", Scale2xFast, 2, {W, 0x00FFFFFF, K, W, K, K, K, K, K}, {K, K, K, K}},
        {"EagleFast: red corner over blue", EagleFast, 2, {R, R, W, R, B, W, W, W, W}, {R, B, B, W}},
        // A != D keeps E0; D = G = H gives E2 G.
        {"EagleFast needs all three equal", EagleFast, 2, {R, R, W, W, B, W, W, W, W}, {B, B, W, W}},
        // Q (B = F) and R (D = H); A = E and I = E keep E1, E3, E5 and E7.
        {"Scale3xFast staircase", Scale3xFast, 3, {K, W, W, K, K, W, K, K, K}, {K, K, W, K, K, K, K, K, K}},
        // P (B = D) and S (F = H): E0 and E1 (C != E) take B; E5 and E8 take F.
        {"Scale3xFast corner", Scale3xFast, 3, {W, W, W, W, K, B, K, B, K}, {W, W, K, K, K, B, K, K, B}},
    });
}

TEST(Scalers, ExactScalersOnWholePictures)
{
    // A lone black pixel in white stays a 2 x 2 block; Scale4x rounds its
    // corners off.
    const TQBitmap dot = Picture(3, 3, {W, W, W, W, K, W, W, W, W});
    TQBitmap image = dot;
    Scale2xFast(image);
    std::vector<TColor> want(36, W);
    for (int i : {14, 15, 20, 21})
        want[size_t(i)] = K;
    EXPECT_EQ(Pixels(image), want);

    image = dot;
    Scale4xFast(image);
    ASSERT_EQ(image.Width, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
            const bool corner = (x == 4 || x == 7) && (y == 4 || y == 7);
            EXPECT_EQ(image.GetPixel(x, y), inside && !corner ? K : W) << x << "," << y;
        }
}

// Tolerant scalers on grey windows; 10, 12 and 14 are alike, as are 100,
// 140 and 180 in steps; 0 and 255 are far from all of them.
TEST(Scalers, ScaleKindByHand)
{
    // B 10 and D 12 (half transparent) are alike, F and H white, E black.
    const std::vector<TColor> corner = {K, Grey(10, 77), K, Grey(12, 77), K, W, K, W, W};
    // The same with A, C, G and I white, so the edges of 3x may blend.
    const std::vector<TColor> open = {W, Grey(10), W, Grey(12), K, W, W, W, W};
    // D 100, B 140 and F 180: D ~ B ~ F but D !~ F.
    const std::vector<TColor> curve = Greys({255, 140, 255, 100, 0, 180, 255, 255, 255});
    // E 100: Ultra2xSCL pushes away from it.
    const std::vector<TColor> grey = {K, Grey(10), K, Grey(12), Grey(100), W, K, W, W};
    ExpectBlocks({
        {"Scale2x blends alike neighbours", Scale2x, 2, corner, {Grey(11), K, K, W}},
        // 5/8 of 11 and 3/8 of 0 is 6.875; of 255, 159.375.
        {"AdvInterp2x leans corners to E", AdvInterp2x, 2, corner, {Grey(7), K, K, Grey(159)}},
        {"Scale3x corners only, A C G I like E", Scale3x, 3, corner, Greys({11, 0, 0, 0, 0, 0, 0, 0, 255})},
        {"Scale3x edges", Scale3x, 3, open, Greys({11, 11, 0, 11, 0, 255, 0, 255, 255})},
        {"Scale3x three along a curve", Scale3x, 3, curve, Greys({120, 140, 160, 120, 0, 160, 0, 0, 0})},
        // Corners 5:3 toward E: 600 / 8 and 800 / 8; the edges as Scale3x.
        {"AdvInterp3x", AdvInterp3x, 3, curve, Greys({75, 140, 100, 120, 0, 160, 0, 0, 0})},
        // g = D, m = F; E0 (3 * 12 + 0) / 4 = 9; E1 and E2 (3 * 0 + 64) / 4;
        // E3 (3 * 255 + 64) / 4 = 207.25, with 64 = (3 * 0 + 255) / 4 rounded.
        {"DES2", DES2, 2, corner, Greys({9, 16, 16, 207})},
        {"Scale2xSCL copies D and F", Scale2xSCL, 2, corner, {Grey(12, 77), K, K, W}},
        {"Super2xSCL softens the rest", Super2xSCL, 2, corner, {Grey(12, 77), Grey(64), Grey(3), W}},
        // X = 12, 139, 78, 255 pushed from 100: (100 + 0) / 2, (100 + 178) / 2,
        // (100 + 56) / 2, (100 + 255) / 2.
        {"Ultra2xSCL", Ultra2xSCL, 2, grey, Greys({50, 139, 78, 177})},
    });
}

TEST(Scalers, ScaleKindNeedsNoEdgeThroughE)
{
    // D ~ F: a horizontal line through E, so Scale2x leaves E alone.
    ExpectBlocks({
        {"Scale2x", Scale2x, 2, {K, Grey(10), K, Grey(12), K, Grey(14), K, W, W}, {K, K, K, K}},
        {"Scale3x", Scale3x, 3, {K, Grey(10), K, Grey(12), K, Grey(14), K, W, W}, std::vector<TColor>(9, K)},
    });
}

TEST(Scalers, EagleKindByHand)
{
    // A 10, B 12, D 14 alike; the rest unlike them.
    const std::vector<TColor> topLeft = Greys({10, 12, 255, 14, 200, 255, 255, 255, 255});
    // A 10, B 12, C 14, D 16, F 18 alike: two top corners and the edge between.
    const std::vector<TColor> top = Greys({10, 12, 14, 16, 200, 18, 255, 255, 255});
    const std::vector<TColor> e(9, Grey(200));
    // I ~ F and I ~ H but H !~ F: Eagle2x tests H against F and I.
    const std::vector<TColor> bottom = Greys({0, 0, 0, 0, 200, 90, 0, 166, 128});
    ExpectBlocks({
        {"Eagle2x", Eagle2x, 2, topLeft, Greys({12, 200, 200, 255})},
        {"Eagle2x's E3 is H's", Eagle2x, 2, bottom, Greys({0, 200, 200, 200})},
        // TL (10 + 12 + 16) / 3 = 12.67, TR (14 + 12 + 18) / 3 = 14.67.
        {"Eagle3x", Eagle3x, 3, top, Greys({13, 14, 15, 200, 200, 200, 200, 200, 200})},
        {"Eagle3xB", Eagle3xB, 3, top, Greys({13, 200, 15, 200, 200, 200, 200, 200, 200})},
        // TL 0 from A, B, D; BR (128 + 90 + 166) / 3; no two corners side by side.
        {"Eagle3x bottom right", Eagle3x, 3, bottom, Greys({0, 200, 200, 200, 200, 200, 200, 200, 128})},
    });
}

// 4 x 4 windows, row by row from P00; E is P11.
TEST(Scalers, SaIKindByHand)
{
    // P11 0 ~ P22 20; P21 200 !~ P12 255; P10 30 ~ their blend 10.
    const std::vector<TColor> main = Greys(
        {100, 30, 100, 100, 100, 0, 200, 100, 100, 255, 20, 100, 100, 100, 100, 100});
    // Both diagonals: P11 0 ~ P22 10 and P21 60 ~ P12 70; blends 5 and 65.
    auto both = [](int others) {
        std::vector<TColor> w(16, Grey(others));
        w[5] = Grey(0), w[6] = Grey(60), w[9] = Grey(70), w[10] = Grey(10);
        return w;
    };
    // Neither diagonal: P11 0, P21 100, P12 200, P22 255.
    std::vector<TColor> neither(16, K);
    neither[6] = Grey(100), neither[9] = Grey(200), neither[10] = W;
    // Only the anti-diagonal: P21 100 ~ P12 120, P22 255.
    std::vector<TColor> anti(16, K);
    anti[6] = Grey(100), anti[9] = Grey(120), anti[10] = W;
    ExpectBlocks({
        // E1: 3:1 of Blend2 (10, P10) = 20 and P21; E2: Blend2 (10, 255) = 132.5.
        {"SuperEagle main diagonal", SuperEagle, 2, main, Greys({0, 65, 132, 0})},
        // Neighbours like the main diagonal (0 ~ 5) vote +4.
        {"SuperEagle both, vote for main", SuperEagle, 2, both(0), Greys({35, 65, 65, 35})},
        // Neighbours like the anti-diagonal (100 ~ 65) vote -4.
        {"SuperEagle both, vote for anti", SuperEagle, 2, both(100), Greys({0, 35, 35, 0})},
        {"SuperEagle anti-diagonal", SuperEagle, 2, anti, Greys({55, 110, 110, 182})},
        // (6 * 0 + 200 + 100) / 8 = 37.5; 855 / 8; 1455 / 8; 1830 / 8.
        {"SuperEagle neither", SuperEagle, 2, neither, Greys({38, 107, 182, 229})},

        {"SaI2X main diagonal", SaI2X, 2, main, Greys({0, 105, 132, 0})},
        {"SaI2X both, vote for g", SaI2X, 2, both(0), Greys({0, 35, 35, 65})},
        {"SaI2X both, vote for P11", SaI2X, 2, both(100), Greys({0, 35, 35, 0})},
        {"SaI2X anti-diagonal", SaI2X, 2, anti, Greys({0, 55, 55, 110})},
        // E3 (0 + 100 + 200 + 255) / 4 = 138.75.
        {"SaI2X neither", SaI2X, 2, neither, Greys({0, 50, 100, 139})},

        {"SuperSaI main diagonal", SuperSaI, 2, main, Greys({0, 0, 255, 0})},
        {"SuperSaI both, vote for g", SuperSaI, 2, both(0), Greys({0, 65, 70, 65})},
        {"SuperSaI both, vote for P11", SuperSaI, 2, both(100), Greys({0, 0, 70, 0})},
        {"SuperSaI anti-diagonal", SuperSaI, 2, anti, Greys({0, 110, 120, 110})},
        // E3 Blend2 (200, 255) = 227.5.
        {"SuperSaI neither", SuperSaI, 2, neither, Greys({0, 50, 200, 228})},
    });
}

TEST(Scalers, EpxKindByHand)
{
    // fBD and fHF hold; A, C, G like E keep the sides E.
    const std::vector<TColor> closed = Greys({0, 10, 0, 12, 0, 255, 0, 255, 255});
    // A, C, G, I unlike E: the sides blend too.
    const std::vector<TColor> open = Greys({255, 10, 255, 12, 0, 255, 255, 255, 255});
    // A red E among greys is lonely.
    std::vector<TColor> lonely = closed;
    lonely[4] = R;
    const TColor pink = RGBAToColor(255, 64, 64, 255), dark = RGBAToColor(194, 3, 3, 255);
    ExpectBlocks({
        {"EpxB", EpxB, 2, closed, Greys({11, 0, 0, 255})},
        {"EpxB open", EpxB, 2, open, Greys({11, 0, 0, 255})},
        // J 11 and M 255 with plain sides: (5 * 11) / 8, (5 * 255) / 8.
        {"EpxC", EpxC, 2, closed, Greys({7, 0, 0, 159})},
        // top = left = 11, bottom = right = 255: 77 / 8, 510 / 8, 266 / 8, 1541 / 8.
        {"EpxC open", EpxC, 2, open, Greys({10, 64, 33, 193})},
        {"EpxC lonely", EpxC, 2, lonely, {dark, R, R, pink}},
        {"Epx3", Epx3, 3, closed, Greys({11, 0, 0, 0, 0, 0, 0, 0, 255})},
        {"Epx3 open", Epx3, 3, open, Greys({11, 11, 0, 11, 0, 255, 0, 255, 255})},
        {"Epx3 lonely: corners only", Epx3, 3, lonely, {Grey(11), R, R, R, R, R, R, R, W}},
        // D ~ F: nothing.
        {"EpxB line", EpxB, 2, Greys({0, 10, 0, 12, 0, 14, 0, 255, 255}), Greys({0, 0, 0, 0})},
    });
}

TEST(Scalers, ScreenImitations)
{
    const TColor c = RGBAToColor(255, 200, 3, 77);
    const TColor half = RGBAToColor(127, 100, 1, 77);
    const TColor dim = RGBAToColor(159, 125, 2, 77);  // / 1.6: 159.375, 125, 1.875
    const TColor dimmer = RGBAToColor(50, 39, 1, 77); // / 3.2 of those: 49.69, 39.06, 0.625
    const TColor red = RGBAToColor(255, 0, 0, 255), green = RGBAToColor(0, 200, 0, 255),
                 blue = RGBAToColor(0, 0, 3, 255);
    const std::vector<TColor> e(9, c);
    ExpectBlocks({
        {"ScanlineHorizontal", ScanlineHorizontal, 2, e, {c, half, c, half}},
        {"ScanlineVertical", ScanlineVertical, 2, e, {c, c, half, half}},
        {"MAME2x", MAME2x, 2, e, {c, c, dim, dim}},
        // 4 and 12 / 1.6 are 2.5 and 7.5.
        {"MAME2x halves",
         MAME2x,
         2,
         std::vector<TColor>(9, RGBAToColor(4, 12, 0, 255)),
         {RGBAToColor(4, 12, 0, 255), RGBAToColor(4, 12, 0, 255), RGBAToColor(2, 8, 0, 255),
          RGBAToColor(2, 8, 0, 255)}},
        {"MAME3x", MAME3x, 3, e, {c, c, c, dim, dim, dim, dimmer, dimmer, dimmer}},
        {"MAMERGB2x", MAMERGB2x, 2, e, {red, green, blue, c}},
        {"MAMERGB3x", MAMERGB3x, 3, e, {c, green, blue, blue, c, red, red, green, c}},
        {"OldTV2x", OldTV2x, 2, e, {red, green, blue, Grey(152)}},
        {"ScanlineVertical white", ScanlineVertical, 2, std::vector<TColor>(9, W), {W, W, Grey(127), Grey(127)}},
        {"MAME2x white", MAME2x, 2, std::vector<TColor>(9, W), {W, W, Grey(159), Grey(159)}},
    });
}

TEST(Scalers, OldTV3xMovesEvenColumnsDown)
{
    const TColor p = RGBAToColor(1, 2, 3, 9), q = RGBAToColor(4, 5, 6, 9);
    const TColor s = RGBAToColor(7, 8, 10, 9), t = RGBAToColor(11, 12, 13, 9);
    TQBitmap image = Picture(2, 2, {p, q, s, t});
    OldTV3x(image);
    ASSERT_EQ(image.Width, 6);
    ASSERT_EQ(image.Height, 4);
    auto r = [](TColor c) { return 0xFF000000u | (c & 0xFF0000u); };
    auto g = [](TColor c) { return 0xFF000000u | (c & 0xFF00u); };
    auto b = [](TColor c) { return 0xFF000000u | (c & 0xFFu); };
    // Columns 0, 2, 4 come from the row above; row 0 keeps its own, and the
    // last row of s and t in them is gone.
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {
                                 r(p), g(p), b(p), r(q), g(q), b(q), //
                                 r(p), g(p), b(p), r(q), g(q), b(q), //
                                 r(p), g(s), b(p), r(t), g(q), b(t), //
                                 r(s), g(s), b(s), r(t), g(t), b(t), //
                             }));
}

TEST(Scalers, NearestNeighbour)
{
    const std::vector<TColor> five = {R, W, B, K, R, W, W, W, W, W, K, K, K, K, K};
    TQBitmap image = Picture(5, 3, five);
    NearestHalf(image);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {R, B})); // odd last row and column dropped
    ExpectBlocks({
        {"NearestDouble", NearestDouble, 2, {R, W, B, K, R, W, W, W, W}, {R, R, R, R}},
        {"NearestTriple", NearestTriple, 3, {K, K, K, K, Grey(3, 4), K, K, K, K}, std::vector<TColor>(9, Grey(3, 4))},
    });
}

// Every scaler row of the operation table: the code runs the scaler, the
// size is the factor's, 1 x 1 gives a uniform block of E (the screen
// imitations aside), a flat picture stays flat, and empty stays empty.
TEST(Scalers, EveryScalerSizeAndCode)
{
    const struct {
        int code;
        TScaler scaler;
        int fw, fh; // 0: half
        bool screen;
    } scalers[] = {
        {105, NearestHalf, 0, 0, false},
        {106, NearestDouble, 2, 2, false},
        {107, NearestTriple, 3, 3, false},
        {12, EagleFast, 2, 2, false},
        {80, Eagle2x, 2, 2, false},
        {81, Eagle3x, 3, 3, false},
        {82, Eagle3xB, 3, 3, false},
        {83, SuperEagle, 2, 2, false},
        {11, Scale2xFast, 2, 2, false},
        {84, Scale2x, 2, 2, false},
        {85, Scale3x, 3, 3, false},
        {70, Scale3xFast, 3, 3, false},
        {71, Scale4xFast, 4, 4, false},
        {86, AdvInterp2x, 2, 2, false},
        {87, AdvInterp3x, 3, 3, false},
        {88, DES2, 2, 2, false},
        {89, SaI2X, 2, 2, false},
        {90, SuperSaI, 2, 2, false},
        {91, EpxC, 2, 2, false},
        {92, EpxB, 2, 2, false},
        {93, Epx3, 3, 3, false},
        {94, Scale2xSCL, 2, 2, false},
        {95, Super2xSCL, 2, 2, false},
        {96, Ultra2xSCL, 2, 2, false},
        {97, ScanlineHorizontal, 2, 2, true},
        {98, ScanlineVertical, 2, 2, true},
        {99, MAME2x, 2, 2, true},
        {100, MAME3x, 3, 3, true},
        {101, MAMERGB2x, 2, 2, true},
        {102, MAMERGB3x, 3, 3, true},
        {103, OldTV2x, 2, 2, true},
        {104, OldTV3x, 3, 2, true},
    };
    const TColor e = RGBAToColor(90, 60, 30, 255);
    for (const auto& s : scalers) {
        SCOPED_TRACE(testing::Message() << "code " << s.code);
        const TOperationFn run = FindOperation(s.code);
        ASSERT_NE(run, nullptr);
        const TQBitmap ramp = Ramp(7, 5, true);
        TQBitmap viaTable = ramp, direct = ramp;
        run(viaTable, {});
        s.scaler(direct);
        ExpectSamePixels(viaTable, direct);

        for (auto [w, h] : {std::pair {1, 1}, {3, 5}, {4, 1}, {1, 4}, {7, 3}}) {
            TQBitmap image = Flat(w, h, e);
            s.scaler(image);
            const int width = s.fw ? s.fw * w : w / 2, height = s.fh ? s.fh * h : h / 2;
            const bool empty = width == 0 || height == 0; // an empty picture is 0 x 0
            EXPECT_EQ(image.Width, empty ? 0 : width) << w << "x" << h;
            EXPECT_EQ(image.Height, empty ? 0 : height) << w << "x" << h;
            if (!s.screen) {
                EXPECT_EQ(Pixels(image), std::vector<TColor>(size_t(image.PixelCount()), e)) << w << "x" << h;
            }
        }
        TQBitmap empty;
        empty.SetSize(0, 0);
        s.scaler(empty);
        EXPECT_EQ(empty.PixelCount(), 0);
    }
}

// Large pictures are scaled in blocks of rows on several threads. Each
// block must equal what the scaler makes of the pixel's neighbourhood
// alone: the 5 x 5 crop around a pixel, scaled, holds the same block.
TEST(Scalers, RowBlocksDoNotChangeTheResult)
{
    const TScaler scalers[] = {EagleFast, Eagle2x,     Eagle3x,     SuperEagle, Scale2xFast, Scale2x,
                               Scale3x,   Scale3xFast, AdvInterp3x, DES2,       SaI2X,       SuperSaI,
                               EpxC,      Epx3,        Super2xSCL,  Ultra2xSCL, MAME3x,      OldTV2x};
    // Few colours, in runs: edges and similar neighbours everywhere.
    TQBitmap big;
    big.SetSize(2200, 1000);
    for (int y = 0; y < big.Height; ++y)
        for (int x = 0; x < big.Width; ++x)
            big.SetPixel(x, y, Grey((((x / 3) * 7 + (y / 2) * 13 + x * y / 50) % 6) * 30));
    ASSERT_GT(big.PixelCount() * 4, 2 * kPixelsPerThread);
    for (TScaler scaler : scalers) {
        TQBitmap out = big;
        scaler(out);
        const int factor = out.Width / big.Width;
        for (int y = 2; y < big.Height - 2; ++y) {
            const int x = 2 + (y * 37) % (big.Width - 4);
            TQBitmap crop;
            crop.SetSize(5, 5);
            CopyRect(big, crop, x - 2, y - 2, 0, 0, 5, 5);
            scaler(crop);
            ASSERT_EQ(BlockOf(out, factor, x, y), BlockOf(crop, factor, 2, 2)) << x << "," << y;
        }
    }
}

TEST(Scalers, RowBlocksCoverEveryRowOnce)
{
    for (auto [rows, pixels] : {std::pair {1, int64_t(1) << 30}, {7, 0}, {1000, int64_t(1) << 30}, {0, 100}}) {
        std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
        ForRowBlocks(rows, pixels, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                ++seen[size_t(y)];
        });
        for (int y = 0; y < rows; ++y)
            EXPECT_EQ(seen[size_t(y)], 1) << rows << " rows, row " << y;
    }
}

// ImageMagick's -magnify is the Scale2x rule: the same picture, pixel for
// pixel, on a photo and on pixel art.
TEST(Scalers, Scale2xFastMatchesImageMagick)
{
    const std::string convert = HaveProgram("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
    const std::string dir = SamplesDir();
    if (!HaveProgram(convert) || dir.empty())
        GTEST_SKIP() << "needs ImageMagick and the samples";
    TempDir tmp;
    for (const char* sample : {"netpbm/hopper.pnm", "c64/NINJA3.KOA"}) {
        SCOPED_TRACE(sample);
        TQBitmap picture;
        ASSERT_EQ(ReadImageFile(dir + "/" + sample, picture), kReadOk);
        std::string ppm = "P6\n" + std::to_string(picture.Width) + " " + std::to_string(picture.Height) + "\n255\n";
        for (int64_t i = 0; i < picture.PixelCount(); ++i)
            for (int shift : {16, 8, 0})
                ppm += char(picture.Data()[i] >> shift);
        const std::string in = tmp.Write("in.ppm", Bytes(ppm.begin(), ppm.end())), out = tmp.File("out.ppm");
        ASSERT_TRUE(test::Run(convert + " '" + in + "' -magnify '" + out + "'"));
        TQBitmap theirs;
        ASSERT_EQ(ReadImageFile(out, theirs), kReadOk);
        for (int64_t i = 0; i < picture.PixelCount(); ++i) // opaque: the PPM has no alpha
            picture.Data()[i] |= 0xFF000000u;
        Scale2xFast(picture);
        ExpectSamePixels(picture, theirs);
    }
}

} // namespace
} // namespace pelk
