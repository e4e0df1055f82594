// IPI and VOLLABEL writers: a big-endian width and height, then the
// pixels as the readers take them.
#include "formats/further.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// Red, green and blue of every pixel of the picture at its own size.
void WriteIPI(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteWordBE(work.Width);
    out.WriteWordBE(work.Height);
    for (int y = 0; y < work.Height; ++y)
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = work.GetPixel(x, y);
            const uint8_t rgb[3] = {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c))};
            out.WriteBytes(rgb, 3);
        }
}

// The byte 1, then a grey byte a pixel. Big-endian sizes, as volume labels
// have them and the reader takes them first.
void WriteVOLLABEL(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteByte(1);
    out.WriteWordBE(work.Width);
    out.WriteWordBE(work.Height);
    for (int y = 0; y < work.Height; ++y)
        for (int x = 0; x < work.Width; ++x)
            out.WriteByte(RedOf(work.GetPixel(x, y)));
}

constexpr TWriteRow kRows[] = {
    {"VOLLABEL", "VOLLABEL - Volume Label", FixedCanvas(640, 480), TReduction::Grey, WriteVOLLABEL},
    {"IPI", "IPI - IPI", {}, TReduction::None, WriteIPI},
};

} // namespace

std::span<const TWriteRow> FurtherWriters() { return kRows; }

} // namespace pelk
