// Dr. Halo: CUT pictures (run-length rows of palette indices) with the
// palette file beside them, and the "AH" palette files shown as a chart.
#include <algorithm>
#include <array>
#include <vector>

#include "formats/companion.h"
#include "formats/further.h"
#include "formats/palette_chart.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

using TPalette = std::array<TColor, 256>;

bool IsHaloPalette(const TByteView& bytes) { return StartsWith(bytes, "AH"); }

// "AH", the file type at 6, the highest index n at 12, each channel's
// highest value at 14, 16 and 18, then n + 1 entries of three 16-bit words
// red, green and blue. The file is in blocks of 512 bytes that no entry
// straddles. Entries past 255 have no place in the table and are stepped
// over.
TPalette HaloPalette(const TByteView& bytes)
{
    // Channels go up to their highest value (63 for VGA boards); without
    // one, the low byte is the channel.
    auto channel = [&](int64_t at, int maxAt) {
        const int64_t v = bytes.WordLE(at), max = bytes.WordLE(maxAt);
        return max == 0 ? int(v & 255) : int(std::min<int64_t>(255, (v * 255 + max / 2) / max));
    };
    TPalette palette{};
    const int last = std::min(bytes.WordLE(12), 255);
    int64_t at = 40, inBlock = 40;
    for (int i = 0; i <= last; ++i) {
        palette[size_t(i)] = RGBAToColor(channel(at, 14), channel(at + 2, 16), channel(at + 4, 18), 255);
        at += 6, inBlock += 6;
        if (inBlock > 506) {
            at += 512 - inBlock;
            inBlock = 0;
        }
    }
    return palette;
}

// The palette of a CUT picture: its ".pal" file when there is one (all
// transparent black unless it is an "AH" file), else white for 0 and the
// grey i for the others.
TPalette CutPalette(const std::string& fileName)
{
    if (const auto file = OpenCompanion(fileName, ".pal")) {
        const TByteView bytes(*file);
        return IsHaloPalette(bytes) ? HaloPalette(bytes) : TPalette{};
    }
    TPalette palette;
    palette[0] = kWhite;
    for (int i = 1; i < 256; ++i)
        palette[size_t(i)] = Grey(i);
    return palette;
}

// Width and height, a word 0, then rows: a word giving the row's bytes and
// packets of a count byte c: with bit 7 set, one value repeated c - 128
// times; else c values. Pixels past the width are not stored.
int ReadCUT(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int width = bytes.WordLE(0), height = bytes.WordLE(2);
    if (bytes.WordLE(4) != 0)
        return kUnreadable;
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    if (width == 0 || height == 0)
        return kUnreadable;
    const TPalette palette = CutPalette(fileName);
    image.SetSize(width, height);
    int64_t at = 6;
    for (int y = 0; y < height; ++y) {
        const int64_t end = at + 2 + bytes.WordLE(at);
        at += 2;
        for (int x = 0; at < end && at < bytes.Size();) {
            const int c = bytes[at++];
            if (c & 0x80) {
                const TColor v = palette[bytes[at++]];
                for (int i = 0; i < c - 128; ++i, ++x)
                    image.SetPixelChecked(x, y, v);
            } else {
                for (int i = 0; i < c; ++i, ++x)
                    image.SetPixelChecked(x, y, palette[bytes[at++]]);
            }
        }
        at = end;
    }
    return kReadOk;
}

// A Dr. Halo palette of file type 10: sixteen rows of sixteen squares.
int ReadPAL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (!IsHaloPalette(bytes) || bytes[6] != 10)
        return kUnreadable;
    DrawPaletteChart(HaloPalette(bytes), 16, 16, image);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"PAL", ReadPAL},
    {"CUT", ReadCUT},
};

} // namespace

std::span<const TReadRow> FurtherHaloReaders() { return kRows; }

} // namespace pelk
