// The BBC Micro and FutureOS writers: one-bit screens, a bit set for white,
// in the byte order their readers walk.
#include <vector>

#include "formats/retro/other8.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// MODE 4's 8 x 8 cells.
void WriteBB4(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    std::vector<uint8_t> screen(10240, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 320; ++x)
            if (IsWhite(work.GetPixel(x, y)))
                screen[size_t(CellOffset(x, y, 40))] |= uint8_t(0x80 >> (x % 8));
    out.WriteBytes(screen.data(), screen.size());
}

// Line i of every character row in block i; no header.
void WriteHGB(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    std::vector<uint8_t> screen(16384, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            if (IsWhite(work.GetPixel(x, y)))
                screen[size_t(FutureOsOffset(x, y))] |= uint8_t(0x80 >> (x % 8));
    out.WriteBytes(screen.data(), screen.size());
}

constexpr TWriteRow kRows[] = {
    {"BB4", "BB4 - Mode 4", FixedCanvas(320, 256), TReduction::BlackWhite, WriteBB4},
    {"HGB", "HGB - FutureOS Wallpaper", FixedCanvas(512, 256), TReduction::BlackWhite, WriteHGB},
};

} // namespace

std::span<const TWriteRow> Other8Writers() { return kRows; }

} // namespace pelk
