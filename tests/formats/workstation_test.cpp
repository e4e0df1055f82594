// Workstation formats: hand-built files for each reader's layouts and
// edge cases, the writers' bytes and round trips, files made by netpbm,
// ImageMagick and GraphicsMagick compared with those tools' own decoding,
// and the real sample files.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "formats/codec_png.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "formats/workstation.h"
#include "formats/write_dispatcher.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using test::B;
using test::Be16;
using test::Be32;
using test::BeFloats;
using test::Bytes;
using test::CheckRead;
using test::Concat;
using test::Le16;
using test::Le32;
using test::ReadCase;

constexpr TColor W = 0xFFFFFFFF, K = 0xFF000000;
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }
TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }

// The fields of a case are its name, the extension that selects the reader, the file's bytes and
// the expected result code. Where that code is 0 the width, the height and the pixels follow, row
// by row from the top.
void CheckAll(std::initializer_list<ReadCase> cases)
{
    for (const ReadCase& c : cases)
        CheckRead(c);
}

// Eight big-endian 32-bit numbers: magic, width, height, depth, data length, type, map type and
// map length, then the map and the data. The data length is the true size of what is passed, so a
// huge picture with four bytes of data states exactly that.
Bytes Sun(uint32_t width, uint32_t height, uint32_t depth, uint32_t type, const Bytes& map, const Bytes& data)
{
    return Concat({Be32({0x59A66A95, width, height, depth, uint32_t(data.size()), type, map.empty() ? 0u : 1u,
                         uint32_t(map.size())}),
                   map, data});
}

// An equal-RGB map of 256 entries: red 255 - i, green i / 2, blue 3i.
Bytes ChannelMap()
{
    Bytes m(768);
    // Three planes of 256 bytes; blue wraps past 255, so entry 100 gets 300 - 256 = 44. Each
    // channel has its own curve, which exposes swapped channels: the pixel bytes 10, 20, 30 are
    // blue, green, red and become red 255 - 30 = 225, green 20 / 2 = 10 and blue 3 * 10 = 30.
    for (int i = 0; i < 256; ++i)
        m[size_t(i)] = uint8_t(255 - i), m[size_t(256 + i)] = uint8_t(i / 2), m[size_t(512 + i)] = uint8_t(3 * i);
    return m;
}

TEST(Workstation, SunRaster)
{
    // Stored as planes, so entry 0 is (10, 30, 50) and entry 1 is (20, 40, 60).
    const Bytes twoColours = {10, 20, 30, 40, 50, 60}; // reds, greens, blues of two entries
    // In run-length data 0x80 n v stands for n + 1 times v. The 3 x 2 case unpacks to 5 5 5 0 and
    // 0x80 7 7 7: rows are padded to 4 bytes, so the last byte of each is dropped, and the padding
    // takes part in the runs. Data that ends early leaves black pixels in a small picture, but a
    // header claiming 10000 x 10000 with three bytes behind it is refused.
    CheckAll({
        {"24 bits: blue first, rows padded to 16 bits", "RAS",
         Sun(3, 2, 24, 1, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE}), 0, 3, 2,
         {Rgb(3, 2, 1), Rgb(6, 5, 4), Rgb(9, 8, 7), Rgb(12, 11, 10), Rgb(15, 14, 13), Rgb(18, 17, 16)}},
        {"the RGB type keeps red first", "SUN", Sun(1, 1, 24, 3, {}, {1, 2, 3, 0}), 0, 1, 1, {Rgb(1, 2, 3)}},
        {"32 bits: the pad byte comes first", "RAS", Sun(2, 1, 32, 1, {}, {0xAA, 1, 2, 3, 0xAA, 4, 5, 6}), 0, 2, 1,
         {Rgb(3, 2, 1), Rgb(6, 5, 4)}},
        {"32 bits of the RGB type", "IM32", Sun(1, 1, 32, 3, {}, {0, 1, 2, 3}), 0, 1, 1, {Rgb(1, 2, 3)}},
        {"1 bit: 12 pixels take two bytes, a set bit is black", "IM1", Sun(12, 2, 1, 1, {}, {0x80, 0x10, 0xFF, 0xF0}), 0,
         12, 2, {K, W, W, W, W, W, W, W, W, W, W, K, K, K, K, K, K, K, K, K, K, K, K, K}},
        {"1 bit through a colour map", "RAS", Sun(2, 1, 1, 1, twoColours, {0x40, 0}), 0, 2, 1,
         {Rgb(10, 30, 50), Rgb(20, 40, 60)}},
        {"8 bits without a map are grey", "IM8", Sun(2, 1, 8, 1, {}, {0, 200}), 0, 2, 1, {Grey(0), Grey(200)}},
        {"8 bits through a map are opaque; indices past it black", "IM8", Sun(2, 1, 8, 1, twoColours, {1, 5}), 0, 2, 1,
         {Rgb(20, 40, 60), K}},
        {"24 bits with a map map each channel", "IM24", Sun(1, 1, 24, 1, ChannelMap(), {10, 20, 30, 0}), 0, 1, 1,
         {Rgb(225, 10, 30)}},
        {"run-length: runs cross rows, 0x80 0 is one 0x80", "RAS",
         Sun(3, 2, 8, 2, {}, {0x80, 2, 5, 0, 0x80, 0, 0x80, 2, 7}), 0, 3, 2,
         {Grey(5), Grey(5), Grey(5), Grey(0x80), Grey(7), Grey(7)}},
        {"run-length data cut short ends in black", "RAS", Sun(2, 1, 8, 2, {}, {0x80, 5}), 0, 2, 1, {K, K}},
        {"run-length 24 bits", "RAS", Sun(2, 1, 24, 2, {}, {0x80, 2, 9, 1, 2, 3}), 0, 2, 1, {Rgb(9, 9, 9), Rgb(3, 2, 1)}},
        {"a TIFF payload", "RAS", Sun(1, 1, 24, 4, {}, {0, 0, 0, 0}), kUnsupportedSubformat},
        {"a depth Sun never defined", "RAS", Sun(1, 1, 16, 1, {}, {0, 0}), kUnsupportedSubformat},
        {"wrong magic", "RAS", Concat({Be32({0x59A66A96, 1, 1, 8, 1, 1, 0, 0}), {0, 0}}), kUnreadable},
        {"a colour map longer than the file", "RAS", Concat({Be32({0x59A66A95, 1, 1, 8, 1, 1, 1, 0xFFFFFFFF}), {0, 0}}),
         kUnreadable},
        {"a huge header without its raster", "RAS", Sun(12000, 12000, 24, 1, {}, {1, 2, 3, 4}), kUnreadable},
        {"a huge run-length header without its runs", "RAS", Sun(10000, 10000, 8, 2, {}, {0x80, 0xFF, 1}), kUnreadable},
    });
}

