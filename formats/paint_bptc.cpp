// BC7 and BC6H blocks as Direct3D 11 defines them: a mode chosen by the
// first bits, endpoints quantised by the mode, a partition of the 4 x 4
// pixels into subsets, and per-pixel indices that weigh the endpoints of
// the pixel's subset.
#include "formats/paint_bptc.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace pelk {

// Bit i of an entry is the subset of pixel i (pixels row by row).
const uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Bits 2i and 2i + 1 of an entry are the subset of pixel i.
const uint32_t kPartitions3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};

// The anchor of the second subset when there are two. Each entry must be a pixel that kPartitions2
// puts in subset 1: entry 17 is 2, and bit 2 of 0x008E is set. IsAnchor shortens that pixel's
// index by one bit, so a wrong entry would shift the indices of the pixels after it.
const uint8_t kAnchor2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8, 8,  15, 2, 8,  2, 2,
    8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6, 6, 2,  6, 8, 15, 15, 2, 2,
    15, 15, 15, 15, 15, 2,  2,  15,
};

// The anchor of subset 1 when there are three. For partition 0 it is pixel 3, whose bits 6 and 7
// in 0xAA685050 read 1.
const uint8_t kAnchor3Second[64] = {
    3, 3,  15, 15, 8, 3,  15, 15, 8, 8, 6,  6,  6,  5,  3,  3,  3,  3,  8,  15, 3, 3,
    6, 10, 5,  8,  8, 6,  8,  5,  15, 15, 8, 15, 3,  5,  6,  10, 8,  15, 15, 3,  15, 5,
    15, 15, 15, 15, 3, 15, 5, 5,  5,  8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3,
};

// The anchor of subset 2 when there are three. For partition 0 it is pixel 15, whose bits 30 and
// 31 in 0xAA685050 read 2.
const uint8_t kAnchor3Third[64] = {
    15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8,  3,  15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6,  6,  8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

namespace {

// Weights of the second endpoint in 64ths, by index. Each table starts at 0 and ends at 64, so the
// lowest and highest index return the endpoints exactly.
constexpr int kWeights2[4] = {0, 21, 43, 64};
constexpr int kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr int kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Widths other than 2 and 3 get the 16-entry table, so callers must pass 2, 3 or 4.
const int* Weights(int bits) { return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4; }

// Adding 32 before the shift rounds to nearest: 10 and 20 at weight 21 give (430 + 420 + 32) >> 6
// = 13. BC6H also passes negative endpoints, for which the shift rounds down, so weight 0 still
// returns e0 unchanged.
int Interpolate(int e0, int e1, int weight) { return ((64 - weight) * e0 + weight * e1 + 32) >> 6; }

// The block's bits, least significant first.
class TBits {
public:
    // Keeps only the pointer, so the block must outlive the reader. Take does not check for the
    // end; the mode tables keep the total within 128 bits.
    explicit TBits(const uint8_t* block) : p_(block) {}
    // The first bit taken becomes bit 0 of the result. Take(0) returns 0 and moves nothing, which
    // lets the BC7 decoder ask for fields that a mode does not have.
    int Take(int n)
    {
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos_)
            v |= ((p_[pos_ >> 3] >> (pos_ & 7)) & 1) << i;
        return v;
    }

private:
    const uint8_t* p_;
    // Counted in bits from the start of the block: the upper part selects the byte, the low three
    // bits the place in it.
    int pos_ = 0;
};

// Subset s owns endpoints 2s and 2s + 1 in both decoders. With partition 17 of two subsets,
// 0x008E, pixel 2 falls in subset 1 and pixel 4 in subset 0.
int SubsetOf(int subsets, int partition, int pixel)
{
    if (subsets == 2)
        return kPartitions2[partition] >> pixel & 1;
    if (subsets == 3)
        return kPartitions3[partition] >> (2 * pixel) & 3;
    return 0;
}

// An anchor's index is stored without its top bit, which is zero by definition. Subset and
// partition must be the ones passed to SubsetOf, or the index bits go out of step with the pixels.
// Pixel 0 is the anchor of subset 0 in every partition.
bool IsAnchor(int subsets, int partition, int pixel)
{
    if (pixel == 0)
        return true;
    if (subsets == 2)
        return pixel == kAnchor2[partition];
    if (subsets == 3)
        return pixel == kAnchor3Second[partition] || pixel == kAnchor3Third[partition];
    return false;
}

// Apart from Subsets, the members are bit counts. The two P-bit counts differ in scope: one bit
// for each endpoint, or one shared by both endpoints of a subset.
struct TBc7Mode {
    int Subsets, PartitionBits, RotationBits, SelectionBits, ColourBits, AlphaBits, EndpointPBits, SharedPBits,
        IndexBits, SecondaryIndexBits;
};

// The position in the table is the mode number. The widths of a row must fill the block exactly:
// mode 6 takes 7 mode bits, 56 endpoint bits, 2 P bits and 63 index bits, together 128.
constexpr TBc7Mode kBc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// A quantised endpoint value of the given width widened to 8 bits by
// repeating its top bits.
int Widen(int v, int bits) { return bits >= 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8)); }

} // namespace

