// C64 and C128 writers. The C64 formats are layouts: strings of blocks that
// one emitter writes in order, L the empty load address, B the bitmap, S1
// the hires screen (1000 bytes 1), SC, CC and G the multicolour screen,
// colour block and background of the fixed four-colour scheme, Zn n zero
// bytes, SCn the first n screen bytes and #n one byte of value n.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/retro/c64.h"
#include "formats/retro/retro_common.h"
#include "operations/dither.h"
#include "operations/resample.h"

namespace pelk {

namespace {

// The four-colour scheme from darkest to brightest level: colour block 4,
// screen low nibble 14, screen high nibble 3, background 1.
constexpr uint8_t kScreen = 0x3E, kColour = 4, kBackground = 1;

int Level(TColor c) { return RedOf(c) / 64; }

std::vector<uint8_t> HiresBitmap(const TQBitmap& work)
{
    std::vector<uint8_t> b(8000, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (!IsWhite(work.GetPixel(x, y)))
                b[size_t(CellOffset(x, y, 40))] |= uint8_t(0x80 >> (x % 8));
    return b;
}

void Emit(const char* layout, const uint8_t* bitmap, TQFile& out)
{
    for (const char* p = layout; *p;) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        const std::string token(start, p);
        auto number = [&](size_t from) { return std::atoi(token.c_str() + from); };
        if (token == "L")
            out.WriteWord(0);
        else if (token == "B")
            out.WriteBytes(bitmap, 8000);
        else if (token == "S1")
            for (int i = 0; i < 1000; ++i)
                out.WriteByte(1);
        else if (token.rfind("SC", 0) == 0)
            for (int i = 0, count = token.size() > 2 ? number(2) : 1000; i < count; ++i)
                out.WriteByte(kScreen);
        else if (token == "CC")
            for (int i = 0; i < 1000; ++i)
                out.WriteByte(kColour);
        else if (token == "G")
            out.WriteByte(kBackground);
        else if (token[0] == 'Z')
            for (int i = 0, count = number(1); i < count; ++i)
                out.WriteByte(0);
        else if (token[0] == '#')
            out.WriteByte(number(1));
    }
}

struct THiresWriteLayout {
    const char* Key;
    const char* Label;
    const char* Layout;
};

constexpr THiresWriteLayout kHiresWriteLayouts[] = {
    {"MON", nullptr, "L B"},
    {"ISH", "ISH - Image System", "L B Z192 S1"},
    {"DD", "DD - Doodle", "L S1 Z24 B Z192"},
    {"FGS", nullptr, "L B"},
    {"GCD", nullptr, "L B"},
    {"GIH", nullptr, "L B"},
    {"HBM", nullptr, "L B"},
    {"HIR", nullptr, "L B"},
    {"HED", "HED - Hi-Eddi", "L B Z192 S1 Z24"},
    {"IPH", "IPH - Interpaint", "L B S1"},
};

template <size_t I>
void WriteHiresRow(TQBitmap& work, TQFile& out)
{
    Emit(kHiresWriteLayouts[I].Layout, HiresBitmap(work).data(), out);
}

struct TMultiWriteLayout {
    const char* Key;
    const char* Label;
    const char* Layout;
    // The format keeps its background in the last screen cell, which then
    // shows the background's low nibble for pair 10: that cell has no
    // level 1.
    bool BackgroundInLastCell = false;
};

constexpr TMultiWriteLayout kMultiWriteLayouts[] = {
    {"KOA", "KOA - Koala Painter", "L B SC CC G"},
    {"A64", nullptr, "L B Z192 SC Z24 CC Z23 G"},
    {"CDU", "CDU - CDU-Paint", "L Z273 B SC CC G Z1"},
    // Background where the reader and Cheese files have it.
    {"CHE", nullptr, "L B Z8896 SC Z536 CC Z1045 G Z2"},
    {"CWG", "CWG - Create with Garfield", "L B SC CC Z1 G Z3"},
    {"DOL", "DOL - Dolphin Ed", "L CC Z24 SC G Z23 B Z192"},
    {"DRZ", "DRZ - Drazpaint", "L CC Z24 SC Z24 B G"},
    // Border, then background.
    {"FPT", nullptr, "L B SC CC Z1 G"},
    {"GIG", "GIG - Gigapaint Multicolor", "L B SC CC G"},
    {"IPT", "IPT - Interpaint Multicolor", "L B SC CC G"},
    // The last screen byte is the background: 0x31 keeps the cell's screen
    // high nibble (3) and the background (1).
    {"ISM", nullptr, "L CC Z24 B Z192 SC999 #49", true},
    // Background in the header.
    {"MIL", nullptr, "L G Z19 SC CC B"},
    {"OCP", "OCP - Advanced Art Studio", "L B SC Z1 G Z14 CC"},
    {"P64", "P64 - Picasso 64", "L CC Z24 SC Z23 G B"},
    {"PI", "PI - Blazing Paddles", "L B Z64 G Z127 SC Z24 CC Z24"},
    {"PMG", "PMG - Paint Magic", "L Z114 B G Z2 #4 Z188 SC"},
    {"RP", nullptr, "L SC Z24 B Z191 G CC Z24"},
    {"RPM", "RPM - Run Paint", "L B SC CC G"},
    {"SAR", "SAR - Saracen Paint", "L SC Z8 G Z15 B Z192 CC Z1"},
};

template <size_t I>
void WriteMultiRow(TQBitmap& work, TQFile& out)
{
    TQBitmap source = std::move(work);
    TQFile bitmap(":memory", "w");
    WriteC64MulticolourBitmap(source, work, bitmap);
    if (kMultiWriteLayouts[I].BackgroundInLastCell) {
        // Level 1 of the last cell becomes level 2, in the picture and the bitmap.
        for (int y = 192; y < 200; ++y)
            for (int x = 156; x < 160; ++x)
                if (Level(work.GetPixel(x, y)) == 1)
                    work.SetPixel(x, y, Grey(128));
        bitmap.Clear();
        WriteC64MulticolourBitmap(work, work, bitmap);
    }
    Emit(kMultiWriteLayouts[I].Layout, bitmap.Data(), out);
}

// Gephard Hires: width - 2, height, rows of 40 bytes, a bit set for black.
void WriteGHG(TQBitmap& work, TQFile& out)
{
    out.WriteWord(work.Width - 2);
    out.WriteByte(work.Height);
    WriteOneBitRows(work, out, false);
}

// C128 VDC bitmap at the picture's own size, sizes big-endian.
void WriteVBM(TQBitmap& work, TQFile& out)
{
    out.WriteString("BM\xCB\x01");
    out.WriteWordBE(work.Width);
    out.WriteWordBE(work.Height);
    WriteOneBitRows(work, out, false);
}

// A Pagefox page without runs: no byte may be the escape 155, so such a
// byte's last pixel turns white (154), in the picture as in the file.
void WritePG(TQBitmap& work, TQFile& out)
{
    std::vector<uint8_t> page(32000, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (!IsWhite(work.GetPixel(x, y)))
                page[size_t(CellOffset(x, y, 80))] |= uint8_t(0x80 >> (x % 8));
    for (int y = 0; y < 400; ++y)
        for (int x = 7; x < 640; x += 8)
            if (uint8_t& b = page[size_t(CellOffset(x, y, 80))]; b == 155) {
                b = 154;
                work.SetPixel(x, y, kWhite);
            }
    out.WriteByte('G');
    out.WriteBytes(page.data(), page.size());
}

constexpr TCanvas kHires = FixedCanvas(320, 200);
constexpr TCanvas kMulticolour = FixedCanvas(160, 200);

template <size_t... I, size_t... J>
std::vector<TWriteRow> LayoutRows(std::index_sequence<I...>, std::index_sequence<J...>)
{
    return {
        TWriteRow{kHiresWriteLayouts[I].Key, kHiresWriteLayouts[I].Label, kHires, TReduction::BlackWhite,
                  WriteHiresRow<I>}...,
        TWriteRow{kMultiWriteLayouts[J].Key, kMultiWriteLayouts[J].Label, kMulticolour, TReduction::C64,
                  WriteMultiRow<J>}...,
    };
}

} // namespace

void WriteC64MulticolourBitmap(const TQBitmap& source, TQBitmap& work, TQFile& out)
{
    if (&source != &work)
        ResampleToCanvas(source, work, 160, 200);
    GrayLevelsFloyd(work, 4);
    uint8_t bitmap[8000] = {};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x)
            bitmap[CellOffset(2 * x, y, 40)] |= uint8_t((3 - Level(work.GetPixel(x, y))) << (6 - 2 * (x % 4)));
    out.WriteBytes(bitmap, sizeof bitmap);
}

std::span<const TWriteRow> C64Writers()
{
    static const std::vector<TWriteRow> rows = [] {
        std::vector<TWriteRow> r = LayoutRows(std::make_index_sequence<std::size(kHiresWriteLayouts)>(),
                                              std::make_index_sequence<std::size(kMultiWriteLayouts)>());
        const TWriteRow others[] = {
            {"PG", "PG - Pagefox", FixedCanvas(640, 400), TReduction::BlackWhite, WritePG},
            {"VBM", nullptr, {}, TReduction::BlackWhite, WriteVBM},
            {"GHG", "GHG - Gephard Hires", kHires, TReduction::BlackWhite, WriteGHG},
        };
        r.insert(r.end(), std::begin(others), std::end(others));
        return r;
    }();
    return rows;
}

} // namespace pelk
