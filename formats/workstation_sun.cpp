// Sun raster files as Sun's rasterfile.h defines them: a 32-byte big-endian
// header, the colour map, then rows padded to 16 bits. Old and standard
// files keep blue first, RGB files (type 3) red first; byte-encoded files
// (type 2) run-length code the whole raster. An equal-RGB colour map maps
// the indices of depths 1 to 8, and each channel at 24 and 32 bits, as the
// netpbm tools apply it; the pad byte of a 32-bit pixel comes first.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "core/rle.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/workstation_readers.h"

namespace pelk {

namespace {

constexpr uint32_t kSunMagic = 0x59A66A95;
constexpr int64_t kHeaderSize = 32;
enum : uint32_t { kOldType = 0, kStandardType = 1, kByteEncodedType = 2, kRgbType = 3 };
constexpr uint32_t kEqualRgbMap = 1;

// The colours of the indices, and for 24 and 32 bits the map of each
// channel (identity without a colour map).
struct TSunColours {
    std::array<TColor, 256> Index{};
    std::array<uint8_t, 256> Red{}, Green{}, Blue{};
    bool Mapped = false;
};

TSunColours Colours(const TQFile& file, uint32_t depth, uint32_t mapType, uint32_t mapLength)
{
    TSunColours c;
    for (int i = 0; i < 256; ++i)
        c.Red[size_t(i)] = c.Green[size_t(i)] = c.Blue[size_t(i)] = uint8_t(i);
    if (mapType == kEqualRgbMap && mapLength >= 3) {
        // Red bytes of every entry, then green, then blue.
        const int64_t entries = mapLength / 3;
        const TByteView map(file);
        c.Index.fill(0xFF000000u);
        c.Red.fill(0), c.Green.fill(0), c.Blue.fill(0);
        for (int64_t i = 0; i < std::min<int64_t>(entries, 256); ++i) {
            const int64_t at = kHeaderSize + i;
            const uint8_t r = map[at], g = map[at + entries], b = map[at + 2 * entries];
            c.Index[size_t(i)] = RGBAToColor(r, g, b, 255);
            c.Red[size_t(i)] = r, c.Green[size_t(i)] = g, c.Blue[size_t(i)] = b;
        }
        c.Mapped = true;
        return c;
    }
    // Without a map: a set bit is black, bytes and nibbles are greys.
    if (depth == 1) {
        c.Index[0] = 0xFFFFFFFFu, c.Index[1] = 0xFF000000u;
    } else {
        const int top = depth == 4 ? 15 : 255;
        for (int i = 0; i <= top; ++i)
            c.Index[size_t(i)] = RGBAToColor(i * 255 / top, i * 255 / top, i * 255 / top, 255);
    }
    return c;
}

void DecodeRow(const uint8_t* p, TColor* out, int width, uint32_t depth, bool redFirst, const TSunColours& c)
{
    switch (depth) {
    case 1:
        for (int x = 0; x < width; ++x)
            out[x] = c.Index[size_t(p[x / 8] >> (7 - x % 8) & 1)];
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            out[x] = c.Index[size_t(x % 2 ? p[x / 2] & 15 : p[x / 2] >> 4)];
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = c.Index[p[x]];
        break;
    default: { // 24 or 32: three colour bytes after the pad byte of 32-bit pixels
        const int size = int(depth / 8);
        if (depth == 24 && !c.Mapped) {
            (redFirst ? RgbToColors : BgrToColors)(p, out, width);
            break;
        }
        const int r = redFirst ? 0 : 2, b = 2 - r;
        for (int x = 0; x < width; ++x, p += size) {
            const uint8_t* q = p + size - 3;
            out[x] = RGBAToColor(c.Red[q[r]], c.Green[q[1]], c.Blue[q[b]], 255);
        }
        break;
    }
    }
}

} // namespace

int ReadSunRaster(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(0);
    uint32_t h[8];
    for (uint32_t& v : h)
        v = uint32_t(file.ReadLongBE());
    if (h[0] != kSunMagic)
        return kUnreadable;
    const int64_t width = h[1], height = h[2];
    const uint32_t depth = h[3], type = h[5], mapType = h[6], mapLength = h[7];
    if (type != kOldType && type != kStandardType && type != kByteEncodedType && type != kRgbType)
        return kUnsupportedSubformat; // TIFF, IFF and experimental payloads
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
        return kUnsupportedSubformat;
    const int64_t stride = (width * depth + 15) / 16 * 2;
    const int64_t at = kHeaderSize + int64_t(mapLength);
    const int64_t present = file.Size() - at;
    if (present < 0) // the colour map runs past the end
        return kUnreadable;
    const bool encoded = type == kByteEncodedType;
    // Three bytes of a run stand for up to 256 bytes of raster.
    const bool sized = encoded ? SetSizeForPacked(image, width, height, (256 * 8 + 3 * depth - 1) / (3 * depth), present,
                                                  false)
                               : SetSizeForRaster(image, width, height, stride, present, false);
    if (!sized)
        return kUnreadable;
    if (image.PixelCount() == 0)
        return kReadOk;
    const TSunColours colours = Colours(file, depth, mapType, mapLength);
    std::vector<uint8_t> raster, scratch;
    if (encoded) {
        raster.resize(size_t(stride * image.Height));
        UnpackSunRle({file.Data() + at, size_t(present)}, raster);
    }
    for (int y = 0; y < image.Height; ++y) {
        const uint8_t* row = encoded ? raster.data() + y * stride : BytesAt(file, at + y * stride, stride, scratch);
        DecodeRow(row, image.Row(y), image.Width, depth, type == kRgbType, colours);
    }
    return kReadOk;
}

} // namespace pelk