// Reads 16 bytes and writes 16 pixels. The fields must be taken in the order below, since each one
// starts where the previous one ended.
void DecodeBC7Block(const uint8_t* block, TColor* pixels)
{
    // The test also protects the count of trailing zeros below, which is undefined for 0, and
    // keeps the mode within 0 to 7.
    if (block[0] == 0) { // no mode: the block is transparent black
        std::memset(pixels, 0, 16 * sizeof(TColor));
        return;
    }
    // The mode is the number of zero bits before the first set one: 0x40 gives mode 6. The Take
    // below skips those zeros and the set bit itself.
    const int mode = __builtin_ctz(block[0]);
    const TBc7Mode& m = kBc7Modes[mode];
    TBits bits(block);
    bits.Take(mode + 1);
    const int partition = bits.Take(m.PartitionBits);
    const int rotation = bits.Take(m.RotationBits);
    const int selection = bits.Take(m.SelectionBits);
    const int endpoints = 2 * m.Subsets;
    int ep[6][4] = {};
    // Endpoint values are stored channel by channel, the red of all endpoints before the first
    // green, so the channel loop must be the outer one.
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < endpoints; ++e)
            ep[e][c] = bits.Take(m.ColourBits);
    for (int e = 0; e < endpoints; ++e)
        ep[e][3] = bits.Take(m.AlphaBits);
    int pbit[6] = {};
    const bool hasP = m.EndpointPBits || m.SharedPBits;
    // At most one of this loop and the next takes bits, because no mode has both kinds of P bit.
    for (int e = 0; e < endpoints; ++e)
        if (m.EndpointPBits)
            pbit[e] = bits.Take(1);
    for (int s = 0; s < m.Subsets; ++s)
        if (m.SharedPBits)
            pbit[2 * s] = pbit[2 * s + 1] = bits.Take(1);
    // A P bit becomes the lowest bit of each stored channel before widening. In mode 0 a colour of
    // 9 with P bit 1 becomes the 5-bit value 19, widened to 152 | 4 = 156. Modes without alpha
    // bits are opaque.
    for (int e = 0; e < endpoints; ++e) {
        for (int c = 0; c < 3; ++c)
            ep[e][c] = hasP ? Widen(ep[e][c] << 1 | pbit[e], m.ColourBits + 1) : Widen(ep[e][c], m.ColourBits);
        if (!m.AlphaBits)
            ep[e][3] = 255;
        else
            ep[e][3] = hasP ? Widen(ep[e][3] << 1 | pbit[e], m.AlphaBits + 1) : Widen(ep[e][3], m.AlphaBits);
    }
    // All primary indices come before the first secondary one, so the two sets cannot be read in a
    // single loop.
    int index[16], secondary[16] = {};
    for (int i = 0; i < 16; ++i)
        index[i] = bits.Take(m.IndexBits - (IsAnchor(m.Subsets, partition, i) ? 1 : 0));
    // Modes with a second index set have one subset, hence pixel 0 is the only anchor.
    if (m.SecondaryIndexBits)
        for (int i = 0; i < 16; ++i)
            secondary[i] = bits.Take(m.SecondaryIndexBits - (i == 0 ? 1 : 0));
    for (int i = 0; i < 16; ++i) {
        const int s = SubsetOf(m.Subsets, partition, i);
        const int* e0 = ep[2 * s];
        const int* e1 = ep[2 * s + 1];
        // Colour and alpha share a weight unless the mode has a second index set. That set
        // normally drives alpha; a selection bit of 1 gives it to the colours and leaves alpha
        // with the primary weight copied here.
        int colourWeight = Weights(m.IndexBits)[index[i]], alphaWeight = colourWeight;
        if (m.SecondaryIndexBits) {
            const int second = Weights(m.SecondaryIndexBits)[secondary[i]];
            (selection ? colourWeight : alphaWeight) = second;
        }
        int v[4];
        for (int c = 0; c < 3; ++c)
            v[c] = Interpolate(e0[c], e1[c], colourWeight);
        v[3] = Interpolate(e0[3], e1[3], alphaWeight);
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It must follow the
        // interpolation, because the channel stored in the alpha place is blended with the alpha
        // weight.
        if (rotation)
            std::swap(v[3], v[rotation - 1]);
        pixels[i] = RGBAToColor(v[0], v[1], v[2], v[3]);
    }
}

