// Photoshop documents, GIMP brushes and patterns, DirectDraw surfaces and
// MakerVector rasters: hand-built files for the layouts and their edge
// cases, files made by ImageMagick and Pillow read as those programs read
// them, and the real samples.
#include <gtest/gtest.h>

#include <functional>

#include "core/decode.h"
#include "formats/paint.h"
#include "formats/paint_bptc.h"
#include "formats/retro/retro_common.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Be16;
using test::Be32;
using test::BeFloats;
using test::Bytes;
using test::Concat;
using test::Le16;
using test::Le32;


TColor Argb(int a, int r, int g, int b) { return RGBAToColor(r, g, b, a); }
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }

// PackBits of one row: runs of three or more equal bytes as repeats, the
// rest as literals.
Bytes PackBits(const Bytes& row)
{
    Bytes out;
    // Each pass writes one repeat or one group of literals and moves i past it: 5 5 5 1 2 becomes
    // FE 05 01 01 02. An empty row gives no bytes.
    for (size_t i = 0; i < row.size();) {
        size_t run = 1;
        // 128 is the longest repeat a count byte can hold: 1 - 128 is -127, or 0x81. One more
        // would give 0x80, which PackBits decoders take as no operation.
        while (i + run < row.size() && row[i + run] == row[i] && run < 128)
            ++run;
        if (run >= 3) {
            out.insert(out.end(), {uint8_t(1 - int(run)), row[i]});
            i += run;
            continue;
        }
        // The run at i was shorter than three, so the loop takes at least one byte and n - 1 below
        // cannot wrap. It stops where three equal bytes begin, so that they go out as a repeat, or
        // at 128, the limit of a literal count.
        size_t n = 0;
        while (i + n < row.size() && n < 128 &&
               !(i + n + 2 < row.size() && row[i + n] == row[i + n + 1] && row[i + n] == row[i + n + 2]))
            ++n;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), row.begin() + long(i), row.begin() + long(i + n));
        i += n;
    }
    return out;
}

// The defaults make an 8-bit RGB picture of 2 x 2, so a case names just what it changes.
// Designated initialisers have to follow the order of the fields, so moving a field can stop the
// calls from compiling.
struct PsdSpec {
    // Mode is Photoshop's number: 0 bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK, 7 multichannel, 8
    // duotone, 9 Lab. Psd does not tie Channels to the number of planes, so a case can contradict
    // its own data.
    int Channels = 3, Width = 2, Height = 2, Depth = 8, Mode = 3;
    std::vector<Bytes> Planes = {}; // one per channel, the rows one after the other
    int Compression = 0;
    Bytes ColourData = {}, Layers = {};
    int Version = 1;
};

// The parts follow one another without padding: 26 header bytes, then colour mode data, empty
// resources and layers, each with its length in front, then the composite. Tests rely on the
// resulting offsets when they patch or cut a file.
Bytes Psd(const PsdSpec& s)
{
    Bytes out = Concat({B("8BPS"), Be16(s.Version), Bytes(6, 0), Be16(s.Channels), Be32(uint32_t(s.Height)),
                        Be32(uint32_t(s.Width)), Be16(s.Depth), Be16(s.Mode), Be32(uint32_t(s.ColourData.size())),
                        s.ColourData, Be32(0)});
    // A version 2 document has a 64-bit length here. The layers of these tests fit the low half,
    // so the high half is written as 0.
    out = Concat({out, s.Version == 2 ? Concat({Be32(0), Be32(uint32_t(s.Layers.size()))})
                                      : Be32(uint32_t(s.Layers.size())),
                  s.Layers, Be16(s.Compression)});
    // With code 2 the planes still go out raw behind a header that says ZIP. That is enough, as
    // those cases expect the reader to refuse the code.
    if (s.Compression != 1) {
        for (const Bytes& p : s.Planes)
            out = Concat({out, p});
        return out;
    }
    Bytes counts, data;
    for (const Bytes& p : s.Planes) {
        // Taking the row size from the plane saves a formula for each depth: 10 pixels of 1 bit
        // are 2 bytes, 2 pixels of 16 bits are 4. A plane must hold a whole number of rows.
        const size_t rowBytes = p.size() / size_t(s.Height);
        for (int y = 0; y < s.Height; ++y) {
            const Bytes coded = PackBits(Bytes(p.begin() + long(y * rowBytes), p.begin() + long((y + 1) * rowBytes)));
            // The lengths of all channels' rows stand together in front of the data, so they are
            // gathered apart from it and joined at the end.
            counts = Concat({counts, s.Version == 2 ? Be32(uint32_t(coded.size())) : Be16(int(coded.size()))});
            data = Concat({data, coded});
        }
    }
    return Concat({out, counts, data});
}

// The 2 x 2 test colours: red 10..40, green 50..80, blue 90..120.
const Bytes kRed = {10, 20, 30, 40}, kGreen = {50, 60, 70, 80}, kBlue = {90, 100, 110, 120};

// The low bytes tell a reader that takes the high byte from one that rounds or swaps the two: 10
// becomes 0A F5, or 2805, and 2805 / 257 would round to 11.
Bytes Wide(const Bytes& plane) // 16-bit samples whose high bytes are the plane
{
    Bytes out;
    for (uint8_t v : plane)
        out.insert(out.end(), {v, uint8_t(255 - v)});
    return out;
}

