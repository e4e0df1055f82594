// Atari 8-bit pictures in colour registers and luminances, character modes
// and player/missile shapes. Register values index AtariPalette.
#include "formats/retro/atari8.h"

#include <vector>

#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// The mask keeps the index within 0..255, so a raw file byte or a sum such as 16 + row can be
// passed in without a check.
TColor Register(int value) { return AtariPalette()[size_t(value & 0xFF)]; }

// Two-bit rows of 40 bytes from start, each pixel factor wide.
void DecodeTwoBitRows(const TByteView& bytes, int64_t start, int height, const TColor (&colours)[4], int factor,
                      TQBitmap& image)
{
    // The size may stay uncleared because the loops write all 160 * factor columns of each row.
    image.SetSizeUncleared(160 * factor, height);
    // Four pixels share a byte: with start 0, x = 5 and y = 2 read byte 2 * 40 + 1 = 81 and take
    // pair 1 of it.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 160; ++x)
            SetWide(image, x, y, colours[Pixel2(bytes[start + y * 40 + x / 4], x % 4)], factor);
}

// Reads four successive register bytes from at; colours[i] then belongs to pixel value i, which is
// how DecodeTwoBitRows indexes the array.
void RegisterColours(const TByteView& bytes, int64_t at, TColor (&colours)[4])
{
    for (int i = 0; i < 4; ++i)
        colours[i] = Register(bytes[at + i]);
}

int ReadGR7(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() > 12000)
        return kUnreadable;
    TColor colours[4];
    RegisterColours(bytes, bytes.Size() - 4, colours);
    // The height follows from the file size, and the division drops the four register bytes behind
    // the rows: 3844 bytes give 96 rows with 4 left over.
    DecodeTwoBitRows(bytes, 0, int(bytes.Size() / 40), colours, 1, image);
    return kReadOk;
}

int ReadMIC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    TColor colours[4];
    // What is left after whole 40-byte rows decides where the colours come from: 7680 bytes leave
    // 0 and take the built-in ramp, 7684 leave 4 and read the registers at 7680.
    switch (bytes.Size() % 40) {
    case 0:
    case 3:
        // Registers 0, 4, 8 and 12 differ only in the low nibble, the luminance on the Atari, so
        // the pixel values become greys of rising brightness.
        for (int i = 0; i < 4; ++i)
            colours[i] = Register(4 * i);
        break;
    case 4:
        RegisterColours(bytes, bytes.Size() - 4, colours);
        break;
    case 5:
        RegisterColours(bytes, bytes.Size() - 6, colours);
        break;
    default:
        return kUnreadable;
    }
    // The height is 192 whatever the file size, and factor 2 makes the picture 320 wide.
    DecodeTwoBitRows(bytes, 0, 192, colours, 2, image);
    return kReadOk;
}

int ReadBKG(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 3856)
        return kUnreadable;
    // The 96 rows take 3840 of the 3856 bytes; the colours are fixed here and the last 16 bytes
    // are not read.
    const TColor colours[4] = {0xFF2D2D2D, 0xFF006B7E, 0xFFF1F1F1, 0xFF8C5EC0};
    DecodeTwoBitRows(bytes, 0, 96, colours, 1, image);
    return kReadOk;
}

int ReadSHP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 4384)
        return kUnreadable;
    TColor colours[4];
    // The layout adds up from both ends: 528 bytes, then 96 * 40 = 3840 of screen, then at 4368 a
    // tail of 16 whose first four bytes are the registers.
    RegisterColours(bytes, bytes.Size() - 16, colours);
    DecodeTwoBitRows(bytes, 528, 96, colours, 1, image);
    return kReadOk;
}

// Registers 1-3 and 0 in bytes 0..3; byte 5 names a register that runs
// through the colours 16 + row. The file is one byte short of its last row:
// that byte's pixels are black.
int ReadMGP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 3845)
        return kUnreadable;
    TColor colours[4] = {Register(bytes[3]), Register(bytes[0]), Register(bytes[1]), Register(bytes[2])};
    const int changing = bytes[5];
    image.SetSizeUncleared(160, 96);
    for (int y = 0; y < 96; ++y) {
        // Set before the row is drawn, so the register runs from 16 in the top row to 111 in the
        // last. A value of 4 or more in byte 5 leaves all four colours constant.
        if (changing < 4)
            colours[changing] = Register(16 + y);
        for (int x = 0; x < 160; ++x) {
            // The last row's final byte would be at 6 + 95 * 40 + 39 = 3845, equal to the file
            // size, so the test below catches just columns 156 to 159 of that row.
            const int64_t at = 6 + y * 40 + x / 4;
            image.SetPixelFast(x, y, at < bytes.Size() ? colours[Pixel2(bytes[at], x % 4)] : kBlack);
        }
    }
    return kReadOk;
}