namespace {

// The modes of BC6H: the value of their mode bits, region count, whether
// the other endpoints are deltas from the first, the first endpoint's
// precision and the others', and where the endpoint and partition bits lie
// in the block. "g2[3:0]" is bits 0 to 3 of the green of endpoint 2 in
// stream order; "r0[10:15]" runs from bit 15 down to bit 10.
struct TBc6Mode {
    int Value;
    int ModeBits;
    bool TwoRegions, Transformed;
    // Also the width to which endpoints rebuilt from deltas wrap.
    int Precision;
    // Stored width of the other endpoints in red, green and blue; where Transformed is false these
    // are whole values, not deltas.
    int Delta[3];
    // Begins after the mode bits, which DecodeBC6HBlock has already taken.
    const char* Layout;
};

// Rows are found by Value, so their order is free, but Bc6Layout relies on the same positions. The
// values 0x13, 0x17, 0x1B and 0x1F have no row and are the reserved modes.
constexpr TBc6Mode kBc6Modes[] = {
    {0x00, 2, true, true, 10, {5, 5, 5},
     "g2[4] b2[4] b3[4] r0[9:0] g0[9:0] b0[9:0] r1[4:0] g3[4] g2[3:0] g1[4:0] b3[0] g3[3:0] b1[4:0] b3[1] "
     "b2[3:0] r2[4:0] b3[2] r3[4:0] b3[3] d[4:0]"},
    {0x01, 2, true, true, 7, {6, 6, 6},
     "g2[5] g3[4] g3[5] r0[6:0] b3[0] b3[1] b2[4] g0[6:0] b2[5] b3[2] g2[4] b0[6:0] b3[3] b3[5] b3[4] r1[5:0] "
     "g2[3:0] g1[5:0] g3[3:0] b1[5:0] b2[3:0] r2[5:0] r3[5:0] d[4:0]"},
    {0x02, 5, true, true, 11, {5, 4, 4},
     "r0[9:0] g0[9:0] b0[9:0] r1[4:0] r0[10] g2[3:0] g1[3:0] g0[10] b3[0] g3[3:0] b1[3:0] b0[10] b3[1] b2[3:0] "
     "r2[4:0] b3[2] r3[4:0] b3[3] d[4:0]"},
    {0x06, 5, true, true, 11, {4, 5, 4},
     "r0[9:0] g0[9:0] b0[9:0] r1[3:0] r0[10] g3[4] g2[3:0] g1[4:0] g0[10] g3[3:0] b1[3:0] b0[10] b3[1] b2[3:0] "
     "r2[3:0] b3[0] b3[2] r3[3:0] g2[4] b3[3] d[4:0]"},
    {0x0A, 5, true, true, 11, {4, 4, 5},
     "r0[9:0] g0[9:0] b0[9:0] r1[3:0] r0[10] b2[4] g2[3:0] g1[3:0] g0[10] b3[0] g3[3:0] b1[4:0] b0[10] b2[3:0] "
     "r2[3:0] b3[1] b3[2] r3[3:0] b3[4] b3[3] d[4:0]"},
    {0x0E, 5, true, true, 9, {5, 5, 5},
     "r0[8:0] b2[4] g0[8:0] g2[4] b0[8:0] b3[4] r1[4:0] g3[4] g2[3:0] g1[4:0] b3[0] g3[3:0] b1[4:0] b3[1] "
     "b2[3:0] r2[4:0] b3[2] r3[4:0] b3[3] d[4:0]"},
    {0x12, 5, true, true, 8, {6, 5, 5},
     "r0[7:0] g3[4] b2[4] g0[7:0] b3[2] g2[4] b0[7:0] b3[3] b3[4] r1[5:0] g2[3:0] g1[4:0] b3[0] g3[3:0] b1[4:0] "
     "b3[1] b2[3:0] r2[5:0] r3[5:0] d[4:0]"},
    {0x16, 5, true, true, 8, {5, 6, 5},
     "r0[7:0] b3[0] b2[4] g0[7:0] g2[5] g2[4] b0[7:0] g3[5] b3[4] r1[4:0] g3[4] g2[3:0] g1[5:0] g3[3:0] b1[4:0] "
     "b3[1] b2[3:0] r2[4:0] b3[2] r3[4:0] b3[3] d[4:0]"},
    {0x1A, 5, true, true, 8, {5, 5, 6},
     "r0[7:0] b3[1] b2[4] g0[7:0] b2[5] g2[4] b0[7:0] b3[5] b3[4] r1[4:0] g3[4] g2[3:0] g1[4:0] b3[0] g3[3:0] "
     "b1[5:0] b2[3:0] r2[4:0] b3[2] r3[4:0] b3[3] d[4:0]"},
    {0x1E, 5, true, false, 6, {6, 6, 6},
     "r0[5:0] g3[4] b3[0] b3[1] b2[4] g0[5:0] g2[5] b2[5] b3[2] g2[4] b0[5:0] g3[5] b3[3] b3[5] b3[4] r1[5:0] "
     "g2[3:0] g1[5:0] g3[3:0] b1[5:0] b2[3:0] r2[5:0] r3[5:0] d[4:0]"},
    {0x03, 5, false, false, 10, {10, 10, 10}, "r0[9:0] g0[9:0] b0[9:0] r1[9:0] g1[9:0] b1[9:0]"},
    {0x07, 5, false, true, 11, {9, 9, 9}, "r0[9:0] g0[9:0] b0[9:0] r1[8:0] r0[10] g1[8:0] g0[10] b1[8:0] b0[10]"},
    {0x0B, 5, false, true, 12, {8, 8, 8},
     "r0[9:0] g0[9:0] b0[9:0] r1[7:0] r0[10:11] g1[7:0] g0[10:11] b1[7:0] b0[10:11]"},
    {0x0F, 5, false, true, 16, {4, 4, 4},
     "r0[9:0] g0[9:0] b0[9:0] r1[3:0] r0[10:15] g1[3:0] g0[10:15] b1[3:0] b0[10:15]"},
};

// One bit of the layout: field 3 x endpoint + channel, or 12 for the partition.
struct TBitPlace {
    uint8_t Field, Bit;
};

// Follows the twelve colour fields, 0 to 11, of four endpoints with three channels.
constexpr int kPartitionField = 12;

// Turns a layout into one entry per stream bit. "g2[3:0]" becomes field 7 with bits 0, 1, 2, 3,
// and "r0[10:15]" field 0 with bits 15 down to 10. Malformed text throws std::logic_error.
std::vector<TBitPlace> ParseBc6Layout(std::string_view text)
{
    std::vector<TBitPlace> places;
    size_t i = 0;
    auto number = [&] {
        int v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            v = v * 10 + (text[i++] - '0');
        return v;
    };
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        int field;
        if (text[i] == 'd') {
            field = kPartitionField;
            ++i;
        } else {
            const char* channels = "rgb";
            const char* c = std::strchr(channels, text[i]);
            if (!c || i + 1 >= text.size())
                throw std::logic_error("BC6H layout");
            field = 3 * (text[i + 1] - '0') + int(c - channels);
            i += 2;
        }
        if (i >= text.size() || text[i++] != '[')
            throw std::logic_error("BC6H layout");
        const int first = number();
        int last = first;
        if (i < text.size() && text[i] == ':') {
            ++i;
            last = number();
        }
        if (i >= text.size() || text[i++] != ']')
            throw std::logic_error("BC6H layout");
        // Stream order runs from the second number to the first.
        const int step = first >= last ? 1 : -1;
        // The end test follows the push so that the final bit is included and a single bit such as
        // "g2[4]" yields one entry.
        for (int b = last;; b += step) {
            places.push_back({uint8_t(field), uint8_t(b)});
            if (b == first)
                break;
        }
    }
    return places;
}