TEST(Paint, PhotoshopLayouts)
{
    int cr, cg, cb;
    // The expected colour comes from the conversion function itself, so the case checks that the
    // planes reach it unchanged and in order, not the conversion. The Lab case works the same way.
    CMYKToRGB(200, 150, 100, 50, cr, cg, cb);
    int lr, lg, lb;
    LabToRGB(128, 200, 60, lr, lg, lb);
    // 300 needs two bytes of the length field, and a skip that falls short would read 0x5A5A as
    // the compression code.
    Bytes bigLayers(300, 0x5A);
    Bytes longResources = Psd({.Planes = {kRed, kGreen, kBlue}});
    // Bytes 30 to 33 hold the resources length, since the header takes 26 bytes and the empty
    // colour data 4. A 1 in byte 32 makes it 256.
    longResources[32] = 0x01; // resources of 256 bytes in a file of 52
    // Float samples are clamped to 0 and 1 and scaled with rounding: 0.5 gives 128 and 0.25 gives
    // 64. The last two cases promise more than they hold: 10000 x 10000 in three channels needs
    // 300 million bytes and has 4, and the 2000 zero bytes are just the 1000 two-byte row lengths
    // of the last picture, with no row data behind them.
    test::CheckCases({
        {"RGB, raw planes", "PSD", Psd({.Planes = {kRed, kGreen, kBlue}}), kReadOk, 2, 2,
         {{0, 0, Rgb(10, 50, 90)}, {1, 0, Rgb(20, 60, 100)}, {1, 1, Rgb(40, 80, 120)}}},
        {"RGB, PackBits rows", "PSD", Psd({.Planes = {kRed, kGreen, kBlue}, .Compression = 1}), kReadOk, 2, 2,
         {{0, 1, Rgb(30, 70, 110)}, {1, 1, Rgb(40, 80, 120)}}},
        {"runs across a long row", "PSD",
         Psd({.Channels = 3, .Width = 300, .Height = 1, .Planes = {Bytes(300, 7), Bytes(300, 8), Bytes(300, 9)},
              .Compression = 1}),
         kReadOk, 300, 1, {{0, 0, Rgb(7, 8, 9)}, {299, 0, Rgb(7, 8, 9)}}},
        {"the fourth channel is the alpha", "PSD",
         Psd({.Channels = 4, .Planes = {kRed, kGreen, kBlue, {0, 128, 255, 1}}, .Compression = 1}), kReadOk, 2, 2,
         {{0, 0, Argb(0, 10, 50, 90)}, {1, 0, Argb(128, 20, 60, 100)}, {1, 1, Argb(1, 40, 80, 120)}}},
        {"a fifth channel is not shown", "PSD",
         Psd({.Channels = 5, .Planes = {kRed, kGreen, kBlue, {255, 255, 255, 255}, {0, 0, 0, 0}}}), kReadOk, 2, 2,
         {{0, 0, Rgb(10, 50, 90)}}},
        {"16-bit RGB shows the high bytes", "PSD",
         Psd({.Depth = 16, .Planes = {Wide(kRed), Wide(kGreen), Wide(kBlue)}, .Compression = 1}), kReadOk, 2, 2,
         {{0, 0, Rgb(10, 50, 90)}, {1, 1, Rgb(40, 80, 120)}}},
        {"32-bit samples are linear floats", "PSD",
         Psd({.Channels = 3, .Depth = 32,
              .Planes = {BeFloats({1.0f, 0.5f, -1.0f, 2.0f}), BeFloats({0, 0, 0, 0}), BeFloats({0.25f, 0, 0, 1})}}),
         kReadOk, 2, 2,
         {{0, 0, Rgb(255, 0, 64)}, {1, 0, Rgb(128, 0, 0)}, {0, 1, Rgb(0, 0, 0)}, {1, 1, Rgb(255, 0, 255)}}},
        {"grey", "PSD", Psd({.Channels = 1, .Mode = 1, .Planes = {kRed}}), kReadOk, 2, 2,
         {{1, 0, Rgb(20, 20, 20)}}},
        {"grey with alpha, 8 bits each", "PSD", Psd({.Channels = 2, .Mode = 1, .Planes = {kRed, kGreen}}), kReadOk,
         2, 2, {{0, 0, Argb(50, 10, 10, 10)}, {1, 1, Argb(80, 40, 40, 40)}}},
        {"16-bit grey", "PSD", Psd({.Channels = 1, .Depth = 16, .Mode = 1, .Planes = {Wide(kBlue)}}), kReadOk, 2, 2,
         {{1, 1, Rgb(120, 120, 120)}}},
        {"CMYK stores ink inverted: 255 is none", "PSD",
         Psd({.Channels = 4, .Width = 3, .Height = 1, .Mode = 4,
              .Planes = {{255, 255, 200}, {255, 255, 150}, {255, 255, 100}, {255, 0, 50}}}),
         kReadOk, 3, 1, {{0, 0, Rgb(255, 255, 255)}, {1, 0, Rgb(0, 0, 0)}, {2, 0, Rgb(cr, cg, cb)}}},
        {"CMYK with alpha", "PSD",
         Psd({.Channels = 5, .Width = 1, .Height = 1, .Mode = 4, .Planes = {{255}, {255}, {255}, {255}, {7}}}),
         kReadOk, 1, 1, {{0, 0, Argb(7, 255, 255, 255)}}},
        {"bitmap: a set bit is black", "PSD",
         Psd({.Channels = 1, .Width = 10, .Height = 1, .Depth = 1, .Mode = 0, .Planes = {{0x80, 0x40}}}), kReadOk,
         10, 1, {{0, 0, kBlack}, {1, 0, kWhite}, {8, 0, kWhite}, {9, 0, kBlack}}},
        {"Lab", "PSD", Psd({.Channels = 3, .Width = 1, .Height = 1, .Mode = 9, .Planes = {{128}, {200}, {60}}}),
         kReadOk, 1, 1, {{0, 0, Rgb(lr, lg, lb)}}},
        {"multichannel shows its first channel", "PSD",
         Psd({.Channels = 3, .Mode = 7, .Planes = {kBlue, kRed, kGreen}}), kReadOk, 2, 2, {{0, 0, Rgb(90, 90, 90)}}},
        {"colour mode data of an RGB document is skipped by its length", "PSD",
         Psd({.Planes = {kRed, kGreen, kBlue}, .ColourData = B("\x01\x02\x03\x04\x05\x06")}), kReadOk, 2, 2,
         {{0, 0, Rgb(10, 50, 90)}}},
        {"layers before the composite are skipped", "PSD",
         Psd({.Planes = {kRed, kGreen, kBlue}, .Compression = 1, .Layers = bigLayers}), kReadOk, 2, 2,
         {{1, 1, Rgb(40, 80, 120)}}},
        {"PSB: 64-bit layer length, 32-bit row lengths", "PSD",
         Psd({.Planes = {kRed, kGreen, kBlue}, .Compression = 1, .Layers = bigLayers, .Version = 2}), kReadOk, 2,
         2, {{1, 0, Rgb(20, 60, 100)}}},
        {"PDD is the same document", "PDD", Psd({.Planes = {kRed, kGreen, kBlue}}), kReadOk, 2, 2,
         {{0, 0, Rgb(10, 50, 90)}}},
        {"indexed is left to the library fallback", "PSD",
         Psd({.Channels = 1, .Mode = 2, .Planes = {kRed}, .ColourData = Bytes(768, 9)}), kUnsupportedSubformat},
        {"duotone is left to the library fallback", "PSD", Psd({.Channels = 1, .Mode = 8, .Planes = {kRed}}),
         kUnsupportedSubformat},
        {"ZIP-coded composite", "PSD", Psd({.Planes = {kRed, kGreen, kBlue}, .Compression = 2}),
         kUnsupportedSubformat},
        {"depth 1 outside bitmap mode", "PSD", Psd({.Channels = 1, .Depth = 1, .Mode = 1, .Planes = {{0}}}),
         kUnsupportedSubformat},
        {"fewer channels than the mode needs", "PSD", Psd({.Channels = 2, .Planes = {kRed, kGreen}}), kUnreadable},
        {"wrong signature", "PSD", Concat({B("8BPX"), Bytes(40, 0)}), kUnreadable},
        {"version 3", "PSD", Psd({.Planes = {kRed, kGreen, kBlue}, .Version = 3}), kUnreadable},
        {"a section longer than the file", "PSD", longResources, kUnreadable},
        {"a raw picture far larger than its data", "PSD", Psd({.Width = 10000, .Height = 10000, .Planes = {kRed}}),
         kUnreadable},
        {"row lengths of nothing for a huge picture", "PSD",
         Concat({Psd({.Channels = 1, .Width = 30000, .Height = 1000, .Mode = 1, .Compression = 1}), Bytes(2000, 0)}),
         kUnreadable},
    });
}