int ReadWND(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 3072)
        return kUnreadable;
    // Rows are stored in whole bytes of four pixels: a first byte of 158 gives a width of 161 but
    // 40 bytes a row, so column 160 has no data.
    const int width = bytes[0] + 3, height = bytes[1], rowBytes = width / 4;
    const TColor colours[4] = {Register(0x00), Register(0x46), Register(0x88), Register(0x0E)};
    image.SetSize(width, height); // the columns past the last whole byte stay transparent black
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < rowBytes * 4; ++x)
            image.SetPixelFast(x, y, colours[Pixel2(bytes[2 + int64_t(y) * rowBytes + x / 4], x % 4)]);
    return kReadOk;
}

// Two interlaced frames shown as their average.
int ReadINP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() < 16000 || bytes.Size() > 17000)
        return kUnreadable;
    TColor colours[4];
    // The registers follow two frames of 200 * 40 = 8000 bytes each, and both frames share them.
    RegisterColours(bytes, 16000, colours);
    image.SetSizeUncleared(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x) {
            const int64_t at = y * 40 + x / 4;
            const TColor a = colours[Pixel2(bytes[at], x % 4)], b = colours[Pixel2(bytes[8000 + at], x % 4)];
            // The mean is taken per colour channel, not between pixel values, so it can be a
            // colour outside the four registers. Halves round down: 255 and 0 give 127.
            const TColor mean = RGBAToColor((RedOf(a) + RedOf(b)) / 2, (GreenOf(a) + GreenOf(b)) / 2,
                                            (BlueOf(a) + BlueOf(b)) / 2, 255);
            SetWide(image, x, y, mean, 2);
        }
    return kReadOk;
}

// Sixteen greys, two pixels a byte, each factor wide.
void DecodeNibbleGreys(const TByteView& bytes, int64_t start, int height, int factor, TQBitmap& image)
{
    image.SetSizeUncleared(80 * factor, height);
    // A nibble of 0..15 is scaled by 16, so the brightest grey is 240, not 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 80; ++x)
            SetWide(image, x, y, Grey(16 * Pixel4(bytes[start + y * 40 + x / 2], x % 2)), factor);
}

int ReadGR9(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 7680)
        return kUnreadable;
    DecodeNibbleGreys(bytes, 0, 192, 4, image);
    return kReadOk;
}

int ReadLUM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes[0] != 4 || bytes.Size() != 4766)
        return kUnreadable;
    // A 6-byte header and 119 rows of 40 bytes make up the 4766 bytes checked above; factor 2
    // gives a picture 160 wide.
    DecodeNibbleGreys(bytes, 6, 119, 2, image);
    return kReadOk;
}

// Graphics 10: nine registers; rows of 80 bytes whose first half gives the
// even columns and second half the odd ones. Values without a register
// (9..15) are black.
void DecodeMode10(const TByteView& bytes, int64_t start, const TColor (&registers)[9], TQBitmap& image)
{
    image.SetSizeUncleared(160, 96);
    for (int y = 0; y < 96; ++y)
        for (int i = 0; i < 160; ++i) {
            // i counts nibbles in storage order and x is the column on screen: i = 81 is the
            // second nibble of byte 40 and lands in column 3.
            const int v = Pixel4(bytes[start + y * 80 + i / 2], i % 2);
            const int x = i < 80 ? 2 * i : 2 * (i - 80) + 1;
            image.SetPixelFast(x, y, v < 9 ? registers[v] : kBlack);
        }
}

int ReadG10(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 7689)
        return kUnreadable;
    TColor registers[9];
    // Here the nine registers come after the 96 * 80 = 7680 screen bytes; in ReadAGP they come
    // before the screen.
    for (int i = 0; i < 9; ++i)
        registers[i] = Register(bytes[7680 + i]);
    DecodeMode10(bytes, 0, registers, image);
    return kReadOk;
}