// Flips the sign bit and subtracts its weight: with 5 bits, 31 becomes 15 - 16 = -1 and 15 becomes
// 31 - 16 = 15. The value must have no bits set above the given width.
int SignExtend(int v, int bits) { return bits >= 32 ? v : (v ^ (1 << (bits - 1))) - (1 << (bits - 1)); }

// Spreads a quantised endpoint over 0 to 0xFFFF, or over -0x7FFF to 0x7FFF when signed. Zero and
// the largest value are mapped exactly; those between land on the middle of their step: unsigned
// 512 at 10 bits gives 32800.
int Unquantize(int v, int bits, bool isSigned)
{
    if (!isSigned) {
        if (bits >= 15 || v == 0)
            return v;
        if (v == (1 << bits) - 1)
            return 0xFFFF;
        return ((v << 16) + 0x8000) >> bits;
    }
    if (bits >= 16)
        return v;
    const bool negative = v < 0;
    // Working on the magnitude keeps the signed scale symmetric. At 10 bits both -511 and -512
    // become -0x7FFF.
    int m = negative ? -v : v;
    if (m != 0)
        m = m >= (1 << (bits - 1)) - 1 ? 0x7FFF : ((m << 15) + 0x4000) >> (bits - 1);
    return negative ? -m : m;
}