TEST(Paint, PhotoshopRowsCutShortReadAsFarAsTheyGo)
{
    // Row lengths that reach past the end and a literal cut off: the rows
    // keep what is there, the rest is black.
    Bytes file = Psd({.Channels = 1, .Width = 4, .Height = 2, .Mode = 1, .Planes = {{1, 2, 3, 4, 5, 6, 7, 8}},
                      .Compression = 1});
    // Each row is packed as 03 and four literals, 5 bytes. Cutting 3 leaves 03 05 of the second
    // row while its row length still says 5, so pixel (3, 1) has no data.
    file.resize(file.size() - 3);
    TQBitmap image;
    ASSERT_EQ(test::ReadAs("PSD", file, image), kReadOk);
    EXPECT_EQ(image.GetPixel(0, 0), Rgb(1, 1, 1));
    EXPECT_EQ(image.GetPixel(3, 1), Rgb(0, 0, 0));
}

TEST(Paint, IndexedAndDuotoneDocumentsOpenThroughTheFallback)
{
    Bytes palette(768, 0);
    // The table holds 256 reds, then 256 greens, then 256 blues, so colour 20 is spread over bytes
    // 20, 276 and 532.
    palette[20] = 200, palette[256 + 20] = 100, palette[512 + 20] = 50;
    test::TempDir dir;
    // The file goes through ReadImageFile because the fallback is reached there; the layout cases
    // above expect kUnsupportedSubformat for these two modes from the reader alone.
    const std::string indexed = dir.Write("indexed.psd", Psd({.Channels = 1, .Mode = 2, .Planes = {{20, 0, 0, 20}},
                                                              .ColourData = palette}));
    TQBitmap image;
    ASSERT_EQ(ReadImageFile(indexed, image), kReadOk);
    EXPECT_EQ(image.GetPixel(0, 0), Rgb(200, 100, 50));
    EXPECT_EQ(image.GetPixel(1, 0), Rgb(0, 0, 0));
    const std::string duotone =
        dir.Write("duo.pdd", Psd({.Channels = 1, .Mode = 8, .Planes = {kBlue}, .ColourData = Bytes(40, 1)}));
    ASSERT_EQ(ReadImageFile(duotone, image), kReadOk);
    EXPECT_EQ(image.GetPixel(1, 1), Rgb(120, 120, 120));
    // A PSD the fallback cannot read either keeps the reader's code.
    const std::string zip = dir.Write("zip.psd", Psd({.Planes = {kRed, kGreen, kBlue}, .Compression = 2}));
    EXPECT_EQ(ReadImageFile(zip, image), kUnsupportedSubformat);
}

// A little-endian bit writer for hand-made texture blocks.
class BlockBits {
public:
    // Bits go in from the lowest up, at the next free position: Put(3, 5) on a new block sets bits
    // 0 and 1 and moves on to bit 5. Returning the block lets a test list its fields in the order
    // of the format. Bits not reached stay 0, and the counts for one block must add up to 128 at
    // most.
    BlockBits& Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i, ++pos_)
            block_[size_t(pos_ / 8)] |= uint8_t((value >> i & 1) << (pos_ % 8));
        return *this;
    }
    Bytes Done() const { return Bytes(block_, block_ + 16); }

private:
    uint8_t block_[16] = {};
    int pos_ = 0;
};

Bytes DdsHeader(int width, int height, uint32_t flags, const Bytes& fourcc, uint32_t bits = 0,
                std::initializer_list<uint32_t> masks = {0, 0, 0, 0})
{
    // The signature and the 124 bytes announced after it make 128, and the data or the DX10 part
    // follows at once. fourcc has to be four bytes and masks four values, or what comes after them
    // shifts.
    Bytes h = Concat({B("DDS "), Le32(124), Le32(0x1007), Le32(uint32_t(height)), Le32(uint32_t(width)), Le32(0),
                      Le32(0), Le32(1), Bytes(44, 0), Le32(32), Le32(flags), fourcc, Le32(bits)});
    for (uint32_t m : masks)
        h = Concat({h, Le32(m)});
    return Concat({h, Bytes(16, 0), Le32(0)});
}