// A mode byte, nine registers, then the screen of that graphics mode.
int ReadAGP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    // In each mode the screen starts at byte 10, after the mode byte and nine registers. Only mode
    // 10 reads those registers.
    switch (bytes[0]) {
    case 8:
        // Set bits are drawn black and clear bits white.
        DecodeOneBitRows(bytes, 10, image, 320, 192, 40, kBlack, kWhite);
        return kReadOk;
    case 9:
        image.SetSizeUncleared(320, 192);
        // The nibble itself is the register value, so the picture uses the first 16 palette
        // entries, where ReadGR9 computes greys.
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 80; ++x)
                SetWide(image, x, y, Register(Pixel4(bytes[10 + y * 40 + x / 2], x % 2)), 4);
        return kReadOk;
    case 10: {
        TColor registers[9];
        for (int i = 0; i < 9; ++i)
            registers[i] = Register(bytes[1 + i]);
        DecodeMode10(bytes, 10, registers, image);
        return kReadOk;
    }
    case 15: {
        const TColor greys[4] = {Grey(0), Grey(64), Grey(128), Grey(192)};
        DecodeTwoBitRows(bytes, 10, 192, greys, 2, image);
        return kReadOk;
    }
    default:
        return kUnreadable;
    }
}

// Two one-bit planes mixed into four greys.
int ReadSHC(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 17920)
        return kUnreadable;
    // The greys darken as the mixed value rises. The plane at 0 weighs 1 and the one at 7680
    // weighs 2, so a bit set only in the second gives entry 2, 0x49.
    const TColor greys[4] = {Grey(0x73), Grey(0x57), Grey(0x49), Grey(0x2D)};
    image.SetSizeUncleared(320, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 320; ++x) {
            const int64_t at = y * 40 + x / 8;
            image.SetPixelFast(x, y, greys[Pixel1(bytes[at], x % 8) + 2 * Pixel1(bytes[7680 + at], x % 8)]);
        }
    return kReadOk;
}

// Character mode 4: per character row a font out of those the file holds;
// two-bit pattern values select registers 4, 0, 1 and 2 (3 for inverse
// characters).
int ReadALL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t size = bytes.Size();
    // The fixed parts are 24 font numbers, 24 * 40 = 960 characters and 5 registers, together 989
    // bytes; between the font numbers and the characters lie whole fonts of 1024 bytes.
    if (size % 1024 != 989)
        return kUnreadable;
    // The screen is found from the end, as 960 + 5 = 965 bytes remain from there on. With one font
    // the size is 2013 and the screen starts at 1048, which is 24 + 1024.
    const int64_t fonts = (size - 989) / 1024, screen = size - 965;
    int registers[5];
    // Bit 0 is cleared because the Atari's colour registers ignore it.
    for (int i = 0; i < 5; ++i)
        registers[i] = bytes[size - 5 + i] & 0xFE;
    image.SetSizeUncleared(320, 193);
    // Only 192 of the 193 rows are drawn below, so this fill is what gives the last row its
    // colour.
    image.Fill(Register(0));
    for (int y = 0; y < 192; ++y) {
        const int font = bytes[y / 8];
        for (int c = 0; c < 40; ++c) {
            // The low seven bits pick one of 128 characters of eight bytes, and the top bit marks
            // it inverse.
            const uint8_t e = bytes[screen + y / 8 * 40 + c];
            // A font number beyond the fonts the file holds draws nothing.
            const uint8_t pattern = font < fonts ? bytes[24 + 1024 * font + 8 * (e & 127) + y % 8] : 0;
            for (int i = 0; i < 4; ++i) {
                static const int kRegister[4] = {4, 0, 1, 2};
                int r = kRegister[Pixel2(pattern, i)];
                // Only pattern value 3 maps to register 2, so an inverse character changes just
                // those pixels and keeps the other three colours.
                if (r == 2 && (e & 0x80))
                    r = 3;
                SetWide(image, c * 4 + i, y, Register(registers[r]), 2);
            }
        }
    }
    return kReadOk;
}