// Exponent 0 holds zero and the subnormals, without the implied leading 1. Otherwise 1024 is added
// to the mantissa: 0x3C00 has exponent 15, giving 1024 / 1024 = 1.
float HalfToFloat(int h)
{
    const int exponent = h >> 10 & 31, mantissa = h & 1023;
    const float magnitude = exponent == 0    ? std::ldexp(float(mantissa), -24)
                            : exponent == 31 ? (mantissa ? NAN : INFINITY)
                                             : std::ldexp(float(mantissa | 1024), exponent - 25);
    return h & 0x8000 ? -magnitude : magnitude;
}

int ToByte(int interpolated, bool isSigned)
{
    int half;
    if (!isSigned)
        half = interpolated * 31 >> 6;
    else
        half = interpolated < 0 ? ((-interpolated * 31) >> 5) | 0x8000 : interpolated * 31 >> 5;
    const float f = HalfToFloat(half);
    return f > 0 ? (f >= 1 ? 255 : int(std::nearbyint(f * 255))) : 0;
}

// Every endpoint bit of the mode's precision and every partition bit
// appears once, and the mode's bits come to its header size.
void CheckBc6Layout(const TBc6Mode& m, const std::vector<TBitPlace>& places)
{
    // One bit set per field, in which bit n stands for bit n of that field.
    uint32_t seen[13] = {};
    for (const TBitPlace& p : places) {
        if (seen[p.Field] >> p.Bit & 1)
            throw std::logic_error("BC6H layout repeats a bit");
        seen[p.Field] |= 1u << p.Bit;
    }
    const int endpoints = m.TwoRegions ? 4 : 2;
    for (int field = 0; field < 13; ++field) {
        const int e = field / 3, c = field % 3;
        const int width = field == kPartitionField ? (m.TwoRegions ? 5 : 0)
                          : e >= endpoints         ? 0
                          : e == 0                 ? m.Precision
                                                   : m.Delta[c];
        // A field the mode lacks has width 0 and must be empty, so stray endpoints or partition
        // bits are refused too.
        if (seen[field] != (1u << width) - 1)
            throw std::logic_error("BC6H layout misses a bit");
    }
    // What the indices leave of 128 bits: two regions use 16 x 3 - 2 = 46, one region 16 x 4 - 1 =
    // 63.
    if (int(places.size()) + m.ModeBits != (m.TwoRegions ? 82 : 65))
        throw std::logic_error("BC6H layout size");
}

