/*
 * Builds small PC picture files in memory, such as TGA, PCX, Vista, Scitex and Portfolio, reads
 * them back and checks the result code, the size and chosen pixels. Builder functions lay the
 * headers out byte by byte, and tables of an extension, the file's bytes and the expected outcome
 * go to test::CheckCases. Other tests start a reader past a prefix, check what the PCX and VST
 * writers produce, or compare sample files on disk with reference pictures. The tests share only
 * constants and builders, so they can run in any order, but a change to a builder shifts the bytes
 * of every case made with it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "formats/codec_bmp.h"
#include "formats/pc.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

// Colours are 0xAARRGGBB, while TGA files store blue first. Red is therefore the bytes 00 00 FF in
// TGA data but FF 00 00 in the PCX and Vista data further down.
constexpr TColor kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u,
                 kBlue = 0xFF0000FFu;

// Low byte first, and anything above 16 bits is dropped: 300 gives 2C 01, 65535 gives FF FF.
Bytes Word(int v) { return {uint8_t(v), uint8_t(v >> 8)}; }

// An 18-byte TGA header, the image ID, the colour map and the data.
struct Tga {
    // The defaults describe a raw 24-bit picture of one pixel, so a case names only the fields it
    // is about. Designated initializers must follow the order of declaration, so moving a member
    // breaks the cases that name it.
    int Type = 2, Depth = 24, Width = 1, Height = 1, Descriptor = 0;
    Bytes Id = {};
    // MapFirst and MapLength count entries, not bytes: a length of 3 at 16 bits goes with a Map of
    // 6 bytes.
    int MapType = 0, MapFirst = 0, MapLength = 0, MapBits = 0;
    Bytes Map = {};
    Bytes Data = {};

    // Nothing is checked against anything else here: the header states what the fields say even
    // when Data is too short or the size absurd. The cases of damaged files depend on that.
    Bytes File() const
    {
        // The header adds up as 3 + 2 + 2 + 1 + 4 + 2 + 2 + 2 = 18 bytes, the four zeros being the
        // picture's x and y origin. The ID length is a single byte, so an Id may have at most 255
        // bytes. ID, map and data must follow in this order, since a reader finds the pixels by
        // adding up the lengths before them.
        return Concat({{uint8_t(Id.size()), uint8_t(MapType), uint8_t(Type)}, Word(MapFirst), Word(MapLength),
                       {uint8_t(MapBits)}, Bytes(4, 0), Word(Width), Word(Height),
                       {uint8_t(Depth), uint8_t(Descriptor)}, Id, Map, Data});
    }
};

// Two rows of two pixels, stored lowest row first unless the descriptor says.
const Bytes kBgr2x2 = B("\x00\x00\xFF\x00\xFF\x00"  // red, green
                        "\xFF\x00\x00\xFF\xFF\xFF"); // blue, white

// Only the descriptor and the ID vary, never the pixel bytes, so a difference in the picture read
// comes from those two alone.
Bytes Bgr2x2(int descriptor, Bytes id = {})
{
    return Tga{.Width = 2, .Height = 2, .Descriptor = descriptor, .Id = id, .Data = kBgr2x2}.File();
}

// The TGA 2.0 footer: extension and developer area offsets, signature.
Bytes Footer(int extension)
{
    // Word(extension) and Word(0) are the low and high halves of one 32-bit offset, and the four
    // zeros are the other offset. With the 18 bytes of signature, its closing zero included, the
    // footer is 26 bytes long.
    return Concat({Word(extension), Word(0), Bytes(4, 0), B("TRUEVISION-XFILE.\0")});
}

// Bit 5 of the descriptor puts the first stored row at the top, bit 4 starts each row at the
// right. The first stored pixel, red, thus lands at (0,1) for 0x00, (0,0) for 0x20, (1,1) for 0x10
// and (1,0) for 0x30.
TEST(Tga, OriginsAndImageId)
{
    // The skipped ID and map are filled with 'i' and 0x55, so a reader that started too early
    // would show those bytes as colours instead of red at the top left. The extensions differ from
    // case to case because all of these names must lead to the same reader.
    test::CheckCases({
        {"lowest row first", "TGA", Bgr2x2(0x00), kReadOk, 2, 2,
         {{0, 1, kRed}, {1, 1, kGreen}, {0, 0, kBlue}, {1, 0, kWhite}}},
        {"descriptor 0x20: top row first", "TGA", Bgr2x2(0x20), kReadOk, 2, 2, {{0, 0, kRed}, {0, 1, kBlue}}},
        {"bit 4: rows run right to left", "TGA", Bgr2x2(0x10), kReadOk, 2, 2, {{1, 1, kRed}, {0, 1, kGreen}}},
        {"top right", "VDA", Bgr2x2(0x30), kReadOk, 2, 2, {{1, 0, kRed}, {0, 0, kGreen}, {1, 1, kBlue}}},
        {"a 20-byte image ID is skipped", "TARGA", Bgr2x2(0x20, Bytes(20, 'i')), kReadOk, 2, 2,
         {{0, 0, kRed}, {1, 1, kWhite}}},
        {"a map of a true-colour picture is skipped", "ICB",
         Tga{.Width = 2, .Height = 2, .Descriptor = 0x20, .MapType = 1, .MapLength = 3, .MapBits = 16,
             .Map = Bytes(6, 0x55), .Data = kBgr2x2}
             .File(),
         kReadOk, 2, 2, {{0, 0, kRed}, {1, 1, kWhite}}},
    });
}

// Whether alpha counts is decided over the whole picture, not pixel by pixel. In the 32-bit case
// with alphas 0x80 and 0, the second pixel stays invisible; when both are 0, both become opaque.
// The 16-bit cases with descriptor 0x21 follow the same rule.
TEST(Tga, TrueColourDepths)
{
    // 15 and 16 bits: x RRRRR GGGGG BBBBB, 31 widened to 255; the top bit is
    // alpha where the descriptor counts an alpha bit.
    const Bytes whites = B("\xFF\x7F\xFF\xFF");
    // Pixels are stored low byte first: FF 7F is 0x7FFF and E0 03 is 0x03E0, green alone at 31.
    // The widening case is 0x4210, 16 in each channel: (16 << 3) | (16 >> 2) = 132 = 0x84, where
    // plain shifting would give 0x80.
    test::CheckCases({
        {"16-bit with an alpha bit: 0x7FFF clear, 0xFFFF opaque", "TGA",
         Tga{.Depth = 16, .Width = 2, .Descriptor = 0x21, .Data = whites}.File(), kReadOk, 2, 1,
         {{0, 0, 0x00FFFFFFu}, {1, 0, kWhite}}},
        {"16-bit without alpha bits is opaque", "TGA",
         Tga{.Depth = 16, .Width = 2, .Descriptor = 0x20, .Data = whites}.File(), kReadOk, 2, 1,
         {{0, 0, kWhite}, {1, 0, kWhite}}},
        {"16-bit whose alpha bits are all clear is opaque", "TGA",
         Tga{.Depth = 16, .Width = 2, .Descriptor = 0x21, .Data = B("\x00\x7C\x1F\x00")}.File(), kReadOk, 2, 1,
         {{0, 0, kRed}, {1, 0, kBlue}}},
        {"15-bit", "TGA", Tga{.Depth = 15, .Data = B("\xE0\x03")}.File(), kReadOk, 1, 1, {{0, 0, kGreen}}},
        {"5 bits widen by repeating their top bits", "TGA", Tga{.Depth = 15, .Data = B("\x10\x42")}.File(),
         kReadOk, 1, 1, {{0, 0, 0xFF848484u}}},
        {"32-bit keeps its alpha", "TGA",
         Tga{.Depth = 32, .Width = 2, .Descriptor = 8, .Data = B("\x10\x20\x30\x80\x01\x02\x03\x00")}.File(),
         kReadOk, 2, 1, {{0, 0, 0x80302010u}, {1, 0, 0x00030201u}}},
        {"32-bit whose alpha is 0 throughout is opaque", "TGA",
         Tga{.Depth = 32, .Width = 2, .Data = B("\x10\x20\x30\x00\x01\x02\x03\x00")}.File(), kReadOk, 2, 1,
         {{0, 0, 0xFF302010u}, {1, 0, 0xFF030201u}}},
        {"8 bits of true colour is no pairing of the format", "TGA", Tga{.Depth = 8, .Data = B("\x01")}.File(),
         kUnsupportedSubformat},
    });
}

TEST(Tga, ColourMapsAndGrey)
{
    // Four pixels using indices 0 to 3. Maps with fewer than four entries thus also test indices
    // that fall outside.
    const Bytes indices = B("\x00\x01\x02\x03");
    // The map length follows from the bytes given, with entry bits rounded up to whole bytes: 15
    // bits take 2 bytes, so a map of 4 bytes has 2 entries. The top-first descriptor counts no
    // alpha bits, so 16-bit entries come out opaque.
    auto mapped = [&](int bits, Bytes map, int first = 0) {
        return Tga{.Type = 1, .Depth = 8, .Width = 4, .Descriptor = 0x20, .MapType = 1, .MapFirst = first,
                   .MapLength = int(map.size() / ((bits + 7) / 8)), .MapBits = bits, .Map = map, .Data = indices}
            .File();
    };
    // With a first index of 1 and two entries, index 1 is red and 2 is green, while 0 lies before
    // the map and 3 behind it. In the run-length case 0x81 repeats index 1 twice and 0x00
    // introduces one literal index, 0. One-bit rows start on a byte boundary with the highest bit
    // leftmost, so 80 40 sets pixels 0 and 9, and the second row starts at the third byte.
    test::CheckCases({
        {"24-bit map", "TGA", mapped(24, B("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF")), kReadOk, 4, 1,
         {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kWhite}}},
        {"32-bit map with alpha", "TGA", mapped(32, B("\x00\x00\xFF\x40\x00\xFF\x00\xFF")), kReadOk, 4, 1,
         {{0, 0, 0x40FF0000u}, {1, 0, kGreen}, {2, 0, kBlack}}},
        {"16-bit map", "TGA", mapped(16, B("\x00\x7C\xE0\x03\x1F\x00\xFF\xFF")), kReadOk, 4, 1,
         {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kWhite}}},
        {"15-bit map", "TGA", mapped(15, B("\x00\x7C\xE0\x03")), kReadOk, 4, 1, {{0, 0, kRed}, {1, 0, kGreen}}},
        {"the map's first index names its first entry; indices outside are black", "TGA",
         mapped(24, B("\x00\x00\xFF\x00\xFF\x00"), 1), kReadOk, 4, 1,
         {{0, 0, kBlack}, {1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlack}}},
        {"run-length colour map", "TGA",
         Tga{.Type = 9, .Depth = 8, .Width = 3, .MapType = 1, .MapLength = 2, .MapBits = 24,
             .Map = B("\x00\x00\xFF\xFF\x00\x00"), .Data = B("\x81\x01\x00\x00")}
             .File(),
         kReadOk, 3, 1, {{0, 0, kBlue}, {1, 0, kBlue}, {2, 0, kRed}}},
        {"an 8-bit map entry is no entry size of the format", "TGA", mapped(8, B("\x00\x40")),
         kUnsupportedSubformat},
        {"grey", "TGA", Tga{.Type = 3, .Depth = 8, .Width = 2, .Data = B("\x00\x80")}.File(), kReadOk, 2, 1,
         {{0, 0, kBlack}, {1, 0, 0xFF808080u}}},
        {"grey with alpha", "TGA",
         Tga{.Type = 3, .Depth = 16, .Width = 2, .Descriptor = 8, .Data = B("\x80\x40\xFF\xFF")}.File(), kReadOk,
         2, 1, {{0, 0, 0x40808080u}, {1, 0, kWhite}}},
        {"one-bit grey: two bytes a row for 10 pixels", "TGA",
         Tga{.Type = 3, .Depth = 1, .Width = 10, .Height = 2, .Descriptor = 0x20, .Data = B("\x80\x40\x00\xFF")}
             .File(),
         kReadOk, 10, 2, {{0, 0, kWhite}, {1, 0, kBlack}, {9, 0, kWhite}, {8, 0, kBlack}, {0, 1, kBlack}}},
        {"32-bit grey", "TGA", Tga{.Type = 3, .Depth = 32, .Data = Bytes(4, 1)}.File(), kUnsupportedSubformat},
    });
}

// A packet byte with the top bit set repeats one pixel, without it literal pixels follow; the low
// seven bits are the count less one. So 0x82 is a run of three and 0x01 announces two literal
// pixels.
TEST(Tga, RunLengthAndDamage)
{
    // Missing data is tolerated up to a limit. 100 x 4 at 3 bytes a pixel needs 1200 bytes, and
    // the 300 present are a quarter: the picture opens with its lowest row white and the rest
    // black. 100 x 100 needs 30000, so the same 300 bytes are refused. The 65535 x 65535 case must
    // be refused as well, although a run-length file may be much smaller than its picture.
    test::CheckCases({
        // A run of three: two pixels end the first row, one starts the next.
        {"a packet crosses rows", "TGA",
         Tga{.Type = 10, .Width = 2, .Height = 2, .Descriptor = 0x20, .Data = B("\x82\xFF\x00\x00\x00\x00\x00\xFF")}
             .File(),
         kReadOk, 2, 2, {{0, 0, kBlue}, {1, 0, kBlue}, {0, 1, kBlue}, {1, 1, kRed}}},
        {"data ending inside a literal packet reads as black", "TGA",
         Tga{.Type = 10, .Width = 2, .Descriptor = 0x20, .Data = B("\x01\xFF\x00\x00\x00")}.File(), kReadOk, 2, 1,
         {{0, 0, kBlue}, {1, 0, kBlack}}},
        {"grey run-length", "WIN",
         Tga{.Type = 11, .Depth = 8, .Width = 3, .Data = B("\x82\x80")}.File(), kReadOk, 3, 1,
         {{2, 0, 0xFF808080u}}},
        {"the footer is no pixel data", "TGA",
         Concat({Tga{.Type = 3, .Depth = 8, .Width = 2, .Data = B("\x80")}.File(), Footer(0)}), kReadOk, 2, 1,
         {{0, 0, 0xFF808080u}, {1, 0, kBlack}}},
        {"type 0 holds no picture", "TGA", Tga{.Type = 0}.File(), kUnreadable},
        {"an unknown type", "TGA", Tga{.Type = 4, .Data = Bytes(3, 0)}.File(), kUnreadable},
        {"no width", "TGA", Tga{.Width = 0, .Data = Bytes(3, 0)}.File(), kUnreadable},
        {"a header promising 65535 x 65535 in a few bytes", "TGA",
         Tga{.Type = 10, .Depth = 32, .Width = 65535, .Height = 65535, .Data = B("\xFF\x01\x02\x03\x04")}.File(),
         kUnreadable},
        {"a raw picture of which a quarter is there", "TGA",
         Tga{.Width = 100, .Height = 4, .Data = Bytes(300, 0xFF)}.File(), kReadOk, 100, 4,
         {{0, 3, kWhite}, {0, 0, kBlack}}},
        {"a raw picture of which far less is there", "TGA",
         Tga{.Width = 100, .Height = 100, .Data = Bytes(300, 0xFF)}.File(), kUnreadable},
    });
}

TEST(Tga, ReadsFromTheFilesPosition)
{
    // Formats that put a few bytes of their own before a TGA file.
    const Bytes file = Concat({B("HEAD"), Bgr2x2(0x20)});
    // A span owns no bytes, so the file's contents are kept in a named local that outlives the
    // TQFile.
    TQFile f{std::span(file)};
    // The reader must count from here, not from byte 0, where it would take HEAD for the start of
    // a TGA header.
    f.Seek(4);
    TQBitmap image;
    ASSERT_EQ(ReadTarga(f, image), kReadOk);
    EXPECT_EQ(image.GetPixel(0, 0), kRed);
    EXPECT_EQ(image.GetPixel(1, 1), kWhite);
}

// A Vista file as the VST writer makes it.
Bytes Vista(int width, int height, Bytes rows)
{
    // The header is 12 + 2 + 2 + 8 + 12 = 36 bytes, with 24 for the bits per pixel at byte 16 and
    // the mark IGCH at byte 20. Its third byte, where a TGA keeps its picture type, is 0, a type
    // that holds no picture, so the two formats can be told apart.
    return Concat({Bytes(12, 0), Word(width), Word(height), B("\x18\0\0\0IGCH"), Bytes(12, 0), rows});
}

// Both kinds of file share the extension, so the content has to decide. The refused case has the
// length of a 1 x 1 Vista file, 36 + 3 bytes, and lacks only the mark.
TEST(Vista, TheTwoReadersOfVst)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        Bytes file;
        int code;
        // Left at 0 for the refused case, whose pixels are not compared.
        TColor top = 0, bottom = 0;
    } cases[] = {
        {"a Vista file: rows from the lowest up, red, green, blue", Vista(1, 2, B("\xFF\0\0\0\0\xFF")), kReadOk,
         kBlue, kRed},
        {"a TGA named .vst stays a TGA", Bgr2x2(0x20), kReadOk, kRed, kBlue},
        {"Vista without its mark", Concat({Bytes(12, 0), Word(1), Word(1), Bytes(20, 0), Bytes(3, 0)}),
         kUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQBitmap image;
        // The pixels are looked at only after the code matches, since a failed read need not leave
        // a picture of the expected size.
        ASSERT_EQ(ReadImageFile(dir.Write("x.vst", c.file), image), c.code);
        if (c.code != kReadOk)
            continue;
        EXPECT_EQ(image.GetPixel(0, 0), c.top);
        EXPECT_EQ(image.GetPixel(0, image.Height - 1), c.bottom);
    }
}

// A PCX header: window, bits, planes, bytes per line and the 16 colours.
Bytes PcxHeader(int width, int height, int bits, int planes, int stride, int encoding = 1, int version = 5,
                Bytes colours = {})
{
    // 16 colours of three bytes each; those a case does not give are black. The fixed 48 bytes
    // keep the planes at byte 65 and the bytes per line at 66.
    colours.resize(48, 0);
    // The window holds its first and last pixel inclusive, hence width - 1 and height - 1. All
    // parts together make 128 bytes, where the pixel rows begin.
    return Concat({{10, uint8_t(version), uint8_t(encoding), uint8_t(bits)}, Word(0), Word(0), Word(width - 1),
                   Word(height - 1), Word(72), Word(72), colours, {0, uint8_t(planes)}, Word(stride), Word(1),
                   Bytes(58, 0)});
}

// The marker 0x0C and 256 colours of three bytes make 769 bytes at the very end of the file.
// Entries after the given ones are black.
Bytes Palette256(std::initializer_list<Bytes> first)
{
    Bytes p = Concat(first);
    p.resize(768, 0);
    return Concat({B("\x0C"), p});
}

// Black, red, green and blue as entries 0 to 3, red byte first, so a pixel's colour tells which
// index was decoded.
const Bytes kColours4 = B("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF");

// Plane 0 gives the lowest bit of an index. In the two-plane case A0 is 1010 and 60 is 0110, so
// the pixels are 1, 2, 3 and 0. In the packed case 0x1B is 00 01 10 11, the indices 0 to 3 from
// left to right.
TEST(Pcx, Layouts)
{
    // A byte with both top bits set is a run, its low six bits the count: C2 02 is index 2 twice,
    // the second being padding, as the picture is 3 wide in rows of 4. Three 0x80 from C3 80 fill
    // the first 2 x 2 row and begin the second. Cases with encoding 0 hold plain bytes, so 0xC0
    // and above need no run there.
    test::CheckCases({
        {"one bit: rows of bytes per line, set bits white", "PCX",
         Concat({PcxHeader(9, 2, 1, 1, 4, 0), B("\x80\x80\0\0\x7F\0\0\0")}), kReadOk, 9, 2,
         {{0, 0, kWhite}, {1, 0, kBlack}, {8, 0, kWhite}, {0, 1, kBlack}, {1, 1, kWhite}}},
        {"two one-bit planes index the header's colours", "PCX",
         Concat({PcxHeader(4, 1, 1, 2, 2, 0, 5, kColours4), B("\xA0\0\x60\0")}), kReadOk, 4, 1,
         {{0, 0, 0xFFFF0000u}, {1, 0, 0xFF00FF00u}, {2, 0, 0xFF0000FFu}, {3, 0, kBlack}}},
        {"four bits packed", "PCX", Concat({PcxHeader(3, 1, 4, 1, 2, 0, 5, kColours4), B("\x12\x30")}), kReadOk, 3,
         1, {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}}},
        {"two bits packed, the CGA colours of the header", "PCX",
         Concat({PcxHeader(4, 1, 2, 1, 2, 0, 5, kColours4), B("\x1B\0")}), kReadOk, 4, 1,
         {{0, 0, kBlack}, {1, 0, kRed}, {2, 0, kGreen}, {3, 0, kBlue}}},
        {"8 bits with the 256 colours at the end", "PCX",
         Concat({PcxHeader(3, 1, 8, 1, 4), B("\x00\x01\xC2\x02"), Palette256({Bytes(3, 0), B("\xFF\0\0\0\0\xFF")})}),
         kReadOk, 3, 1, {{0, 0, kBlack}, {1, 0, kRed}, {2, 0, kBlue}}},
        {"8 bits without a palette are grey", "PCX", Concat({PcxHeader(2, 1, 8, 1, 2), B("\x40\x80")}), kReadOk, 2,
         1, {{0, 0, 0xFF404040u}, {1, 0, 0xFF808080u}}},
        // Width 3 in rows of 4 bytes per plane: the fourth byte is padding;
        // a byte of 0xC0 or more is stored as a run of one.
        {"24 bits, odd width, padded planes, runs", "PCX",
         Concat({PcxHeader(3, 1, 8, 3, 4), B("\xC1\xFF\x00\x00\x00" "\x00\xC2\xFF\x00" "\x00\x00\xC1\xFF\x00")}),
         kReadOk, 3, 1,
         {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, 0xFF00FFFFu}}},
        {"a run goes on into the next row", "PCX", Concat({PcxHeader(2, 2, 8, 1, 2), B("\xC3\x80\x40")}), kReadOk, 2,
         2, {{1, 0, 0xFF808080u}, {0, 1, 0xFF808080u}, {1, 1, 0xFF404040u}}},
        {"four planes carry alpha", "PCX",
         Concat({PcxHeader(1, 1, 8, 4, 1, 0), B("\x10\x20\x30\x80")}), kReadOk, 1, 1, {{0, 0, 0x80102030u}}},
        {"version 3 without a palette is still read", "PCX",
         Concat({PcxHeader(1, 1, 8, 3, 1, 0, 3), B("\x01\x02\x03")}), kReadOk, 1, 1, {{0, 0, 0xFF010203u}}},
    });
}

TEST(Pcx, Refusals)
{
    // Byte 4 is the window's left edge: a 5 written there, with the right edge at 0, gives a
    // negative width. Two 8-bit planes form a sound header without a known meaning, hence a
    // different code from the damaged ones. 88 pixels of 8 bits need 88 bytes a line, not 12.
    test::CheckCases({
        {"not a PCX", "PCX", Concat({B("\x0B"), Bytes(200, 0)}), kUnreadable},
        {"version 1", "PCX", Concat({PcxHeader(1, 1, 8, 1, 2, 1, 1), Bytes(4, 0)}), kUnreadable},
        {"encoding 2", "PCX", Concat({PcxHeader(1, 1, 8, 1, 2, 2), Bytes(4, 0)}), kUnreadable},
        {"fewer bytes per line than pixels", "PCX", Concat({PcxHeader(88, 1, 8, 1, 12), Bytes(100, 0)}),
         kUnreadable},
        {"two 8-bit planes", "PCX", Concat({PcxHeader(1, 1, 8, 2, 2), Bytes(4, 0)}), kUnsupportedSubformat},
        {"a window ending before it starts", "PCX", Sized(140, {{0, PcxHeader(1, 1, 8, 1, 2)}, {4, Word(5)}}),
         kUnreadable},
        {"65535 x 65535 in a few bytes", "PCX", Concat({PcxHeader(65535, 65535, 8, 3, 65535), B("\xFF\x00")}),
         kUnreadable},
    });
}

TEST(PcSmallFormats, Readers)
{
    // The two key words come out as the bytes "DanM". The header is 32 bytes, then come rows of
    // two bytes for 10 pixels, a set bit being white.
    const Bytes msp = Concat({Word(0x6144), Word(0x4D6E), Word(10), Word(2), Bytes(24, 0), B("\x80\x40\xFF\x40")});
    // Scitex CT: the height and width fields are text.
    auto sct = [](int width, int height, Bytes pixels) {
        // Eleven digits and the terminator fill the 12 bytes exactly; only the 11 digits go into
        // the header, as the height at byte 1057 and the width at 1069.
        char h[12], w[12];
        std::snprintf(h, sizeof h, "%011d", height);
        std::snprintf(w, sizeof w, "%011d", width);
        return Concat({Sized(2048, {{80, B("CT")}, {1057, Bytes(h, h + 11)}, {1069, Bytes(w, w + 11)}}), pixels});
    };
    // PCL: a byte, six escapes, "r", width "s", height "T", five escapes, "W".
    auto pcl = [](const char* width, const char* height, Bytes rows) {
        // The literals are split after each \x1b because a hex escape takes in all hex digits that
        // follow: "\x1bE" would be one escape too large for a char. Joining the pieces would break
        // the file.
        return Concat({B("X\x1b" "E\x1b" "a\x1b" "b\x1b" "c\x1b" "d\x1b" "*r"), Bytes(width, width + strlen(width)),
                       B("s"), Bytes(height, height + strlen(height)),
                       B("T\x1b" "1\x1b" "2\x1b" "3\x1b" "4\x1b" "*b9W"),
                       rows});
    };
    // The Scitex grey and three-plane cases have identical headers and differ in extension and
    // data length; the planes follow one another within a row. A Portfolio picture is 240 x 64 / 8
    // = 1920 bytes, a set bit being black. Packed, 02 copies two bytes and 84 repeats one four
    // times: 80 01 and four FF cover pixels 0 to 47, and the rest is white. A PGX record is 8
    // bytes of header, with its data length in the second byte, then the data; type 0 is the
    // frame.
    test::CheckCases({
        {"Microsoft Paint 1.x", "MSP", msp, kReadOk, 10, 2,
         {{0, 0, kWhite}, {1, 0, kBlack}, {9, 0, kWhite}, {0, 1, kWhite}, {8, 1, kBlack}}},
        {"Microsoft Paint 2.x keys", "MSP", Concat({B("LinS"), Bytes(40, 0)}), kUnreadable},
        {"Scitex CT grey", "SCT", sct(2, 1, B("\x10\x20")), kReadOk, 2, 1, {{0, 0, 0xFF101010u}, {1, 0, 0xFF202020u}}},
        {"Scitex CT in three planes", "CT", sct(2, 1, B("\xFF\x00\x00\xFF\x00\x00")), kReadOk, 2, 1,
         {{0, 0, kRed}, {1, 0, kGreen}}},
        {"Scitex CT without its mark", "CH", Sized(2100), kUnreadable},
        // Sized as every raw reader is: a picture of ordinary size opens
        // without its rows, a large one needs a quarter of them.
        {"Scitex CT with its rows missing: black", "SCT", sct(20, 10, {}), kReadOk, 20, 10, {{19, 9, kBlack}}},
        {"Scitex CT claiming 5000 x 5000 over no rows", "SCT", sct(5000, 5000, {}), kUnreadable},
        {"PCL rows from the lowest up, each with seven bytes after it", "PCL",
         pcl("1", "2", B("\xFF\x00\x00" "1234567" "\x00\x00\xFF" "1234567")), kReadOk, 1, 2,
         {{0, 1, kRed}, {0, 0, kBlue}}},
        {"PCL wider than 3000", "PCL", pcl("3001", "1", {}), kTooBig},
        {"PCL without a size", "PCL", B("nothing here"), kUnreadable},
        {"Portfolio dump", "PGF", Sized(1920, {{0, B("\x80")}}), kReadOk, 240, 64,
         {{0, 0, kBlack}, {1, 0, kWhite}, {239, 63, kWhite}}},
        {"Portfolio dump one byte long", "PGF", Sized(1921), kUnreadable},
        {"Portfolio packed", "PGC", Concat({B("PG\x01\x02\x80\x01\x84\xFF")}), kReadOk, 240, 64,
         {{0, 0, kBlack}, {8, 0, kWhite}, {15, 0, kBlack}, {16, 0, kBlack}, {47, 0, kBlack}, {48, 0, kWhite}}},
        {"Portfolio packed, wrong mark", "PGC", B("PG\x02\x00"), kUnreadable},
        {"PGX: a skipped record, then the frame", "PGX2",
         Concat({B("PGX"), Bytes(5, 0), B("\x01\x02\x00"), Bytes(5, 0), B("ab"), B("\x00\x02\x00"), Bytes(5, 0),
                 B("\x81\xFF")}),
         kReadOk, 240, 64, {{7, 0, kBlack}, {8, 0, kWhite}}},
        {"PGX without a frame", "PGX2", Concat({B("PGX"), Bytes(5, 0), B("\xFF\0\0"), Bytes(5, 0)}), kUnreadable},
    });
}

TEST(PcSmallFormats, WindowsBitmapsUnderEveryName)
{
    TQBitmap source = test::Ramp(5, 3, true);
    const auto header = BmpHeader(source);
    Bytes bmp(header.begin(), header.end());
    const auto* pixels = reinterpret_cast<const uint8_t*>(source.Data());
    // The pixels are appended just as they lie in memory, four bytes each and in the order of the
    // bitmap's rows, so the header must describe that layout.
    bmp.insert(bmp.end(), pixels, pixels + source.PixelCount() * 4);
    for (const char* ext : {"BMP", "SYS", "RL4", "RL8", "VGA", "RLE", "BUM"}) {
        SCOPED_TRACE(ext);
        TQBitmap image;
        ASSERT_EQ(test::ReadAs(ext, bmp, image), kReadOk);
        ASSERT_EQ(image.Width, 5);
        // Every pixel is compared, since a swapped row order or a wrong row length could still
        // leave single pixels right.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(image.GetPixel(x, y), source.GetPixel(x, y) | 0xFF000000u); // alpha not kept
    }
    TQBitmap image;
    // The extension alone does not make a file a bitmap: other kinds of file use .rle too, and
    // they must be refused by their content.
    EXPECT_EQ(test::ReadAs("RLE", B("\x52\xCC rle of another kind"), image), kUnreadable);
    // From the file's position, for the formats that wrap a bitmap.
    const Bytes wrapped = Concat({B("WRAP"), bmp});
    TQFile f{std::span(wrapped)};
    f.Seek(4);
    ASSERT_EQ(ReadWindowsBitmap(f, image), kReadOk);
    EXPECT_EQ(image.GetPixel(4, 2), source.GetPixel(4, 2) | 0xFF000000u);
}

TEST(PcWriters, ReadBackUnchanged)
{
    // Widths odd, even and 1, and 300, which needs both bytes of the width field (2C 01).
    for (const TQBitmap& source : {test::Ramp(7, 3, true), test::Ramp(8, 5), test::Ramp(1, 1), test::Ramp(300, 2)}) {
        SCOPED_TRACE(source.Width);
        // The PCX rows are run-length coded, so their size depends on the picture.
        const int64_t pcxSize = int64_t(test::WriteAs("PCX", source).size());
        // A Vista file is always 36 bytes of header and three bytes a pixel, so its size can be
        // stated beforehand.
        test::CheckRoundTrips({{"PCX", pcxSize, 0, 0, 1, test::SameOpaque},
                               {"VST", 36 + 3 * source.PixelCount(), 0, 0, 1, test::SameOpaque}},
                              {source});
    }
}

TEST(PcWriters, Layouts)
{
    TQBitmap source;
    source.SetSize(3, 2);
    source.Fill(kRed);
    // The lower row has a byte below 0xC0 in each plane, 0x10, 0x20 and 0x30, and the next pixel's
    // red is 0xC5. This shows both ways of writing a lone byte: 10 as it is, C5 as C1 C5.
    source.SetPixel(0, 1, 0xFF102030u);
    source.SetPixel(1, 1, 0xFFC50000u);
    const Bytes pcx = test::WriteAs("PCX", source);
    EXPECT_EQ(Bytes(pcx.begin(), pcx.begin() + 4), B("\x0A\x05\x01\x08"));
    EXPECT_EQ(pcx[65], 3);
    EXPECT_EQ(pcx[66], 3); // bytes per line: the width, odd or not
    // Each plane's row in runs of equal bytes; a lone byte of 0xC0 or more
    // is a run of one.
    EXPECT_EQ(Bytes(pcx.begin() + 128, pcx.end()), B("\xC3\xFF\xC3\x00\xC3\x00"
                                                    "\x10\xC1\xC5\xC1\xFF\x20\xC2\x00\x30\xC2\x00"));
    const Bytes vst = test::WriteAs("VST", source);
    EXPECT_EQ(Bytes(vst.begin(), vst.begin() + 36),
              Concat({Bytes(12, 0), B("\x03\0\x02\0\x18\0\0\0IGCH"), Bytes(12, 0)}));
    // Row 1 of the picture comes first, red byte first: 10 20 30, then C5 00 00.
    EXPECT_EQ(Bytes(vst.begin() + 36, vst.begin() + 42), B("\x10\x20\x30\xC5\0\0")); // the lowest row first
}

// Real files of other programs: the picture their reference shows, or a
// refusal where the file is not a valid one.
struct SampleCase {
    const char* File;
    int Code;
    test::Match Match = test::Match::Exact;
    // Empty leaves the choice of reference to ExpectSampleMatches, "-" means that only the result
    // code is checked, and any other text names the reference to use.
    const char* Reference = "";
};

TEST(PcSamples, ReadAsTheirReferencesShow)
{
    // The sample files are optional: without their directory the test is skipped, not failed.
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no samples";
    using test::Match;
    const SampleCase cases[] = {
        {"pc/1x1_l_bl_raw.tga", kReadOk}, {"pc/1x1_l_bl_rle.tga", kReadOk}, {"pc/1x1_l_tl_raw.tga", kReadOk},
        {"pc/1x1_l_tl_rle.tga", kReadOk}, {"pc/200x32_l_bl_raw.tga", kReadOk}, {"pc/200x32_l_bl_rle.tga", kReadOk},
        {"pc/200x32_l_tl_raw.tga", kReadOk}, {"pc/200x32_l_tl_rle.tga", kReadOk},
        {"pc/200x32_la_bl_raw.tga", kReadOk}, {"pc/200x32_la_bl_rle.tga", kReadOk},
        {"pc/200x32_la_tl_raw.tga", kReadOk}, {"pc/200x32_la_tl_rle.tga", kReadOk},
        {"pc/200x32_p_bl_raw.tga", kReadOk}, {"pc/200x32_p_bl_rle.tga", kReadOk},
        {"pc/200x32_p_tl_raw.tga", kReadOk}, {"pc/200x32_p_tl_rle.tga", kReadOk},
        {"pc/200x32_rgb_bl_raw.tga", kReadOk}, {"pc/200x32_rgb_bl_rle.tga", kReadOk},
        {"pc/200x32_rgb_tl_raw.tga", kReadOk}, {"pc/200x32_rgb_tl_rle.tga", kReadOk},
        {"pc/200x32_rgba_bl_raw.tga", kReadOk}, {"pc/200x32_rgba_bl_rle.tga", kReadOk},
        {"pc/200x32_rgba_tl_raw.tga", kReadOk}, {"pc/200x32_rgba_tl_rle.tga", kReadOk},
        {"pc/bottom_left.tga", kReadOk}, {"pc/bottom_right.tga", kReadOk}, {"pc/top_left.tga", kReadOk},
        {"pc/top_right.tga", kReadOk}, {"pc/rgb32rle.tga", kReadOk}, {"pc/rgb32rle_top_right.tga", kReadOk},
        {"pc/cbw8.tga", kReadOk}, {"pc/ccm8.tga", kReadOk}, {"pc/ctc24.tga", kReadOk}, {"pc/ubw8.tga", kReadOk},
        {"pc/ucm8.tga", kReadOk}, {"pc/utc24.tga", kReadOk}, {"pc/utc16.tga", kReadOk},
        {"pc/cmap_offset.tga", kReadOk}, {"pc/cross_scan_line.tga", kReadOk}, {"pc/input.tga", kReadOk},
        {"pc/la.tga", kReadOk}, {"pc/p_16.tga", kReadOk}, {"pc/tga_id_field.tga", kReadOk},
        // Five bits widened by repeating them; the references scale a little differently.
        {"pc/b5-cmap.tga", kReadOk, Match::Near}, {"pc/b5-noattrib.tga", kReadOk, Match::Near},
        {"pc/b5-unused-cmap.tga", kReadOk, Match::Near},
        // The references drop the alpha bit their descriptors count.
        {"pc/b5-attrib.tga", kReadOk, Match::Colour}, {"pc/rgba16.tga", kReadOk, Match::Colour},
        // Its alpha bytes are 0 throughout: opaque here, invisible in the reference.
        {"pc/utc32.tga", kReadOk, Match::Colour},
        {"pc/overfull-image.tga", kReadOk, Match::Exact, "-"},
        {"pc/bad-color-map.tga", kUnreadable}, {"pc/flip-zero-height.tga", kUnreadable},
        {"pc/flip-zero-height2.tga", kUnreadable}, {"pc/orientation-zero-width.tga", kUnreadable},
        {"pc/sixteen-bit-gray-colormap.tga", kUnreadable}, {"pc/slice-copy-length.tga", kUnreadable},
        {"pc/p_8.tga", kUnsupportedSubformat}, {"pc/sixteen-bit-gray-colormap2.tga", kUnsupportedSubformat},
        {"pc/CGA_BW.PCX", kReadOk}, {"pc/CGA_TST1.PCX", kReadOk}, {"pc/SW0024.PCX", kReadOk},
        {"pc/input.pcx", kReadOk}, {"pc/lena4.pcx", kReadOk}, {"pc/lena6.pcx", kReadOk}, {"pc/lena7.pcx", kReadOk},
        {"pc/lena10.pcx", kReadOk}, {"pc/odd_stride.pcx", kReadOk}, {"pc/pil184.pcx", kReadOk},
        // Its reference reads planes one byte apart, not a line apart; see below.
        {"pc/p_4_planes.pcx", kReadOk, Match::Exact, "-"},
        // 12 bytes per line for 88 pixels of 8 bits.
        {"pc/01r_00.pcx", kUnreadable},
        {"pc/hopper.msp", kReadOk},
        {"pc/hopper_bad_checksum.msp", kReadOk, Match::Exact, "pc/hopper.msp.ref.png"},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.File);
        // The text is made a std::string because == on two char pointers would compare addresses.
        // Refused files and those marked "-" have no picture to compare and go on to the plain
        // check of the code.
        if (c.Code == kReadOk && std::string(c.Reference) != "-") {
            test::ExpectSampleMatches(c.File, c.Match, c.Reference);
            continue;
        }
        TQBitmap image;
        // A mismatch is noted and the loop goes on, so one run reports every sample that fails
        // here.
        EXPECT_EQ(ReadImageFile(test::SamplesDir() + "/" + c.File, image), c.Code);
    }
    // One pixel set in planes 0 and 1: colour 3 of the header, red, as
    // ImageMagick and netpbm read it.
    TQBitmap image;
    // The sample marked "-" in the table gets its picture check here. Planes 0 and 1 give 1 + 2 =
    // 3, the index into the header's colours.
    ASSERT_EQ(ReadImageFile(test::SamplesDir() + "/pc/p_4_planes.pcx", image), kReadOk);
    EXPECT_EQ(image.GetPixel(0, 0), kRed);
}

} // namespace
} // namespace pelk