Bytes Dds(int width, int height, const char* fourcc, const Bytes& data)
{
    return Concat({DdsHeader(width, height, 4, Bytes(fourcc, fourcc + 4)), data});
}

Bytes Dx10(int width, int height, int format, const Bytes& data)
{
    // The code DX10 moves the real format into five more words, so the data starts at 148. The 3
    // stands for a two-dimensional texture and the 1 for an array of one.
    return Concat({DdsHeader(width, height, 4, B("DX10")), Le32(uint32_t(format)), Le32(3), Le32(0), Le32(1),
                   Le32(0), data});
}

// A BC1 block of one 5-6-5 colour with the second endpoint black.
Bytes Solid565(int v) { return Concat({Le16(v), Le16(0), Bytes(4, 0)}); }

TEST(Paint, DirectDrawSurfaces)
{
    // 6 x 6 pixels need 2 x 2 blocks, stored left to right and then downwards. The index bytes are
    // 0, so each block shows its first colour throughout: red, green, blue, white.
    const Bytes four = Concat({Solid565(0xF800), Solid565(0x07E0), Solid565(0x001F), Solid565(0xFFFF)});
    // Indices 0, 1, 2, 3 for the first four pixels.
    const Bytes thirds = Concat({Le16(0xFFFF), Le16(0), B("\xE4\0\0\0")});
    // 0xE4 is 11 10 01 00 in bits, and the lowest pair belongs to pixel 0. thirds has the larger
    // colour first and gets two blends, 170 and 85; punch has the smaller one first, so index 2 is
    // the middle, 127, and index 3 is clear.
    const Bytes punch = Concat({Le16(0), Le16(0xFFFF), B("\xE4\0\0\0")});
    // Explicit alpha: row 0 nibbles 15, 0, 0, 15.
    const Bytes alpha3 = Concat({B("\x0F\xF0"), Bytes(6, 0), Solid565(0xFFFF)});
    // Interpolated alpha, indices 0, 1, 2, 6, 7 for pixels 0 to 4.
    const Bytes steps = {0x88, 0x7C, 0, 0, 0, 0};
    // Indices of three bits start at the lowest bit: 88 7C is 0x7C88, which gives 0, 1, 2, 6, 7.
    // From 255 to 0, index 2 is 6/7 of 255, or 219, index 6 is 73 and index 7 is 36. From 0 to 255
    // the blends are fifths, so index 2 is 51, and 6 and 7 are the fixed 0 and 255.
    auto alpha5 = [&](int a0, int a1) { return Concat({{uint8_t(a0), uint8_t(a1)}, steps, Solid565(0)}); };
    // Mode 6: eight 7-bit endpoint values, two p-bits, then the indices.
    const Bytes bc7White = BlockBits().Put(1 << 6, 7).Put(127, 7).Put(127, 7).Put(127, 7).Put(127, 7).Put(127, 7)
                               .Put(127, 7).Put(127, 7).Put(127, 7).Put(3, 2).Done();
    // Red from 255 to 1 (the p-bit of the second endpoint): pixel 0 at
    // index 0, pixel 1 at index 15.
    const Bytes bc7Ramp = BlockBits().Put(1 << 6, 7).Put(127, 7).Put(0, 7).Put(0, 7).Put(0, 7).Put(0, 7).Put(0, 7)
                              .Put(127, 7).Put(127, 7).Put(3, 2).Put(0, 3).Put(15, 4).Done();
    // BC6H one-region mode 3: endpoint 0 red at the 10-bit top.
    const Bytes bc6Red = BlockBits().Put(3, 5).Put(1023, 10).Done();
    // A BC7 mode 6 endpoint is its 7 bits followed by the p-bit, so 127 gives 255 and 0 gives 1,
    // which is why green and blue are 1 in the ramp. Mode, endpoints and p-bits take 65 bits,
    // leaving 63 for 16 indices: 4 bits each but 3 for pixel 0. The 5-bit blue 16 widens to 132. A
    // DXT5 surface of 10000 x 10000 needs 100 million bytes and has 64.
    test::CheckCases({
        {"DXT1 6 x 6: four blocks, the edges dropped", "DDS", Dds(6, 6, "DXT1", four), kReadOk, 6, 6,
         {{0, 0, Rgb(255, 0, 0)}, {5, 0, Rgb(0, 255, 0)}, {0, 5, Rgb(0, 0, 255)}, {5, 5, Rgb(255, 255, 255)}}},
        {"DXT1 four colours at thirds", "DDS", Dds(4, 4, "DXT1", thirds), kReadOk, 4, 4,
         {{0, 0, Rgb(255, 255, 255)}, {1, 0, Rgb(0, 0, 0)}, {2, 0, Rgb(170, 170, 170)}, {3, 0, Rgb(85, 85, 85)}}},
        {"DXT1 whose first colour is not above the second: three colours and clear", "DDS",
         Dds(4, 4, "DXT1", punch), kReadOk, 4, 4,
         {{0, 0, Rgb(0, 0, 0)}, {1, 0, Rgb(255, 255, 255)}, {2, 0, Rgb(127, 127, 127)}, {3, 0, 0}}},
        {"DXT3 alpha nibbles times 17", "DDS", Dds(4, 4, "DXT3", alpha3), kReadOk, 4, 4,
         {{0, 0, Argb(255, 255, 255, 255)}, {1, 0, Argb(0, 255, 255, 255)}, {3, 0, Argb(255, 255, 255, 255)}}},
        {"DXT3 6 x 6 reads its edge blocks too", "DDS", Dds(6, 6, "DXT3", Concat({alpha3, alpha3, alpha3, alpha3})),
         kReadOk, 6, 6, {{4, 4, Argb(255, 255, 255, 255)}, {5, 4, Argb(0, 255, 255, 255)}}},
        {"DXT5 eight steps when the first alpha is larger", "DDS", Dds(4, 4, "DXT5", alpha5(255, 0)), kReadOk, 4, 4,
         {{0, 0, Argb(255, 0, 0, 0)}, {1, 0, Argb(0, 0, 0, 0)}, {2, 0, Argb(219, 0, 0, 0)},
          {3, 0, Argb(73, 0, 0, 0)}, {4, 0, Argb(36, 0, 0, 0)}}},
        {"DXT5 six steps and the ends 0 and 255 otherwise", "DDS", Dds(4, 4, "DXT5", alpha5(0, 255)), kReadOk, 4, 4,
         {{0, 0, Argb(0, 0, 0, 0)}, {1, 0, Argb(255, 0, 0, 0)}, {2, 0, Argb(51, 0, 0, 0)}, {3, 0, Argb(0, 0, 0, 0)},
          {4, 0, Argb(255, 0, 0, 0)}}},
        {"ATI1: one channel as grey", "DDS", Dds(4, 4, "ATI1", Concat({B("\x00\xFF"), steps})), kReadOk, 4,
         4, {{0, 0, Rgb(0, 0, 0)}, {1, 0, Rgb(255, 255, 255)}, {2, 0, Rgb(51, 51, 51)}}},
        {"ATI2: red and green", "DDS",
         Dds(4, 4, "ATI2", Concat({B("\x00\xFF"), steps, B("\xFF\x00"), steps})), kReadOk, 4,
         4, {{1, 0, Rgb(255, 0, 0)}, {0, 0, Rgb(0, 255, 0)}}},
        {"BC7 mode 6, one colour", "DDS", Dx10(4, 4, 98, bc7White), kReadOk, 4, 4,
         {{0, 0, Argb(255, 255, 255, 255)}, {3, 3, Argb(255, 255, 255, 255)}}},
        {"BC7 mode 6, the anchor's index one bit shorter", "DDS", Dx10(4, 4, 98, bc7Ramp), kReadOk, 4, 4,
         {{0, 0, Argb(255, 255, 1, 1)}, {1, 0, Argb(255, 1, 1, 1)}, {2, 0, Argb(255, 255, 1, 1)}}},
        {"BC7 without a mode is transparent black", "DDS", Dx10(4, 4, 98, Bytes(16, 0)), kReadOk, 4, 4,
         {{0, 0, 0}}},
        {"BC6H mode 11: a 10-bit endpoint at the top is clamped to 1", "DDS", Dx10(4, 4, 95, bc6Red), kReadOk, 4, 4,
         {{0, 0, Rgb(255, 0, 0)}, {3, 3, Rgb(255, 0, 0)}}},
        {"5-5-5 masks widened to 8 bits", "DDS",
         Concat({DdsHeader(2, 1, 0x40, Bytes(4, 0), 16, {0x7C00, 0x3E0, 0x1F, 0}), Le16(0x7FFF), Le16(0x0010)}),
         kReadOk, 2, 1, {{0, 0, Rgb(255, 255, 255)}, {1, 0, Rgb(0, 0, 132)}}},
        {"24-bit masks", "DDS",
         Concat({DdsHeader(1, 1, 0x40, Bytes(4, 0), 24, {0xFF0000, 0xFF00, 0xFF, 0}), B("\x01\x02\x03")}), kReadOk,
         1, 1, {{0, 0, Rgb(3, 2, 1)}}},
        {"luminance and alpha", "DDS",
         Concat({DdsHeader(1, 1, 0x20001, Bytes(4, 0), 16, {0xFF, 0, 0, 0xFF00}), B("\x40\x80")}), kReadOk, 1, 1,
         {{0, 0, Argb(128, 64, 64, 64)}}},
        {"8-bit palette", "DDS",
         Concat({DdsHeader(2, 1, 0x20, Bytes(4, 0), 8), B("\x01\x02\x03\x00\x0A\x0B\x0C\x00"), Bytes(1016, 0),
                 B("\x01\x00")}),
         kReadOk, 2, 1, {{0, 0, Rgb(10, 11, 12)}, {1, 0, Rgb(1, 2, 3)}}},
        {"DX10 R8G8B8A8", "DDS", Dx10(1, 1, 28, B("\x01\x02\x03\x04")), kReadOk, 1, 1, {{0, 0, Argb(4, 1, 2, 3)}}},
        {"DX10 B8G8R8X8", "DDS", Dx10(1, 1, 88, B("\x01\x02\x03\x04")), kReadOk, 1, 1, {{0, 0, Rgb(3, 2, 1)}}},
        {"an unknown four-character code", "DDS", Dds(4, 4, "ABCD", Bytes(16, 0)), kUnsupportedSubformat},
        {"an unknown DX10 format", "DDS", Dx10(4, 4, 2, Bytes(16, 0)), kUnsupportedSubformat},
        {"no pixel format at all", "DDS", Concat({DdsHeader(1, 1, 0, Bytes(4, 0)), Bytes(4, 0)}),
         kUnsupportedSubformat},
        {"not DDS", "DDS", Concat({B("DDS!"), Bytes(200, 0)}), kUnreadable},
        {"blocks far beyond the file", "DDS", Dds(10000, 10000, "DXT5", Bytes(64, 0)), kUnreadable},
        {"an empty surface", "DDS", Dds(0, 4, "DXT1", Bytes(8, 0)), kUnreadable},
    });
}

