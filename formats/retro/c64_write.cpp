// C64 and C128 writers. The C64 formats are layouts: strings of blocks that
// one emitter writes in order, L the empty load address, B the bitmap, S1
// the hires screen (1000 bytes 1), SC, CC and G the multicolour screen,
// colour block and background of the fixed four-colour scheme, Zn n zero
// bytes, SCn the first n screen bytes and #n one byte of value n.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/layout.h"
#include "formats/retro/c64.h"
#include "formats/retro/executables.h"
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

enum TBlock { kLoadBlock, kBitmapBlock, kFillBlock, kScreenBlock, kColourBlock, kBackgroundBlock, kZeroBlock, kByteBlock };

constexpr TLayoutWord kBlocks[] = {
    {"L", kLoadBlock},
    {"B", kBitmapBlock},
    {"S", kFillBlock, TLayoutNumber::Required},
    {"SC", kScreenBlock, TLayoutNumber::Optional},
    {"CC", kColourBlock},
    {"G", kBackgroundBlock},
    {"Z", kZeroBlock, TLayoutNumber::Required},
    {"#", kByteBlock, TLayoutNumber::Required},
};

void Repeat(TQFile& out, uint8_t value, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        out.WriteByte(value);
}

void Emit(const TLayoutProgram& program, const uint8_t* bitmap, TQFile& out)
{
    for (const TLayoutToken& t : program)
        switch (t.Op) {
        case kLoadBlock:
            out.WriteWord(0);
            break;
        case kBitmapBlock:
            out.WriteBytes(bitmap, 8000);
            break;
        case kFillBlock:
            Repeat(out, uint8_t(t.Number), 1000);
            break;
        case kScreenBlock:
            Repeat(out, kScreen, t.Number < 0 ? 1000 : t.Number);
            break;
        case kColourBlock:
            Repeat(out, kColour, 1000);
            break;
        case kBackgroundBlock:
            out.WriteByte(kBackground);
            break;
        case kZeroBlock:
            Repeat(out, 0, t.Number);
            break;
        case kByteBlock:
            out.WriteByte(uint8_t(t.Number));
            break;
        }
}

struct THiresWriteLayout {
    const char* Key;
    const char* Label;
    const char* Layout;
};

constexpr THiresWriteLayout kHiresWriteLayouts[] = {
    {"MON", "MON - Mono Magic", "L B"},
    {"ISH", "ISH - Image System", "L B Z192 S1"},
    {"DD", "DD - Doodle", "L S1 Z24 B Z192"},
    {"FGS", "FGS - Fun Graphics Machine", "L B"},
    {"GCD", "GCD - C64 Hires", "L B"},
    {"GIH", "GIH - C64 Hires", "L B"},
    {"HBM", "HBM - Hires Bitmap", "L B"},
    {"HIR", "HIR - Hires Manager", "L B"},
    {"HED", "HED - Hi-Eddi", "L B Z192 S1 Z24"},
    {"IPH", "IPH - Interpaint", "L B S1"},
};

// A layout row with its blocks parsed.
struct TParsedLayout {
    TLayoutProgram Program;
    bool BackgroundInLastCell = false;
};

void WriteHiresRow(const TWriteRow& row, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    Emit(LayoutOf<TParsedLayout>(row).Program, HiresBitmap(work).data(), out);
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
    // First: the KOA.PRG row wraps this row's file.
    {"KOA", "KOA - Koala Painter", "L B SC CC G"},
    {"A64", "A64 - Wigmore Artist 64", "L B Z192 SC Z24 CC Z23 G"},
    {"CDU", "CDU - CDU-Paint", "L Z273 B SC CC G Z1"},
    // Background where the reader and Cheese files have it.
    {"CHE", "CHE - Cheese", "L B Z8896 SC Z536 CC Z1045 G Z2"},
    {"CWG", "CWG - Create with Garfield", "L B SC CC Z1 G Z3"},
    {"DOL", "DOL - Dolphin Ed", "L CC Z24 SC G Z23 B Z192"},
    {"DRZ", "DRZ - Drazpaint", "L CC Z24 SC Z24 B G"},
    // Border, then background.
    {"FPT", "FPT - Face Painter", "L B SC CC Z1 G"},
    {"GIG", "GIG - Gigapaint Multicolor", "L B SC CC G"},
    {"IPT", "IPT - Interpaint Multicolor", "L B SC CC G"},
    // The last screen byte is the background: 0x31 keeps the cell's screen
    // high nibble (3) and the background (1).
    {"ISM", "ISM - Image System Multicolor", "L CC Z24 B Z192 SC999 #49", true},
    // Background in the header.
    {"MIL", "MIL - Micro Illustrator", "L G Z19 SC CC B"},
    {"OCP", "OCP - Advanced Art Studio", "L B SC Z1 G Z14 CC"},
    {"P64", "P64 - Picasso 64", "L CC Z24 SC Z23 G B"},
    {"PI", "PI - Blazing Paddles", "L B Z64 G Z127 SC Z24 CC Z24"},
    {"PMG", "PMG - Paint Magic", "L Z114 B G Z2 #4 Z188 SC"},
    {"RP", "RP - Rainbow Painter", "L SC Z24 B Z191 G CC Z24"},
    {"RPM", "RPM - Run Paint", "L B SC CC G"},
    {"SAR", "SAR - Saracen Paint", "L SC Z8 G Z15 B Z192 CC Z1"},
};

