// IFF DEEP: chunky pixels of several elements (red, green, blue and
// others), a byte each, plain or ByteRun1 packed.
#include <algorithm>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/amiga.h"

namespace pelk {

namespace {

enum : int { kRed = 1, kGreen = 2, kBlue = 3 };
constexpr int kMostElements = 16;

struct TDeepPixel {
    int Elements = 4;           // bytes a pixel
    int Channel[3] = {0, 1, 2}; // the element of red, green and blue; -1 for none
};

// DPEL: a 32-bit count, then a type word and a bit depth word per element.
// Without it a pixel is red, green, blue and a byte not used.
int ReadElements(const TByteView& bytes, const TIffChunk* dpel, TDeepPixel& pixel)
{
    if (!dpel)
        return kReadOk;
    const int64_t count = bytes.LongBE(dpel->Start);
    if (count < 1 || count > kMostElements)
        return kUnsupportedSubformat;
    pixel.Elements = int(count);
    std::fill(std::begin(pixel.Channel), std::end(pixel.Channel), -1);
    for (int i = 0; i < pixel.Elements; ++i) {
        const int64_t at = dpel->Start + 4 + 4 * int64_t(i);
        const int type = bytes.WordBE(at), depth = bytes.WordBE(at + 2);
        if (depth != 8)
            return kUnsupportedSubformat;
        if (type >= kRed && type <= kBlue && pixel.Channel[type - kRed] < 0)
            pixel.Channel[type - kRed] = i;
    }
    return kReadOk;
}

} // namespace

int ReadDeep(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    uint32_t type = 0;
    std::vector<TIffChunk> chunks;
    if (!ReadIffForm(bytes, type, chunks))
        return kUnreadable;
    if (type != IffId("DEEP"))
        return kUnsupportedSubformat;
    const TIffChunk* dloc = FindChunk(chunks, IffId("DLOC"));
    const TIffChunk* dgbl = FindChunk(chunks, IffId("DGBL"));
    const TIffChunk* dbod = FindChunk(chunks, IffId("DBOD"));
    const TIffChunk* size = dloc ? dloc : dgbl;
    if (!size || !dbod)
        return kUnreadable;
    const int width = bytes.WordBE(size->Start), height = bytes.WordBE(size->Start + 2);
    // DGBL names the packing: 0 none, 1 ByteRun1; others are not known here.
    const int compression = dgbl ? bytes.WordBE(dgbl->Start + 4) : 0;
    if (compression > 1)
        return kUnsupportedSubformat;
    TDeepPixel pixel;
    if (const int code = ReadElements(bytes, FindChunk(chunks, IffId("DPEL")), pixel); code != kReadOk)
        return code;
    if (width == 0 || height == 0)
        return kUnreadable;
    const int64_t rowBytes = int64_t(width) * pixel.Elements;
    const bool sized =
        compression ? SetSizeForPacked(image, width, height, kByteRun1Expansion / pixel.Elements + 1, dbod->Size, false)
                    : SetSizeForRaster(image, width, height, rowBytes, dbod->Size, false);
    if (!sized)
        return kUnreadable;
    TQFile data(":memory", "w");
    ChunkData(file, *dbod, compression == 1, rowBytes * height, data);
    const TByteView pixels(data);
    for (int y = 0; y < height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < width; ++x) {
            const int64_t at = (int64_t(y) * width + x) * pixel.Elements;
            auto channel = [&](int c) { return pixel.Channel[c] < 0 ? 0 : pixels[at + pixel.Channel[c]]; };
            out[x] = RGBAToColor(channel(0), channel(1), channel(2), 255);
        }
    }
    return kReadOk;
}

} // namespace pelk