TEST(Paint, BptcPartitionTablesAgreeWithTheirAnchors)
{
    // Anchor pixels store their index one bit shorter, so a wrong table entry would shift the
    // indices after it. The loop holds the partition and anchor tables against each other.
    for (int p = 0; p < 64; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(kPartitions2[p] & 1, 0); // pixel 0 anchors subset 0
        // kPartitions2 has one bit per pixel and kPartitions3 two, pixel 0 lowest. The shift binds
        // tighter than the &, so what is compared is the anchor pixel's subset number.
        EXPECT_EQ(kPartitions2[p] >> kAnchor2[p] & 1, 1);
        EXPECT_EQ(kPartitions3[p] & 3, 0u);
        EXPECT_EQ(kPartitions3[p] >> (2 * kAnchor3Second[p]) & 3, 1u);
        EXPECT_EQ(kPartitions3[p] >> (2 * kAnchor3Third[p]) & 3, 2u);
        // Each anchor is its subset's first pixel in the anchor tables' own
        // choice only where the table says so; every subset is used.
        int used[3] = {};
        // The table values must stay 0 to 2 to fit used. Subset 0 needs no check afterwards,
        // because pixel 0 is already known to be in it.
        for (int i = 0; i < 16; ++i)
            ++used[kPartitions3[p] >> (2 * i) & 3];
        EXPECT_GT(used[1], 0);
        EXPECT_GT(used[2], 0);
    }
}