// Takes a position in kBc6Modes, not a mode value. The first call parses and checks the layouts of
// all modes, so an error in any row throws then, whichever mode was asked for; later calls only
// look up.
const std::vector<TBitPlace>& Bc6Layout(size_t mode)
{
    static const std::vector<std::vector<TBitPlace>> layouts = [] {
        std::vector<std::vector<TBitPlace>> l;
        for (const TBc6Mode& m : kBc6Modes) {
            l.push_back(ParseBc6Layout(m.Layout));
            CheckBc6Layout(m, l.back());
        }
        return l;
    }();
    return layouts[mode];
}

} // namespace

void DecodeBC6HBlock(const uint8_t* block, bool isSigned, TColor* pixels)
{
    TBits bits(block);
    // Values 0 and 1 are complete in two bits. With 2 or 3, three more bits follow as the upper
    // part: 2 and then 4 make 0x12.
    int value = bits.Take(2);
    if (value >= 2)
        value |= bits.Take(3) << 2;
    size_t mode = 0;
    while (mode < std::size(kBc6Modes) && kBc6Modes[mode].Value != value)
        ++mode;
    if (mode == std::size(kBc6Modes)) { // reserved modes decode to black
        for (int i = 0; i < 16; ++i)
            pixels[i] = 0xFF000000u;
        return;
    }
    const TBc6Mode& m = kBc6Modes[mode];
    int ep[4][3] = {}, partition = 0;
    // Endpoint bits are scattered over the block, so each is put in place singly. With one region
    // the partition stays 0.
    for (const TBitPlace& place : Bc6Layout(mode)) {
        const int bit = bits.Take(1);
        if (place.Field == kPartitionField)
            partition |= bit << place.Bit;
        else
            ep[place.Field / 3][place.Field % 3] |= bit << place.Bit;
    }
    const int endpoints = m.TwoRegions ? 4 : 2;
    const int mask = (1 << m.Precision) - 1;
    for (int c = 0; c < 3; ++c) {
        if (isSigned)
            ep[0][c] = SignExtend(ep[0][c], m.Precision);
        for (int e = 1; e < endpoints; ++e) {
            if (m.Transformed) {
                // The sum wraps within the precision: at 10 bits, a base of 1020 and a delta of 8
                // give 4. The mask also clears the upper bits of negative sums, as SignExtend and
                // Unquantize need.
                ep[e][c] = (ep[0][c] + SignExtend(ep[e][c], m.Delta[c])) & mask;
                if (isSigned)
                    ep[e][c] = SignExtend(ep[e][c], m.Precision);
            } else if (isSigned) {
                ep[e][c] = SignExtend(ep[e][c], m.Precision);
            }
        }
        // A separate loop, because the deltas above refer to the first endpoint while it is still
        // quantised.
        for (int e = 0; e < endpoints; ++e)
            ep[e][c] = Unquantize(ep[e][c], m.Precision, isSigned);
    }
    const int subsets = m.TwoRegions ? 2 : 1, indexBits = m.TwoRegions ? 3 : 4;
    for (int i = 0; i < 16; ++i) {
        // Indices are the last field and are taken in pixel order, so each can be used as soon as
        // it is read.
        const int weight = Weights(indexBits)[bits.Take(indexBits - (IsAnchor(subsets, partition, i) ? 1 : 0))];
        const int s = SubsetOf(subsets, partition, i);
        int v[3];
        // Blending is done on the unquantised integers, and only the result is turned into a half
        // float and then a byte.
        for (int c = 0; c < 3; ++c)
            v[c] = ToByte(Interpolate(ep[2 * s][c], ep[2 * s + 1][c], weight), isSigned);
        pixels[i] = RGBAToColor(v[0], v[1], v[2], 255);
    }
}

} // namespace pelk
