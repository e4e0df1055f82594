#include "formats/paint.h"

#include <cstring>

#include "formats/paint_units.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

// MakerVector: the raster of RGB pixels, lowest row first, ends 19 bytes
// before the end of the file; its size sits at offset 114.
int ReadFMV(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const std::span<const uint8_t> head = b.From(0);
    if (head.size() < 16 || std::memcmp(head.data(), "<MakerVector5.0>", 16) != 0)
        return kUnreadable;
    const int64_t width = b.LongLE(114), height = b.LongLE(118);
    // The raster lies between the header and the 19 closing bytes.
    const int64_t room = b.Size() - 122 - 19;
    if (width < 1 || height < 1 || width > room || height > room || 3 * width * height > room)
        return kUnreadable;
    int64_t at = b.Size() - 3 * width * height - 19;
    image.SetSizeUncleared(width, height);
    for (int y = image.Height - 1; y >= 0; --y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x, at += 3)
            out[x] = RGBAToColor(b[at], b[at + 1], b[at + 2], 255);
    }
    return kReadOk;
}

constexpr TReadRow kReaders[] = {
    {"PSD PDD", ReadPSD}, {"GBR", ReadGBR}, {"PAT", ReadPAT}, {"DDS", ReadDDS}, {"FMV", ReadFMV},
};

constexpr TWriteRow kWriters[] = {
    {"PAT", "PAT - Gimp Pattern", {}, TReduction::None, WritePAT},
    {"PSD", "PSD - Adobe Photoshop", {}, TReduction::None, WritePSD},
    {"GBR", "GBR - Gimp Brush", {}, TReduction::None, WriteGBR},
};

} // namespace

const TFormatFamily& PaintFamily()
{
    static const TFormatFamily family{"paint", kReaders, kWriters};
    return family;
}

} // namespace pelk