TEST(Paint, EveryBc6hModeDecodes)
{
    // The mode values; a layout that misses or repeats a bit throws, which
    // the reader would report as unreadable.
    const int modes[] = {0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x1E, 0x03, 0x07, 0x0B, 0x0F, 0x13};
    Bytes blocks;
    for (int m : modes)
        blocks = Concat({blocks, BlockBits().Put(uint32_t(m), m < 2 ? 2 : 5).Done()});
    TQBitmap image;
    // 95 is the unsigned and 96 the signed form of BC6H, which widen their endpoints differently.
    for (int format : {95, 96}) {
        // The blocks lie side by side in one row, so a single read covers all the modes, and one
        // that throws fails this line. The colour is checked on the first block alone.
        ASSERT_EQ(test::ReadAs("DDS", Dx10(4 * int(std::size(modes)), 4, format, blocks), image), kReadOk);
        EXPECT_EQ(image.GetPixel(0, 0), Rgb(0, 0, 0));
    }
}

Bytes Gimp(int headerSize, int version, int width, int height, int bytes, const Bytes& rest)
{
    // Brushes and patterns open with the same five big-endian words, 20 bytes. The header size is
    // passed in and not worked out, so that a case can give a false one; the pixels start at that
    // offset in the file.
    return Concat({Be32(uint32_t(headerSize)), Be32(uint32_t(version)), Be32(uint32_t(width)), Be32(uint32_t(height)),
                   Be32(uint32_t(bytes)), rest});
}

TEST(Paint, GimpBrushesAndPatterns)
{
    // Header sizes count the words, the tag, a version 2 brush's spacing and the name with its
    // zero: 20 + 4 + 4 + 11 = 39 for GIMP Brush, 20 + 4 = 24 for the version 1 brush, and 20 + 4 +
    // 8 = 32 for Pattern. Names of other lengths show that the reader goes by this number and not
    // by a fixed 39 or 32.
    test::CheckCases({
        {"brush version 2, RGBA keeps its alpha", "GBR",
         Gimp(39, 2, 2, 1, 4, Concat({B("GIMP"), Be32(25), B("GIMP Brush\0"), B("\x01\x02\x03\x04\x05\x06\x07\x08")})),
         kReadOk, 2, 1, {{0, 0, Argb(4, 1, 2, 3)}, {1, 0, Argb(8, 5, 6, 7)}}},
        {"brush of any name", "GBR",
         Gimp(35, 2, 1, 1, 4, Concat({B("GIMP"), Be32(100), B("Pepper\0"), B("\x09\x08\x07\xFF")})),
         kReadOk, 1, 1, {{0, 0, Rgb(9, 8, 7)}}},
        {"grey brush: the mask as grey", "GBR",
         Gimp(30, 2, 2, 1, 1, Concat({B("GIMP"), Be32(20), B("a\0"), B("\x00\xC8")})),
         kReadOk, 2, 1, {{0, 0, Rgb(0, 0, 0)}, {1, 0, Rgb(200, 200, 200)}}},
        {"brush version 1: no tag, no spacing", "GBR", Gimp(24, 1, 1, 2, 1, B("old\0\x10\x20")), kReadOk, 1, 2,
         {{0, 1, Rgb(32, 32, 32)}}},
        {"brush version 2 without its tag", "GBR", Gimp(30, 2, 1, 1, 1, Concat({B("GIMQ"), Be32(20), B("a\0\x10")})),
         kUnreadable},
        {"brush of another version", "GBR", Gimp(30, 3, 1, 1, 1, Concat({B("GIMP"), Be32(20), B("a\0\x10")})),
         kUnreadable},
        {"brush of two bytes a pixel", "GBR", Gimp(30, 2, 1, 1, 2, Concat({B("GIMP"), Be32(20), B("a\0\x10\x10")})),
         kUnsupportedSubformat},
        {"brush header longer than the file", "GBR",
         Gimp(9999, 2, 1, 1, 1, Concat({B("GIMP"), Be32(20), B("a\0\x10")})),
         kUnreadable},
        {"brush promising more than it holds", "GBR",
         Gimp(30, 2, 10000, 10000, 4, Concat({B("GIMP"), Be32(20), B("a\0\x10")})), kUnreadable},
        {"pattern RGB", "PAT", Gimp(32, 1, 2, 1, 3, B("GPATPattern\0\x01\x02\x03\x04\x05\x06")), kReadOk, 2, 1,
         {{1, 0, Rgb(4, 5, 6)}}},
        {"pattern of any name", "PAT", Gimp(29, 1, 1, 1, 3, B("GPATBark\0\x0A\x0B\x0C")), kReadOk, 1, 1,
         {{0, 0, Rgb(10, 11, 12)}}},
        {"grey pattern", "PAT", Gimp(26, 1, 1, 1, 1, B("GPATx\0\x33")), kReadOk, 1, 1, {{0, 0, Rgb(51, 51, 51)}}},
        {"grey pattern with alpha", "PAT", Gimp(26, 1, 1, 1, 2, B("GPATx\0\x33\x44")), kReadOk, 1, 1,
         {{0, 0, Argb(0x44, 51, 51, 51)}}},
        {"RGBA pattern", "PAT", Gimp(26, 1, 1, 1, 4, B("GPATx\0\x01\x02\x03\x04")), kReadOk, 1, 1,
         {{0, 0, Argb(4, 1, 2, 3)}}},
        {"pattern without its tag", "PAT", Gimp(26, 1, 1, 1, 3, B("GPAXx\0\x01\x02\x03")), kUnreadable},
        {"pattern of version 2", "PAT", Gimp(26, 2, 1, 1, 3, B("GPATx\0\x01\x02\x03")), kUnreadable},
        {"pattern of five bytes a pixel", "PAT", Gimp(26, 1, 1, 1, 5, B("GPATx\0\x01\x02\x03\x04\x05")),
         kUnsupportedSubformat},
    });
}