// Cells of a flag byte and eight pattern bytes; five colour registers per
// scan line.
int ReadMCH(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 12000)
        return kUnreadable;
    image.SetSizeUncleared(160, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 160; ++x) {
            // A cell covers 4 by 8 pixels and rows hold 40 cells. For x = 5, y = 10 the cell
            // starts at 9 * 41 = 369, and its pattern byte is 369 + 2 + 1 = 372, past the flag
            // byte.
            const int64_t cell = 9 * (40 * (y / 8) + x / 4);
            int v = Pixel2(bytes[cell + y % 8 + 1], x % 4);
            // The flag's top bit moves value 3 to the fifth register for the whole cell; the other
            // values are unaffected.
            if (v == 3 && (bytes[cell] & 0x80))
                v = 4;
            // The 1200 cells end at 10800. Five tables of 240 bytes follow, one per pixel value
            // with an entry per scan line, which fills the 12000 bytes.
            image.SetPixelFast(x, y, Register(bytes[10800 + 240 * v + y] & 0xFE));
        }
    return kReadOk;
}

// Player and missile shapes over the background colour.
int ReadPLA(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 241)
        return kUnreadable;
    // One colour byte, then a byte for each of the 240 lines; clear bits take the background.
    DecodeOneBitRows(bytes, 1, image, 8, 240, 1, Register(bytes[0]), Register(0));
    return kReadOk;
}

int Read4PL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 964)
        return kUnreadable;
    image.SetSizeUncleared(40, 240);
    // The loops write only set bits, so the uncleared picture needs this fill.
    image.Fill(Register(0));
    // The four shapes stand side by side, 8 pixels wide at a step of 10, which leaves two
    // background columns after each. Their data follow the four colour bytes, 240 bytes a shape.
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 240; ++y)
            for (int k = 0; k < 8; ++k)
                if (Pixel1(bytes[4 + 240 * p + y], k))
                    image.SetPixelFast(10 * p + k, y, Register(bytes[p]));
    return kReadOk;
}

int Read4MI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 244)
        return kUnreadable;
    image.SetSizeUncleared(16, 240);
    image.Fill(Register(0));
    for (int y = 0; y < 240; ++y)
        for (int m = 0; m < 4; ++m) {
            // A line's byte holds two bits per missile, missile 0 in the lowest pair. A byte of
            // 0x08 gives v = 2 for m = 1, which sets column 4, the left pixel of that missile.
            const int v = (bytes[4 + y] >> (2 * m)) & 3;
            if (v & 2)
                image.SetPixelFast(4 * m, y, Register(bytes[m]));
            if (v & 1)
                image.SetPixelFast(4 * m + 1, y, Register(bytes[m]));
        }
    return kReadOk;
}

int ReadMIS(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 241 && bytes.Size() != 61)
        return kUnreadable;
    image.SetSizeUncleared(2, 240);
    for (int y = 0; y < 240; ++y) {
        const int v = Pixel2(bytes[1 + y / 4], y % 4);
        // The higher bit of the pair is the left pixel. A clear bit writes the background, so both
        // columns are filled without a prior Fill.
        image.SetPixelFast(0, y, Register(v & 2 ? bytes[0] : 0));
        image.SetPixelFast(1, y, Register(v & 1 ? bytes[0] : 0));
    }
    return kReadOk;
}

// The first member may name several extensions separated by a space, as in "AGP GP".
constexpr TReadRow kRows[] = {
    {"4MI", Read4MI}, {"4PL", Read4PL}, {"BKG", ReadBKG}, {"G10", ReadG10}, {"AGP GP", ReadAGP},
    {"GR7", ReadGR7}, {"GR9", ReadGR9}, {"INP", ReadINP}, {"ALL", ReadALL}, {"LUM", ReadLUM},
    {"MCH", ReadMCH}, {"MGP", ReadMGP}, {"MIC", ReadMIC}, {"MIS", ReadMIS}, {"PLA", ReadPLA},
    {"SHC", ReadSHC}, {"SHP", ReadSHP}, {"WND", ReadWND},
};

} // namespace

// The rows are joined once, on the first call, with this unit's own ahead of the one-bit ones. The
// vector must be static: the returned span points into it and would dangle if it were a local.
std::span<const TReadRow> Atari8Readers()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r(std::begin(kRows), std::end(kRows));
        for (const TReadRow& row : Atari8MonoReaders())
            r.push_back(row);
        return r;
    }();
    return rows;
}

const TFormatFamily& Atari8Family()
{
    static const TFormatFamily family{"atari8", Atari8Readers(), Atari8Writers()};
    return family;
}

} // namespace pelk