// Storage 0 is plain and 1 run-length. The sizes are written as given, so a test can state planes
// or rows that the data does not hold.
Bytes Sgi(int storage, int sampleBytes, int dimension, int x, int y, int z, const Bytes& data)
{
    Bytes h = Concat({Be16({474}), {uint8_t(storage), uint8_t(sampleBytes)}, Be16({uint32_t(dimension), uint32_t(x),
                                                                                 uint32_t(y), uint32_t(z)}),
                      Be32({0, 255})});
    // The header fills 512 bytes. Row starts in the run-length tables count from the start of the
    // file, so with this padding the tables lie at 512 and the rows after them.
    h.resize(512, 0);
    return Concat({h, data});
}

TEST(Workstation, SgiImage)
{
    // Rows are stored bottom first, so the first row of data is the last in the expected pixels.
    // Two rows need four table numbers, 16 bytes, which puts the first row at 528; its 5 bytes put
    // the second at 533. A count with the top bit set copies that many samples, 0x83 being three;
    // without it the next sample repeats, 0x02 9 being two nines. A zero ends the row early and
    // the rest is black.
    CheckAll({
        {"plain RGB planes, rows from the bottom up", "SGI",
         Sgi(0, 1, 3, 2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0, 2, 2,
         {Rgb(3, 7, 11), Rgb(4, 8, 12), Rgb(1, 5, 9), Rgb(2, 6, 10)}},
        {"one channel is grey", "BW", Sgi(0, 1, 2, 2, 1, 1, {10, 20}), 0, 2, 1, {Grey(10), Grey(20)}},
        {"two channels are grey and alpha", "SGI", Sgi(0, 1, 3, 1, 1, 2, {100, 50}), 0, 1, 1,
         {RGBAToColor(100, 100, 100, 50)}},
        {"four channels carry alpha", "RGBA", Sgi(0, 1, 3, 1, 1, 4, {1, 2, 3, 4}), 0, 1, 1, {RGBAToColor(1, 2, 3, 4)}},
        {"dimension 1 is one row of grey", "SGI", Sgi(0, 1, 1, 2, 7, 3, {10, 20}), 0, 2, 1, {Grey(10), Grey(20)}},
        {"16-bit samples count by their high byte", "RGB", Sgi(0, 2, 2, 2, 1, 1, {0x12, 0x34, 0xAB, 0xCD}), 0, 2, 1,
         {Grey(0x12), Grey(0xAB)}},
        // Tables: row starts 528 and 533, lengths 5 and 3.
        {"run-length rows: literal and repeated runs, a zero count ends the row", "SGI",
         Sgi(1, 1, 2, 3, 2, 1, Concat({Be32({528, 533, 5, 3}), {0x83, 1, 2, 3, 0, 0x02, 9, 0}})), 0, 3, 2,
         {Grey(9), Grey(9), K, Grey(1), Grey(2), Grey(3)}},
        {"run-length rows may share their data", "IRIS",
         Sgi(1, 1, 2, 2, 2, 1, Concat({Be32({528, 528, 4, 4}), {0x82, 4, 5, 0}})), 0, 2, 2,
         {Grey(4), Grey(5), Grey(4), Grey(5)}},
        {"16-bit run-length words", "SGI",
         Sgi(1, 2, 2, 3, 1, 1, Concat({Be32({520, 10}), Be16({0x0082, 0x1200, 0x3400, 0x0001, 0x5600})})), 0, 3, 1,
         {Grey(0x12), Grey(0x34), Grey(0x56)}},
        {"a row whose data lies past the end is black", "SGI", Sgi(1, 1, 2, 1, 1, 1, Be32({9999, 4})), 0, 1, 1, {K}},
        {"wrong magic", "SGI", Concat({Be16({475}), Bytes(510)}), kUnreadable},
        {"storage beyond run-length", "SGI", Sgi(2, 1, 2, 1, 1, 1, {0}), kUnreadable},
        {"three bytes a sample", "SGI", Sgi(0, 3, 2, 1, 1, 1, {0, 0, 0}), kUnreadable},
        {"dimension 4", "SGI", Sgi(0, 1, 4, 1, 1, 1, {0}), kUnreadable},
        {"run-length tables missing", "SGI", Sgi(1, 1, 2, 100, 5000, 1, {}), kUnreadable},
        {"a huge plain header without its planes", "SGI", Sgi(0, 1, 3, 5000, 5000, 3, {1}), kUnreadable},
    });
}

// An X11 window dump: the 25 header numbers, the name "x", the colour map
// and the pixels.
struct XwdHeader {
    // The defaults describe one 8-bit pixel in a big-endian file, so each test names just what
    // differs. Going by the cases below, format 0 is an XY bitmap, 1 an XY pixmap and 2 whole
    // pixels; visual 0 is static grey, 3 pseudo colour, 4 true colour and 5 direct colour.
    uint32_t Format = 2, Depth = 8, Width = 1, Height = 1, XOffset = 0, ByteOrder = 1, Unit = 8, BitOrder = 1;
    uint32_t BitsPerPixel = 8, BytesPerLine = 1, Visual = 3, Masks[3] = {0, 0, 0}, Colours = 0;
    // The byte order of the header's own numbers. It is separate from ByteOrder, which describes
    // the pixel data; rgb32 has a big-endian header over pixels with their low byte first.
    bool Big = true;
};

Bytes Xwd(const XwdHeader& h, const Bytes& colours, const Bytes& pixels)
{
    auto n = [&](std::initializer_list<uint32_t> v) { return h.Big ? Be32(v) : Le32(v); };
    // The first number is the header's size with the name: 25 numbers of 4 bytes and the two bytes
    // of "x" and its zero make 102. A longer name would need that number raised, as the colour map
    // starts right after it.
    return Concat({n({102, 7, h.Format, h.Depth, h.Width, h.Height, h.XOffset, h.ByteOrder, h.Unit, h.BitOrder, 8,
                      h.BitsPerPixel, h.BytesPerLine, h.Visual, h.Masks[0], h.Masks[1], h.Masks[2], 8, 256, h.Colours,
                      h.Width, h.Height, 0, 0, 0}),
                   B("x\0"), colours, pixels});
}

Bytes XwdColour(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b, bool big = true)
{
    // Twelve bytes: the pixel value, three 16-bit intensities, a flag byte and a pad byte. The
    // expected pixels keep the high byte of each intensity, 0x1234 giving 0x12.
    return Concat({big ? Be32({pixel}) : Le32({pixel}), big ? Be16({r, g, b}) : Le16({r, g, b}), {7, 0}});
}

// An X10 dump of 8 planes in Z format with its colour map.
Bytes X10(uint32_t width, uint32_t height, const Bytes& colours, uint32_t count, const Bytes& pixels)
{
    // Seven 32-bit and six 16-bit numbers take 40 bytes, and the name with its zero brings the
    // stated header size to 42.
    return Concat({Be32({42, 6, 0, 8, 1, width, height}), Be16({width, height, 0, 0, 0, count}), B("x\0"), colours, pixels});
}

TEST(Workstation, WindowDumps)
{
    // Most of these headers start as a copy of one above and change a few fields: rgb565 leads to
    // rgb24, rgb32 and direct in turn. A change to one reaches the copies made after it.
    XwdHeader pseudo;
    // Three pixels in rows of four bytes, so the fourth byte of the data is padding and must not
    // show up as a pixel.
    pseudo.Width = 3, pseudo.BytesPerLine = 4, pseudo.Colours = 2;
    XwdHeader little = pseudo;
    little.Big = false, little.ByteOrder = 0;
    XwdHeader rgb565;
    rgb565.Big = false, rgb565.ByteOrder = 0, rgb565.Depth = 16, rgb565.BitsPerPixel = 16, rgb565.Width = 2;
    rgb565.BytesPerLine = 4, rgb565.Visual = 4, rgb565.Masks[0] = 0xF800, rgb565.Masks[1] = 0x07E0, rgb565.Masks[2] = 0x1F;
    XwdHeader rgb24 = rgb565;
    rgb24.Big = true, rgb24.ByteOrder = 1, rgb24.Depth = 24, rgb24.BitsPerPixel = 24, rgb24.BytesPerLine = 8;
    // The width of 2 comes from rgb565: six bytes of pixels and two of padding make the 8 bytes
    // per line.
    rgb24.Masks[0] = 0xFF0000, rgb24.Masks[1] = 0xFF00, rgb24.Masks[2] = 0xFF;
    XwdHeader rgb32 = rgb24;
    rgb32.ByteOrder = 0, rgb32.BitsPerPixel = 32, rgb32.Width = 1, rgb32.BytesPerLine = 4;
    XwdHeader direct = rgb32;
    // The pixel bytes 1 0 1 0, low byte first, give 0x00010001: field values 1, 0 and 1. Red and
    // blue come from the second map entry, green from the first, hence (0x44, 0x22, 0x66).
    direct.Visual = 5, direct.Colours = 2;
    XwdHeader grey4;
    grey4.Depth = 4, grey4.BitsPerPixel = 4, grey4.Width = 2, grey4.Visual = 0;
    XwdHeader grey4Low = grey4;
    grey4Low.ByteOrder = 0;
    XwdHeader bitmap;
    // The unit's bytes are stored high first, so 0 0 0 5 is the number 5. Read from its lowest bit
    // that is 1, 0, 1: white, black, white.
    bitmap.Format = 0, bitmap.Depth = 1, bitmap.Width = 3, bitmap.Unit = 32, bitmap.BitOrder = 0, bitmap.BytesPerLine = 4;
    bitmap.Visual = 0;
    XwdHeader planes;
    // Two planes of one byte each. 0x80 gives the high bits 1 0 and 0xC0 the low bits 1 1, so the
    // pixels are 3 and 1 on a scale up to 3, which makes 255 and 85.
    planes.Format = 1, planes.Depth = 2, planes.Width = 2, planes.Visual = 0;
    XwdHeader tooWide = pseudo;
    // The dump comes without pixels, so the answer kTooBig shows that the width is judged before
    // the data is missed.
    tooWide.Width = 3001, tooWide.BytesPerLine = 3004;
    XwdHeader shortRows = pseudo;
    shortRows.BytesPerLine = 2;
    XwdHeader longRows = pseudo;
    // Rows of almost 4 GB over a single data byte. The picture has one row, so the reader must ask
    // for the pixel it needs and not for a full line.
    longRows.Width = 1, longRows.BytesPerLine = 0xFFFFFFF0, longRows.Colours = 0;
    // The entry for pixel 7 stands first, so looking entries up by position instead of by pixel
    // value would give wrong colours. Value 3 has no entry and turns black.
    const Bytes map = Concat({XwdColour(7, 0x1234, 0x5678, 0x9ABC), XwdColour(0, 0xFFFF, 0, 0)});
    CheckAll({
        {"pseudo colour through the map's pixel values; unmapped black", "XWD", Xwd(pseudo, map, {7, 0, 3, 0}), 0, 3, 1,
         {Rgb(0x12, 0x56, 0x9A), Rgb(255, 0, 0), K}},
        {"a little-endian header and colour map", "XWD",
         Xwd(little, Concat({XwdColour(7, 0x1234, 0x5678, 0x9ABC, false), XwdColour(0, 0xFFFF, 0, 0, false)}),
             {7, 0, 3, 0}),
         0, 3, 1, {Rgb(0x12, 0x56, 0x9A), Rgb(255, 0, 0), K}},
        {"true colour 5-6-5, least significant byte first", "XWD", Xwd(rgb565, {}, {0x00, 0xF8, 0xE0, 0x07}), 0, 2, 1,
         {Rgb(255, 0, 0), Rgb(0, 255, 0)}},
        {"24 bits a pixel, rows padded", "XWD", Xwd(rgb24, {}, {1, 2, 3, 4, 5, 6, 0, 0}), 0, 2, 1,
         {Rgb(1, 2, 3), Rgb(4, 5, 6)}},
        {"32 bits least significant byte first", "XWD", Xwd(rgb32, {}, {3, 2, 1, 0}), 0, 1, 1, {Rgb(1, 2, 3)}},
        {"direct colour fields index the map", "XWD",
         Xwd(direct, Concat({XwdColour(0, 0x1100, 0x2200, 0x3300), XwdColour(0x010101, 0x4400, 0x5500, 0x6600)}),
             {1, 0, 1, 0}),
         0, 1, 1, {Rgb(0x44, 0x22, 0x66)}},
        {"static grey without a map: a ramp of the depth, high nibble first", "XWD", Xwd(grey4, {}, {0xF0}), 0, 2, 1,
         {W, K}},
        {"nibbles of the other byte order", "XWD", Xwd(grey4Low, {}, {0xF0}), 0, 2, 1, {K, W}},
        {"XY bitmap in 32-bit units, low bit first, bytes high first", "XWD", Xwd(bitmap, {}, {0, 0, 0, 5}), 0, 3, 1,
         {W, K, W}},
        {"XY pixmap planes from the most significant", "XWD", Xwd(planes, {}, {0x80, 0xC0}), 0, 2, 1, {W, Grey(85)}},
        {"X10 dump through its map, rows padded to 16 bits", "XWD",
         X10(3, 2, Concat({XwdColour(0, 0xFFFF, 0, 0), XwdColour(1, 0, 0xFFFF, 0), XwdColour(2, 0, 0, 0xFFFF)}), 3,
             {0, 1, 2, 0, 2, 1, 0, 0}),
         0, 3, 2, {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(0, 0, 255), Rgb(0, 255, 0), Rgb(255, 0, 0)}},
        {"width 3001 is too big", "XWD", Xwd(tooWide, {}, {}), kTooBig},
        {"rows shorter than their pixels", "XWD", Xwd(shortRows, map, {0, 0}), kUnreadable},
        {"rows far longer than their pixels", "XWD", Xwd(longRows, {}, {255}), 0, 1, 1, {W}},
        {"version 8", "XWD", Concat({Be32({102, 8}), Bytes(200)}), kUnreadable},
    });
}

TEST(Workstation, Bitmaps)
{
    // Each byte fills eight pixels from its lowest bit up, and a new row starts on a new value.
    // For ten pixels 0x01, 0x02 set pixels 0 and 9. X10 words fill sixteen: 0x8001, 0x0003 set
    // pixels 0, 15, 16 and 17. Values are also accepted in decimal, and a number inside a comment
    // does not count.
    CheckAll({
        {"X11 bytes, the first pixel in the lowest bit, set black", "XBM",
         B("#define t_width 10\n#define t_height 2\nstatic char t_bits[] = {\n  0x01, 0x02, 0xff, 0x03 };\n"), 0, 10, 2,
         {K, W, W, W, W, W, W, W, W, K, K, K, K, K, K, K, K, K, K, K}},
        {"values already on the bits[] line", "XBM",
         B("#define t_width 8\n#define t_height 3\nstatic unsigned char t_bits[] = { 0x00, 0x01,\n 0x80};"), 0, 8, 3,
         {W, W, W, W, W, W, W, W, K, W, W, W, W, W, W, W, W, W, W, W, W, W, W, K}},
        {"12 pixels a row: the rest of the second byte is dropped", "XBM",
         B("#define t_width 12\n#define t_height 1\nstatic char t_bits[] = {0xff,0xff};"), 0, 12, 1,
         std::vector<TColor>(12, K)},
        {"X10 words of 16 pixels", "XBM",
         B("#define t_width 18\n#define t_height 1\nstatic short t_bits[] = {\n   0x8001, 0x0003};"), 0, 18, 1,
         {K, W, W, W, W, W, W, W, W, W, W, W, W, W, W, K, K, K}},
        {"CR line ends, as the earlier writer wrote them", "XBM",
         B("#define pelk_width 8\r#define pelk_height 1\rstatic char pelk_bits[] = {\r0x0f\r};"), 0, 8, 1,
         {K, K, K, K, W, W, W, W}},
        {"comments, and the brace on a line of its own", "XBM",
         B("/* made by hand */\n#define t_width 8\n#define t_height 2\nstatic char t_bits[] =\n{ /* 0xff */ 0x01, 3 };"), 0,
         8, 2, {K, W, W, W, W, W, W, W, K, K, W, W, W, W, W, W}},
        {"missing values are white", "XBM", B("#define t_width 2\n#define t_height 2\nstatic char t_bits[] = { 0x01 };"),
         0, 2, 2, {K, W, W, W}},
        {"no width", "XBM", B("#define t_height 2\nstatic char t_bits[] = { 0x01 };"), kUnreadable},
        {"width 3001", "XBM", B("#define t_width 3001\n#define t_height 2\nstatic char t_bits[] = { 0x01 };"), kTooBig},
    });
}

// The map's rows and columns are passed apart from the map itself, so a test can claim a map far
// larger than the bytes that follow.
Bytes Viff(bool big, uint32_t width, uint32_t height, uint32_t bands, uint32_t storage, const Bytes& map, uint32_t mapRows,
           uint32_t mapColumns, const Bytes& data, uint32_t encoding = 0)
{
    // The flag big sets both the order of the numbers and the byte that announces it, 2 or 8, so
    // the two cannot disagree.
    auto n = [&](std::initializer_list<uint32_t> v) { return big ? Be32(v) : Le32(v); };
    Bytes h = Concat({{0xAB, 1, 1, 3, uint8_t(big ? 2 : 8), 0, 0, 0}, Bytes(512),
                      n({width, height, 0, 0, 0, 0x3F800000, 0x3F800000, 1, 0, 1, bands, storage, encoding,
                         map.empty() ? 0u : 1u, map.empty() ? 0u : 1u, mapRows, mapColumns})});
    // The fields above end at 8 + 512 + 17 * 4 = 588 bytes; the header is filled up to 1024, where
    // the map or the data begins.
    h.resize(1024, 0);
    return Concat({h, map, data});
}

TEST(Workstation, KhorosViff)
{
    // Samples wider than a byte are stretched over the range found in the picture: from -100 to
    // 100, the value 0 lands at 100 * 255 / 200 = 127.5 and rounds to 128. NaN turns black but
    // stays out of that range; counted as 0 it would have lifted 0.5 to 85. In the largest case
    // width times height times two bytes passes 64 bits, so the size limit has to act before such
    // a product is used.
    CheckAll({
        {"three bands are planes of red, green, blue", "VIFF", Viff(true, 2, 1, 3, 1, {}, 0, 0, {1, 2, 3, 4, 5, 6}), 0,
         2, 1, {Rgb(1, 3, 5), Rgb(2, 4, 6)}},
        {"a little-endian header, one band of grey", "XV", Viff(false, 2, 1, 1, 1, {}, 0, 0, {0, 99}), 0, 2, 1,
         {Grey(0), Grey(99)}},
        {"one band through the map's rows of red, green and blue", "VIF",
         Viff(true, 2, 1, 1, 1, {10, 20, 30, 40, 50, 60}, 3, 2, {1, 0}), 0, 2, 1, {Rgb(20, 40, 60), Rgb(10, 30, 50)}},
        {"four bands carry alpha", "VIFF", Viff(true, 1, 1, 4, 1, {}, 0, 0, {1, 2, 3, 4}), 0, 1, 1,
         {RGBAToColor(1, 2, 3, 4)}},
        {"bits: the first pixel in the lowest bit, rows of whole bytes, 1 bright", "VIFF",
         Viff(true, 10, 1, 1, 0, {}, 0, 0, {0x01, 0x02}), 0, 10, 1, {W, K, K, K, K, K, K, K, K, W}},
        {"16-bit integers stretch from the least to the greatest", "VIFF",
         Viff(true, 3, 1, 1, 2, {}, 0, 0, Be16({uint32_t(uint16_t(-100)), 0, 100})), 0, 3, 1,
         {Grey(0), Grey(128), Grey(255)}},
        {"reals likewise, NaN reads 0", "VIFF", Viff(true, 3, 1, 1, 5, {}, 0, 0, BeFloats({0.5f, NAN, 1.5f})), 0, 3, 1,
         {Grey(0), Grey(0), Grey(255)}},
        {"compressed data", "VIFF", Viff(true, 1, 1, 1, 1, {}, 0, 0, {0}, 1), kUnsupportedSubformat},
        {"the largest sizes a header can give", "VIFF", Viff(true, 0xFFFFFFFF, 0xFFFFFFFF, 1, 2, {}, 0, 0, {}), kTooBig},
        {"a colour map larger than the file", "VIFF", Viff(true, 1, 1, 1, 1, {1}, 0xFFFFFFFF, 0xFFFFFFFF, {0}),
         kUnreadable},
        {"wrong signature", "VIFF", Concat({{0xAB, 2}, Bytes(1100)}), kUnreadable},
    });
}

TEST(Workstation, SmallLayouts)
{
    // The palette begins at byte 16: 4 for the signature, 2 each for version and depth, 4 for the
    // sizes and 4 zero bytes. Sixteen entries of three bytes follow, then one 16-bit word per
    // plane, the lowest bit's plane first. The leftmost pixel is set in plane 0 and reads as 1,
    // the last in plane 3 and reads as 8.
    const Bytes pixt4 = Concat({B("PIXT\0\x02\0\x04"), Be16({16, 1}), Bytes(4), Bytes(48), Be16({0x8000, 0, 0, 0x0001})});
    Bytes pixt4Palette = pixt4;
    pixt4Palette[16 + 3 * 8] = 200;       // entry 8: red 200
    pixt4Palette[16 + 3 * 1 + 2] = 100;   // entry 1: blue 100
    // A header of 58 bytes and four pixels.
    Bytes plain(58 + 4);
    for (size_t i = 0; i < 8; ++i)
        plain[i] = Concat({Be32({18, 8})})[i];
    // The width 4 and the height 1, low byte first, although the two numbers at the start of the
    // file are big-endian.
    plain[26] = 4, plain[28] = 1;
    // One pixel from each end of the greys, 0 and 63, and two from the colours that follow them at
    // 64.
    plain[58] = 0, plain[59] = 63, plain[60] = 64 + 15, plain[61] = 64 + 31;
    // Several layouts here resemble one met earlier but follow another rule. PIXT 5-6-5 shifts its
    // fields without stretching them, so full red is 31 * 8 = 248, where the window dump gives
    // 255. Alias runs hold a count, then blue, green and red, and must end with the row, while a
    // Sun run may go on into the next one. AVS alpha is ignored when it is 0 throughout.
    CheckAll({
        {"AVS alpha is opacity", "AVS", Concat({Be32({2, 1}), {0xFF, 1, 2, 3, 0x80, 4, 5, 6}}), 0, 2, 1,
         {Rgb(1, 2, 3), RGBAToColor(4, 5, 6, 0x80)}},
        {"AVS alpha 0 throughout is opaque (the earlier writer's files)", "X", Concat({Be32({1, 1}), {0, 1, 2, 3}}), 0, 1,
         1, {Rgb(1, 2, 3)}},
        {"AVS of the wrong size", "AVS", Concat({Be32({2, 1}), {0, 1, 2, 3}}), kUnreadable},
        {"MTV pixels follow the line at once", "MTV", B("2 1\n\x01\x02\x03\x04\x05\x06"), 0, 2, 1,
         {Rgb(1, 2, 3), Rgb(4, 5, 6)}},
        {"MTV with a byte after the line (the earlier writer's files)", "MTV", B("1 1\n\0\x07\x08\x09"), 0, 1, 1,
         {Rgb(7, 8, 9)}},
        {"MTV width 0", "MTV", B("0 1\n\x01\x02\x03"), kUnreadable},
        {"MTV width 3001", "MTV", B("3001 1\n"), kTooBig},
        {"QRT rows: their number, then the red, green and blue planes", "QRT",
         Concat({Le16({2, 2, 0}), {1, 2, 3, 4, 5, 6}, Le16({1}), {7, 8, 9, 10, 11, 12}}), 0, 2, 2,
         {Rgb(1, 3, 5), Rgb(2, 4, 6), Rgb(7, 9, 11), Rgb(8, 10, 12)}},
        {"QRT of the wrong size", "DIS", Concat({Le16({2, 2, 0}), {1, 2, 3}}), kUnreadable},
        {"PIXT 1 bit, version 1", "PIX", Concat({B("PIXT\0\x01\0\x01"), Be16({16, 1}), Bytes(2), {0x80, 0x01}}), 0, 16,
         1, {K, W, W, W, W, W, W, W, W, W, W, W, W, W, W, K}},
        {"PIXT 4 bit interleaved planes, version 2", "PIX", pixt4Palette, 0, 16, 1,
         {Rgb(0, 0, 100), K, K, K, K, K, K, K, K, K, K, K, K, K, K, Rgb(200, 0, 0)}},
        {"PIXT 16 bits, 5-6-5", "PIX", Concat({B("PIXT\0\0\0\x10"), Be16({2, 1, 0xF800, 0x07E0})}), 0, 2, 1,
         {Rgb(248, 0, 0), Rgb(0, 252, 0)}},
        {"PIXT 24 bits", "PIX", Concat({B("PIXT\0\0\0\x18"), Be16({1, 1}), {1, 2, 3}}), 0, 1, 1, {Rgb(1, 2, 3)}},
        {"plain PIX through the fixed table", "PIX", plain, 0, 4, 1,
         {Grey(0), Grey(255), Rgb(0, 0, 255), Rgb(240, 240, 255)}},
        {"Alias PIX, 24 bits in runs of blue, green, red", "PIX",
         Concat({Be16({3, 2, 0, 0, 24}), {2, 30, 20, 10, 1, 60, 50, 40, 3, 9, 8, 7}}), 0, 3, 2,
         {Rgb(10, 20, 30), Rgb(10, 20, 30), Rgb(40, 50, 60), Rgb(7, 8, 9), Rgb(7, 8, 9), Rgb(7, 8, 9)}},
        {"Alias PIX, 8-bit grey", "PIX", Concat({Be16({2, 1, 0, 0, 8}), {2, 77}}), 0, 2, 1, {Grey(77), Grey(77)}},
        {"Alias PIX whose run crosses a row", "PIX", Concat({Be16({2, 2, 0, 0, 8}), {3, 77, 1, 5}}), kUnreadable},
        {"neither PIX signature", "PIX", B("hello, this is text"), kUnreadable},
    });
}

// The numbers are text in fields of a set width. The palette starts at byte 256 and the pixels at
// 1024, so both resizes below are part of the layout.
Bytes XimHeader(int width, int height, int channels, const Bytes& palette)
{
    auto field = [](int v, size_t n) {
        std::string s = std::to_string(v);
        Bytes b(s.begin(), s.end());
        // Pads with zero bytes. A number with more digits than the field would be cut here, so the
        // row length passed in must stay within five digits.
        b.resize(n, 0);
        return b;
    };
    Bytes h = Concat({field(3, 8), field(1024, 8), field(width, 8), field(height, 8), field(2, 8), field(channels, 3),
                      field(width, 5)});
    h.resize(256, 0);
    h = Concat({h, palette});
    h.resize(1024, 0);
    return h;
}

TEST(Workstation, XimPictures)
{
    // The number of channels decides the meaning of the data: one channel holds palette indices,
    // so 1, 0 picks the second entry and then the first, and three hold whole planes of red, green
    // and blue.
    CheckAll({
        {"one channel indexes the palette", "XIM", Concat({XimHeader(2, 1, 1, {1, 2, 3, 4, 5, 6}), {1, 0}}), 0, 2, 1,
         {Rgb(4, 5, 6), Rgb(1, 2, 3)}},
        {"three channels are whole planes", "XIM", Concat({XimHeader(2, 1, 3, {}), {1, 2, 3, 4, 5, 6}}), 0, 2, 1,
         {Rgb(1, 3, 5), Rgb(2, 4, 6)}},
        {"version 2", "XIM", Concat({B("2"), Bytes(1100)}), kUnreadable},
        {"two channels", "XIM", Concat({XimHeader(1, 1, 2, {}), {1, 2}}), kUnsupportedSubformat},
    });
}

TQBitmap Picture(std::initializer_list<TColor> pixels, int width)
{
    TQBitmap image;
    // The height follows from the number of pixels, which has to be a multiple of the width; the
    // division would drop a partial last row and its pixels would be set outside the picture.
    image.SetSize(width, int(pixels.size()) / width);
    int i = 0;
    for (TColor c : pixels)
        image.SetPixel(i % width, i / width, c), ++i;
    return image;
}

TEST(Workstation, WritersBytes)
{
    // One row: the plain threshold of the frame; the bits beyond the width
    // repeat the last column.
    std::string xbm;
    for (uint8_t b : test::WriteAs("XBM", Picture({K, W, W, W, W, W, W, W, W, W, W, W, W, W, W, W}, 16)))
        xbm += char(b);
    // The first pixel is the lowest bit and a set bit is black, so one black pixel followed by
    // fifteen white ones makes 0x01, 0x00.
    EXPECT_EQ(xbm, "#define pelk_width 16\n#define pelk_height 1\nstatic char pelk_bits[] = {\n0x01, 0x00\n};");
    const Bytes three = test::WriteAs("XBM", Picture({W, W, K}, 3));
    // White, white, black sets bit 2, and the black last column is repeated in bits 3 to 7: 0xfc.
    // The last seven characters are that value, the line end and the closing "};".
    EXPECT_EQ(std::string(three.end() - 7, three.end()), "0xfc\n};");

    // The second pixel is half transparent. AVS keeps its 0x80 as the first byte of the pixel,
    // while MTV writes the plain colour with the alpha dropped.
    const TQBitmap two = Picture({RGBAToColor(1, 2, 3, 255), RGBAToColor(4, 5, 6, 0x80)}, 2);
    EXPECT_EQ(test::WriteAs("AVS", two), Concat({Be32({2, 1}), {0xFF, 1, 2, 3, 0x80, 4, 5, 6}}));
    EXPECT_EQ(test::WriteAs("MTV", two), B("2 1\n\x01\x02\x03\x04\x05\x06"));
    // One column and two rows, to show the row number that stands before each row: 0, as the third
    // number of the first group, and then 1.
    const TQBitmap column = Picture({Rgb(1, 2, 3), Rgb(4, 5, 6)}, 1);
    EXPECT_EQ(test::WriteAs("DIS", column), Concat({Le16({1, 2, 0}), {1, 2, 3}, Le16({1}), {4, 5, 6}}));
}

TEST(Workstation, WrittenFilesReadBack)
{
    // 37 pixels do not fill whole bytes at one bit each (4 * 8 + 5), so the last byte of an XBM
    // row is partly padding, which must not come back as pixels.
    const TQBitmap ramp = test::Ramp(37, 11, true);
    const struct {
        const char* key;
        const char* extension;
    } rows[] = {{"XBM", "XBM"}, {"AVS", "AVS"}, {"MTV", "MTV"}, {"DIS", "DIS"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        // The file is compared with the picture as prepared for its writer, not with the ramp
        // itself, since a format such as XBM cannot hold the original colours.
        TQBitmap reduced = PrepareWorkImage(*FindWriter(r.key), ramp), back;
        ASSERT_EQ(test::ReadAs(r.extension, test::WriteAs(r.key, ramp), back), kReadOk);
        if (std::string(r.key) != "AVS") // the others carry no alpha
            for (int64_t i = 0; i < reduced.PixelCount(); ++i)
                reduced.Data()[i] |= 0xFF000000u;
        test::ExpectSamePixels(back, reduced);
    }
}

// A shell command that makes or decodes a file in the scratch folder, with
// the real ImageMagick and GraphicsMagick first on the path.
bool Shell(const test::TempDir& dir, const std::string& command)
{
    // The braces make the command one group, so dropping the error output applies to each part of
    // it. A command must not end in a semicolon, as one is added here.
    return test::Run("cd " + dir.Path() + " && PATH=/usr/bin:$PATH && { " + command + "; } 2>/dev/null");
}

bool HaveTools()
{
    // One missing program skips the whole test that asks. The cases mix the packages freely, with
    // one tool writing a file and another decoding it, so a partial set would fail for reasons
    // unrelated to the readers.
    for (const char* tool : {"pamtopng", "rasttopnm", "sgitopnm", "xwdtopnm", "xbmtopbm", "avstopam", "mtvtoppm",
                             "qrttoppm", "convert", "gm"})
        if (!test::HaveProgram(tool))
            return false;
    return true;
}

// The reference PNG a command writes to stdout, decoded.
void ExpectMatchesTool(const test::TempDir& dir, const std::string& file, const std::string& reference)
{
    // The same reference.png is overwritten on each call, so calls must follow one another. A
    // failed ASSERT leaves just this function, and the caller's loop goes on to its next case.
    ASSERT_TRUE(Shell(dir, reference + " > reference.png")) << reference;
    TQBitmap ours, theirs;
    ASSERT_EQ(ReadImageFile(dir.File(file), ours), kReadOk);
    // The tool's picture passes through our own PNG decoder, so a fault there would show up here
    // as a mismatch in an unrelated format.
    ASSERT_TRUE(DecodePNG(test::ReadAll(dir.File("reference.png")), theirs));
    test::ExpectSamePixels(ours, theirs);
}

// Both commands write to standard output; the test adds the redirection. The extension in the
// file's name matters, because the reader is chosen through it.
struct ToolCase {
    const char* name;
    const char* file;      // made in the scratch folder from base.ppm, few.ppm, grey.pgm, dots.pbm, alpha.png
    const char* make;      // shell command writing it to stdout
    const char* reference; // an independent decoding of it as PNG on stdout
};

TEST(Workstation, FilesWrittenByOtherToolsReadAsTheyDecodeThem)
{
    if (!HaveTools())
        GTEST_SKIP() << "netpbm, ImageMagick or GraphicsMagick is not installed";
    test::TempDir dir;
    // 41 pixels leave one over after five whole bytes and make an odd number of bytes in 8-bit and
    // 24-bit rows, so the padding rules of the formats come into play.
    test::WriteAll(dir.File("base.ppm"), test::WriteAs("PPM", test::Ramp(41, 13)));
    // The sources derive from base.ppm: grey first, then dithered dots made from the grey, a copy
    // reduced to 12 colours for the colour map cases, and a copy with a gradient as its alpha. The
    // order counts, as dots.pbm needs grey.pgm.
    ASSERT_TRUE(Shell(dir, "ppmtopgm base.ppm > grey.pgm && pamditherbw grey.pgm | pamtopnm > dots.pbm && "
                           "pnmquant 12 base.ppm > few.ppm && convert base.ppm \\( -size 41x13 gradient: \\) "
                           "-alpha off -compose CopyOpacity -composite alpha.png"));
    // Where a tool decodes to more than 8 bits a sample, pamdepth 255 or -depth 8 brings the
    // reference down to the depth our readers deliver, so that pixels can be compared exactly.
    const ToolCase cases[] = {
        {"netpbm Sun, run-length, 24 bits", "a.ras", "pnmtorast base.ppm", "rasttopnm a.ras | pamtopng"},
        {"netpbm Sun, standard, 24 bits", "b.ras", "pnmtorast -standard base.ppm", "rasttopnm b.ras | pamtopng"},
        {"netpbm Sun, run-length, colour map", "c.ras", "pnmtorast few.ppm", "rasttopnm c.ras | pamtopng"},
        {"netpbm Sun, standard, colour map", "d.ras", "pnmtorast -standard few.ppm", "rasttopnm d.ras | pamtopng"},
        {"netpbm Sun, grey", "e.ras", "pnmtorast grey.pgm", "rasttopnm e.ras | pamtopng"},
        {"netpbm Sun, 1 bit, run-length", "f.ras", "pnmtorast dots.pbm", "rasttopnm f.ras | pamtopng"},
        {"netpbm Sun, 1 bit, standard", "g.ras", "pnmtorast -standard dots.pbm", "rasttopnm g.ras | pamtopng"},
        {"ImageMagick Sun, 24 bits", "h.ras", "convert base.ppm sun:-", "rasttopnm h.ras | pamtopng"},
        {"ImageMagick Sun, run-length colour map", "i.ras", "convert few.ppm -type Palette -compress RLE sun:-",
         "rasttopnm i.ras | pamtopng"},
        {"ImageMagick Sun with alpha, 32 bits", "j.ras", "convert alpha.png sun:-", "rasttopnm j.ras | pamtopng"},
        {"ImageMagick Sun, 1 bit", "k.ras", "convert dots.pbm -type Bilevel sun:-", "rasttopnm k.ras | pamtopng"},
        {"GraphicsMagick Sun, colour map", "l.ras", "gm convert few.ppm -type Palette sun:-",
         "rasttopnm l.ras | pamtopng"},
        {"netpbm SGI, run-length", "a.sgi", "pnmtosgi base.ppm", "sgitopnm a.sgi | pamtopng"},
        {"netpbm SGI, plain", "b.sgi", "pnmtosgi -verbatim base.ppm", "sgitopnm b.sgi | pamtopng"},
        {"netpbm SGI, grey", "c.sgi", "pnmtosgi grey.pgm", "sgitopnm c.sgi | pamtopng"},
        {"netpbm SGI, 16 bits, run-length", "d.sgi", "pamdepth 65535 base.ppm | pnmtosgi",
         "sgitopnm d.sgi | pamdepth 255 | pamtopng"},
        {"netpbm SGI, 16 bits, plain", "e.sgi", "pamdepth 65535 grey.pgm | pnmtosgi -verbatim",
         "sgitopnm e.sgi | pamdepth 255 | pamtopng"},
        {"ImageMagick SGI, run-length", "f.sgi", "convert base.ppm -compress RLE sgi:-", "sgitopnm f.sgi | pamtopng"},
        {"ImageMagick SGI with alpha", "g.sgi", "convert alpha.png sgi:-", "convert g.sgi -depth 8 png:-"},
        {"ImageMagick SGI, 16 bits", "h.sgi", "convert base.ppm -depth 16 sgi:-",
         "sgitopnm h.sgi | pamdepth 255 | pamtopng"},
        {"GraphicsMagick SGI, run-length", "i.sgi", "gm convert base.ppm -compress RLE sgi:-",
         "sgitopnm i.sgi | pamtopng"},
        {"netpbm XWD, pseudo colour", "a.xwd", "pnmtoxwd few.ppm", "xwdtopnm a.xwd | pamdepth 255 | pamtopng"},
        {"netpbm XWD, static grey", "b.xwd", "pnmtoxwd grey.pgm", "xwdtopnm b.xwd | pamdepth 255 | pamtopng"},
        {"netpbm XWD, 1 bit", "c.xwd", "pnmtoxwd dots.pbm", "xwdtopnm c.xwd | pamtopng"},
        {"netpbm XWD, direct colour", "d.xwd", "pnmtoxwd -directcolor base.ppm",
         "xwdtopnm d.xwd | pamdepth 255 | pamtopng"},
        // netpbm reads a direct colour dump without a colour map as black.
        {"ImageMagick XWD, direct colour without a map", "e.xwd", "convert base.ppm xwd:-", "convert e.xwd -depth 8 png:-"},
        {"ImageMagick XWD, pseudo colour", "f.xwd", "convert few.ppm -type Palette xwd:-",
         "xwdtopnm f.xwd | pamdepth 255 | pamtopng"},
        {"GraphicsMagick XWD, two colours", "g.xwd", "gm convert dots.pbm xwd:-",
         "xwdtopnm g.xwd | pamdepth 255 | pamtopng"},
        {"GraphicsMagick XWD, direct colour", "h.xwd", "gm convert base.ppm xwd:-", "convert h.xwd -depth 8 png:-"},
        {"netpbm XBM, X11", "a.xbm", "pbmtoxbm dots.pbm", "xbmtopbm a.xbm | pamtopng"},
        {"netpbm XBM, X10", "b.xbm", "pbmtoxbm -x10 dots.pbm", "xbmtopbm b.xbm | pamtopng"},
        {"ImageMagick XBM", "c.xbm", "convert dots.pbm xbm:-", "xbmtopbm c.xbm | pamtopng"},
        {"ImageMagick VIFF, RGB", "a.viff", "convert base.ppm viff:-", "convert a.viff -depth 8 png:-"},
        {"ImageMagick VIFF, colour map", "b.viff", "convert few.ppm -type Palette viff:-", "convert b.viff -depth 8 png:-"},
        {"ImageMagick VIFF with alpha", "c.viff", "convert alpha.png viff:-", "convert c.viff -depth 8 png:-"},
        {"GraphicsMagick VIFF, RGB", "d.viff", "gm convert base.ppm viff:-", "convert d.viff -depth 8 png:-"},
        // Neither ImageMagick nor GraphicsMagick reads these bits back as
        // written; the picture they were made from is the reference.
        {"GraphicsMagick VIFF, bits", "e.viff", "gm convert dots.pbm viff:-", "pamtopng dots.pbm"},
        {"netpbm AVS with alpha", "a.avs", "pngtopam -alphapam alpha.png | pamtoavs", "avstopam a.avs | pamtopng"},
        {"ImageMagick AVS", "b.avs", "convert alpha.png avs:-", "avstopam b.avs | pamtopng"},
        {"ImageMagick MTV", "a.mtv", "convert base.ppm mtv:-", "mtvtoppm a.mtv | pamtopng"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A tool that fails to make its file ends the test here, while a mismatch found in the
        // comparison below lets the remaining cases run.
        ASSERT_TRUE(Shell(dir, std::string(c.make) + " > " + c.file)) << c.make;
        ExpectMatchesTool(dir, c.file, c.reference);
    }
}

// The same comparison in the other direction. The file comes from our writer and is decoded both
// by our reader and by the other tool, so a mistake that writer and reader share, which a round
// trip would hide, shows up as a difference.
TEST(Workstation, OtherToolsReadOurFiles)
{
    if (!HaveTools())
        GTEST_SKIP() << "netpbm, ImageMagick or GraphicsMagick is not installed";
    test::TempDir dir;
    const TQBitmap ramp = test::Ramp(29, 9, true);
    const struct {
        const char* key;
        const char* reference;
    } rows[] = {
        {"XBM", "xbmtopbm out.xbm | pamtopng"},
        {"XBM", "convert out.xbm -depth 8 png:-"},
        {"AVS", "avstopam out.avs | pamtopng"},
        {"AVS", "convert out.avs -depth 8 png:-"},
        {"MTV", "mtvtoppm out.mtv | pamtopng"},
        {"MTV", "convert out.mtv -depth 8 png:-"},
        {"DIS", "qrttoppm out.dis | pamtopng"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.reference);
        std::string file = std::string("out.") + r.key;
        // The writers' keys are in capitals but the reference commands name files such as out.xbm,
        // so the name must be in lower case on a file system that tells the two apart.
        for (char& ch : file)
            ch = char(std::tolower(ch));
        test::WriteAll(dir.File(file), test::WriteAs(r.key, ramp));
        ExpectMatchesTool(dir, file, r.reference);
    }
}

TEST(Workstation, RealFilesFromOtherPrograms)
{
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample folder";
    using test::Match;
    // Exact asks for the reference's own pixels. Structure is used where the reference decoder
    // settles colours differently, as with a set XBM bit shown white instead of black.
    const struct {
        const char* sample;
        Match match;
        const char* reference;
    } rows[] = {
        // The reference decoder takes the pad byte of 32-bit pixels last;
        // Sun, netpbm and ImageMagick put it first: one colour either way.
        {"workstation/32bpp.ras", Match::Structure, ""},
        {"workstation/hopper.ras", Match::Exact, ""},
        {"workstation/input.im1", Match::Exact, ""},
        {"workstation/input.im8", Match::Exact, ""},
        {"workstation/input.im24", Match::Exact, ""},
        {"workstation/sunraster.im1", Match::Exact, ""},
        {"workstation/lena-1bit-raw.sun", Match::Exact, ""},
        {"workstation/lena-1bit-rle.sun", Match::Exact, ""},
        {"workstation/lena-8bit-rle.sun", Match::Exact, ""},
        {"workstation/hopper.sgi", Match::Exact, ""},
        {"workstation/hopper.rgb", Match::Exact, ""},
        {"workstation/hopper.bw", Match::Exact, ""},
        {"workstation/hopper16.rgb", Match::Exact, ""},
        {"workstation/input.sgi", Match::Exact, ""},
        {"workstation/rgb24.sgi", Match::Exact, ""},
        {"workstation/rgb24rle.sgi", Match::Exact, ""},
        {"workstation/rgb24alpharle.sgi", Match::Exact, ""},
        {"workstation/rgb8.sgi", Match::Exact, ""},
        {"workstation/rgb8a.sgi", Match::Exact, ""},
        {"workstation/rgb8rle.sgi", Match::Exact, ""},
        {"workstation/sgb8rle.sgi", Match::Exact, ""},
        {"workstation/transparent.sgi", Match::Exact, ""},
        // The reference decoder shows a set bit white; X and netpbm black.
        {"workstation/hopper.xbm", Match::Structure, ""},
        {"workstation/hopper_underscore.xbm", Match::Structure, ""},
        {"workstation/input.xbm", Match::Structure, ""},
        // netpbm reads this direct colour dump without a colour map as
        // black; the same picture as an MTV file is the reference.
        {"workstation/input.xwd", Match::Exact, "workstation/input.mtv.ref.png"},
        {"workstation/input.viff", Match::Exact, ""},
        {"workstation/input.avs", Match::Exact, ""},
        {"workstation/input.mtv", Match::Exact, ""},
    };
    // Counts the samples, leaving out the reference pictures beside them. The sum must equal the
    // number of rows, so a sample added to the folder without a row fails the test instead of
    // going unnoticed.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::SamplesDir() + "/workstation"))
        files += entry.path().string().ends_with(".ref.png") ? 0 : 1;
    EXPECT_EQ(files, std::size(rows)) << "a sample without a row";
    for (const auto& r : rows)
        test::ExpectSampleMatches(r.sample, r.match, r.reference);
}

} // namespace
} // namespace pelk