TEST(Paint, MakerVectorRaster)
{
    // A 2 x 2 raster, lowest row first, 19 bytes before the end.
    const Bytes file = Concat({B("<MakerVector5.0>"), Bytes(98, ' '), Le32(2), Le32(2), B("vector data"),
                               B("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C"), Bytes(19, 0)});
    // The sizes are at 114 and 118, after 16 signature bytes and 98 spaces. The raster is found
    // from the end: the file has 164 bytes, so 12 bytes of pixels in front of the last 19 start at
    // 133, whatever the vector data holds. 200 x 200 pixels would need 120000 bytes.
    test::CheckCases({
        {"lowest row first", "FMV", file, kReadOk, 2, 2,
         {{0, 1, Rgb(1, 2, 3)}, {1, 1, Rgb(4, 5, 6)}, {0, 0, Rgb(7, 8, 9)}, {1, 0, Rgb(10, 11, 12)}}},
        {"another signature", "FMV", Concat({B("<MakerVector4.0>"), Bytes(200, 0)}), kUnreadable},
        {"a raster larger than the file", "FMV",
         Concat({B("<MakerVector5.0>"), Bytes(98, ' '), Le32(200), Le32(200), Bytes(100, 0)}), kUnreadable},
    });
}

TEST(Paint, WritersReadBack)
{
    // source is what a format without alpha should keep of clear, so the files are all written
    // from clear and compared with the picture that fits the format.
    const TQBitmap source = test::Ramp(21, 13);
    const TQBitmap clear = test::Ramp(21, 13, true);
    // PSD: header, resolution resource, three raw planes.
    const Bytes psd = test::WriteAs("PSD", clear);
    // The terms are the header, the empty colour data, the resources length, the resource, the
    // empty layers, the compression code and the planes, 887 bytes in all. The resource begins at
    // 26 + 4 + 4 = 34, and the first 20 of its 28 bytes are compared below.
    ASSERT_EQ(psd.size(), size_t(26 + 4 + 4 + 28 + 4 + 2 + 3 * 21 * 13));
    EXPECT_EQ(Bytes(psd.begin() + 34, psd.begin() + 54), Concat({B("8BIM"), Be16(0x03ED), Be16(0), Be32(16),
                                                                  B("\x00\x48\x00\x01\x00\x01\x00\x01")}));
    TQBitmap back;
    ASSERT_EQ(test::ReadAs("PSD", psd, back), kReadOk);
    test::ExpectSamePixels(back, source); // written without alpha
    // GBR keeps the alpha; PAT is RGB.
    const Bytes gbr = test::WriteAs("GBR", clear);
    ASSERT_EQ(gbr.size(), size_t(39 + 4 * 21 * 13));
    EXPECT_EQ(Bytes(gbr.begin() + 20, gbr.begin() + 39), B("GIMP\0\0\0\x19GIMP Brush\0"));
    ASSERT_EQ(test::ReadAs("GBR", gbr, back), kReadOk);
    test::ExpectSamePixels(back, clear);
    const Bytes pat = test::WriteAs("PAT", clear);
    ASSERT_EQ(pat.size(), size_t(32 + 3 * 21 * 13));
    EXPECT_EQ(Bytes(pat.begin(), pat.begin() + 32),
              Concat({Be32(32), Be32(1), Be32(21), Be32(13), Be32(3), B("GPATPattern\0")}));
    ASSERT_EQ(test::ReadAs("PAT", pat, back), kReadOk);
    test::ExpectSamePixels(back, source);
}

// Files an outside program makes from base.png (or alpha.png).
void CheckToolCases(const std::vector<test::ToolCase>& cases)
{
    // The names are fixed because the shell commands in the cases use them. 37 and 23 are no
    // multiples of 4, so the DXT cases have partly filled blocks at the right and lower edges.
    test::TempDir dir;
    test::WritePng(dir.File("base.png"), test::Ramp(37, 23));
    test::WritePng(dir.File("alpha.png"), test::Ramp(37, 23, true));
    test::CheckToolCases(dir, cases);
}