// The source is resampled and reduced here rather than by the dispatcher:
// the four-level bitmap is the family's own rule.
void WriteMultiRow(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out)
{
    const TParsedLayout& layout = LayoutOf<TParsedLayout>(row);
    TQFile bitmap(":memory", "w");
    WriteC64MulticolourBitmap(source, work, bitmap);
    if (layout.BackgroundInLastCell) {
        // Level 1 of the last cell becomes level 2, in the picture and the bitmap.
        for (int y = 192; y < 200; ++y)
            for (int x = 156; x < 160; ++x)
                if (Level(work.GetPixel(x, y)) == 1)
                    work.SetPixel(x, y, Grey(128));
        bitmap.Clear();
        WriteC64MulticolourBitmap(work, work, bitmap);
    }
    Emit(layout.Program, bitmap.Data(), out);
}

// The Koala file of the row's layout inside the C64 program that shows it.
void WriteKoalaProgram(const TWriteRow& row, const TQBitmap& source, TQBitmap& work, TQFile& out)
{
    TQFile koala(":memory", "w");
    WriteMultiRow(row, source, work, koala);
    const std::vector<uint8_t> program = KoalaProgram({koala.Data(), size_t(koala.Size())});
    out.WriteBytes(program.data(), program.size());
}

// Gephard Hires: width - 2, height, rows of 40 bytes, a bit set for black.
void WriteGHG(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteWord(work.Width - 2);
    out.WriteByte(work.Height);
    WriteOneBitRows(work, out, false);
}

// C128 VDC bitmap at the picture's own size, sizes big-endian.
void WriteVBM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteString("BM\xCB\x01");
    out.WriteWordBE(work.Width);
    out.WriteWordBE(work.Height);
    WriteOneBitRows(work, out, false);
}

// A Pagefox page without runs: no byte may be the escape 155, so such a
// byte's last pixel turns white (154), in the picture as in the file.
void WritePG(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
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
    static const std::vector<TParsedLayout> parsed = [] {
        std::vector<TParsedLayout> p;
        for (const THiresWriteLayout& l : kHiresWriteLayouts)
            p.push_back({ParseLayout(l.Layout, kBlocks)});
        for (const TMultiWriteLayout& l : kMultiWriteLayouts)
            p.push_back({ParseLayout(l.Layout, kBlocks), l.BackgroundInLastCell});
        return p;
    }();
    static const std::vector<TWriteRow> rows = [] {
        std::vector<TWriteRow> r;
        const TParsedLayout* p = parsed.data();
        for (const THiresWriteLayout& l : kHiresWriteLayouts)
            r.push_back({l.Key, l.Label, kHires, TReduction::BlackWhite, WriteHiresRow, p++});
        for (const TMultiWriteLayout& l : kMultiWriteLayouts)
            r.push_back({l.Key, l.Label, kOwnCanvas, TReduction::None, WriteMultiRow, p++});
        // Saved as x.koa.prg: the Koala row's file in its viewer.
        const TParsedLayout* koala = &parsed[std::size(kHiresWriteLayouts)];
        r.push_back({"KOA.PRG", "KOA.PRG - Koala Painter C64 program", kOwnCanvas, TReduction::None,
                     WriteKoalaProgram, koala});
        r.push_back({"PG", "PG - Pagefox", FixedCanvas(640, 400), TReduction::BlackWhite, WritePG});
        r.push_back({"VBM", "VBM - C128 VDC Bitmap", {}, TReduction::BlackWhite, WriteVBM});
        r.push_back({"GHG", "GHG - Gephard Hires", kHires, TReduction::BlackWhite, WriteGHG});
        return r;
    }();
    return rows;
}

} // namespace pelk