TEST(Paint, FilesMadeByImageMagickReadAsItReadsThem)
{
    if (!test::HaveProgram("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    // [0] is the composite; IM also writes a layer of the picture. Reading
    // a composite with alpha, IM takes its colours for blended with white,
    // which its writer never did, so there the layer is the reference.
    // 16-bit and CMYK documents IM turns to 8 bits by rounding where we
    // take the high byte.
    const char* ref = "convert x.psd[0] -depth 8 PNG32:ref.png";
    const char* layer = "convert x.psd[1] -depth 8 PNG32:ref.png";
    // The last number is the difference allowed: 0 for plain copies, 1 where rounding and taking
    // the high byte part ways, and 3 for DXT1 and DXT5, whose blended colours depend on the
    // decoder.
    CheckToolCases({
        {"RGB, PackBits", "x.psd", "convert base.png x.psd", ref, 0},
        {"RGB, raw", "x.psd", "convert base.png -compress none x.psd", ref, 0},
        {"RGBA", "x.psd", "convert alpha.png x.psd", layer, 0},
        {"16-bit RGB", "x.psd", "convert base.png -depth 16 x.psd", ref, 1},
        {"grey", "x.psd", "convert base.png -colorspace gray x.psd", ref, 0},
        {"grey with alpha", "x.psd", "convert alpha.png -colorspace gray x.psd", layer, 0},
        {"16-bit grey", "x.psd", "convert base.png -colorspace gray -depth 16 x.psd", ref, 1},
        {"CMYK", "x.psd", "convert base.png -colorspace cmyk x.psd", ref, 1},
        {"DXT1", "x.dds", "convert base.png -define dds:compression=dxt1 -define dds:mipmaps=0 x.dds",
         "convert x.dds PNG32:ref.png", 3},
        {"DXT5", "x.dds", "convert alpha.png -define dds:compression=dxt5 -define dds:mipmaps=0 x.dds",
         "convert x.dds PNG32:ref.png", 3},
        {"uncompressed", "x.dds", "convert alpha.png -define dds:compression=none -define dds:mipmaps=0 x.dds",
         "convert x.dds PNG32:ref.png", 0},
    });
}

TEST(Paint, FilesMadeByPillowReadAsItReadsThem)
{
    const std::string python = test::PillowPython();
    if (python.empty())
        GTEST_SKIP() << "Pillow is not installed";
    // The double quote opened here is closed at the end of each command, so the Python code in
    // between has to use single quotes.
    const std::string pil = python + " -c \"from PIL import Image; ";
    CheckToolCases({
        {"DDS", "x.dds", pil + "Image.open('alpha.png').save('x.dds')\"", pil + "Image.open('x.dds').save('ref.png')\"",
         0},
    });
}

TEST(Paint, WrittenFilesReadInOtherPrograms)
{
    test::TempDir dir;
    const TQBitmap source = test::Ramp(37, 23, true);
    test::WriteAll(dir.File("x.psd"), test::WriteAs("PSD", source));
    test::WriteAll(dir.File("x.gbr"), test::WriteAs("GBR", source));
    TQBitmap opaque = source, theirs;
    // The PSD writer drops the alpha, so its file should read as the same colours with full alpha;
    // the GBR writer keeps it and is compared with source.
    for (int y = 0; y < opaque.Height; ++y)
        for (int x = 0; x < opaque.Width; ++x)
            opaque.SetPixel(x, y, opaque.GetPixel(x, y) | 0xFF000000u);
    if (test::HaveProgram("convert")) {
        SCOPED_TRACE("ImageMagick, PSD");
        ASSERT_TRUE(test::Run("cd " + dir.Path() + " && convert x.psd PNG32:im.png"));
        ASSERT_TRUE(test::ReadPng(dir.File("im.png"), theirs));
        test::ExpectSamePixels(opaque, theirs);
    }
    const std::string python = test::PillowPython();
    if (!python.empty()) {
        const std::string pil = python + " -c \"from PIL import Image; ";
        SCOPED_TRACE("Pillow, PSD and GBR");
        const std::string cd = "cd " + dir.Path() + " && ";
        ASSERT_TRUE(test::Run(cd + pil + "Image.open('x.psd').convert('RGBA').save('p1.png')\""));
        ASSERT_TRUE(test::ReadPng(dir.File("p1.png"), theirs));
        test::ExpectSamePixels(opaque, theirs);
        ASSERT_TRUE(test::Run("cd " + dir.Path() + " && " + pil + "Image.open('x.gbr').save('p2.png')\""));
        ASSERT_TRUE(test::ReadPng(dir.File("p2.png"), theirs));
        test::ExpectSamePixels(source, theirs);
    }
}

TEST(Paint, RealFilesReadAsTheirReferences)
{
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample files";
    // A new block-coded file belongs under Near, since its blended colours depend on the decoder's
    // rounding; Exact suits pixels that are stored as they are.
    struct Sample {
        const char* File;
        test::Match Match;
    };
    // Block-coded textures are compared within 8: decoders round the
    // interpolated colours differently.
    const Sample samples[] = {
        {"hopper.psd", test::Match::Exact},
        {"hopper_merged.psd", test::Match::Exact},
        {"input.psd", test::Match::Exact},
        {"rgba.psd", test::Match::Exact},
        {"five_channels.psd", test::Match::Exact},
        {"negative_layer_count.psd", test::Match::Exact},
        {"negative_top_left_layer.psd", test::Match::Exact},
        {"gbr.gbr", test::Match::Exact},
        {"hopper.dds", test::Match::Exact},
        {"uncompressed_l.dds", test::Match::Exact},
        {"uncompressed_la.dds", test::Match::Exact},
        {"argb-32bpp_MipMaps-1.dds", test::Match::Exact},
        {"DXGI_FORMAT_R8G8B8A8_UNORM_SRGB.dds", test::Match::Exact},
        {"DXGI_FORMAT_BC7_UNORM_SRGB.dds", test::Match::Near},
        {"bc7-argb-8bpp_MipMaps-1.dds", test::Match::Near},
        {"bc6h.dds", test::Match::Near},
        {"dxt1-rgb-4bbp-noalpha_MipMaps-1.dds", test::Match::Near},
        {"dxt3-argb-8bbp-explicitalpha_MipMaps-1.dds", test::Match::Near},
        {"dxt5-argb-8bbp-interpolatedalpha_MipMaps-1.dds", test::Match::Near},
        {"ati1.dds", test::Match::Near},
        {"ati2.dds", test::Match::Near},
    };
    for (const Sample& s : samples)
        test::ExpectSampleMatches(std::string("paint_texture/") + s.File, s.Match);
    // Without a reference: valid files of kinds the references cover.
    struct Plain {
        const char* File;
        int Width, Height;
    };
    const Plain plain[] = {{"bc1.dds", 256, 256},   {"bc4u.dds", 64, 64},     {"bc5u.dds", 256, 256},
                           {"bgr15.dds", 128, 128}, {"palette.dds", 200, 150}};
    // Just the result code and the size are checked here, so the colours of these kinds rest on
    // the hand-built cases and the files above.
    for (const Plain& p : plain) {
        SCOPED_TRACE(p.File);
        TQBitmap image;
        ASSERT_EQ(ReadImageFile(test::SamplesDir() + "/paint_texture/" + p.File, image), kReadOk);
        EXPECT_EQ(image.Width, p.Width);
        EXPECT_EQ(image.Height, p.Height);
    }
}

} // namespace
} // namespace pelk
