// Khoros VIFF images: a 1024-byte header whose numbers are in the byte
// order its machine field names, the colour map, then the data bands one
// whole plane after the other. Bands of bits (the first pixel in the lowest
// bit, rows padded to bytes, 1 bright), of bytes, or of integers and reals
// stretched from their smallest to their largest value. One band is grey
// or indexes the map, two are grey and alpha, three RGB, four RGBA. The map
// keeps each colour's red, then green, then blue entries in rows, as
// ImageMagick writes it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/workstation_readers.h"

namespace pelk {

namespace {

constexpr int64_t kHeaderSize = 1024;
constexpr uint8_t kBigEndianMachine = 2;
enum : uint32_t { kBit = 0, kByte = 1, kShort = 2, kInt = 4, kFloat = 5, kDouble = 9 };
constexpr uint32_t kImplicitLocations = 1;

int SampleBytes(uint32_t storage)
{
    switch (storage) {
    case kByte:
        return 1;
    case kShort:
        return 2;
    case kInt:
    case kFloat:
        return 4;
    case kDouble:
        return 8;
    default:
        return 0;
    }
}

class TViffNumbers {
public:
    TViffNumbers(const uint8_t* p, bool big) : p_(p), big_(big) {}
    uint64_t Unsigned(int64_t at, int bytes) const { return NumberAt(p_ + at, bytes, big_); }
    uint32_t Long(int64_t at) const { return uint32_t(Unsigned(at, 4)); }
    // Sample i of a band of the given storage type, as a real.
    double Sample(int64_t i, uint32_t storage) const
    {
        switch (storage) {
        case kShort:
            return int16_t(Unsigned(i * 2, 2));
        case kInt:
            return int32_t(Unsigned(i * 4, 4));
        case kFloat:
            return std::bit_cast<float>(uint32_t(Unsigned(i * 4, 4)));
        case kDouble:
            return std::bit_cast<double>(Unsigned(i * 8, 8));
        default:
            return p_[i];
        }
    }

private:
    const uint8_t* p_;
    bool big_;
};

// One band as bytes: bits as 0 and 255, wider samples stretched over their
// range (NaN reads 0).
void BandBytes(const uint8_t* p, bool big, uint32_t storage, int64_t width, int64_t height, uint8_t* out)
{
    if (storage == kBit) {
        const int64_t rowBytes = (width + 7) / 8;
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x)
                out[y * width + x] = (p[y * rowBytes + x / 8] >> (x % 8) & 1) ? 255 : 0;
        return;
    }
    const int64_t n = width * height;
    if (storage == kByte) {
        std::memcpy(out, p, size_t(n));
        return;
    }
    const TViffNumbers v(p, big);
    double low = INFINITY, high = -INFINITY;
    for (int64_t i = 0; i < n; ++i) {
        const double s = v.Sample(i, storage);
        if (std::isfinite(s))
            low = std::min(low, s), high = std::max(high, s);
    }
    const double range = high > low ? high - low : 0;
    for (int64_t i = 0; i < n; ++i) {
        const double s = v.Sample(i, storage);
        if (std::isnan(s))
            out[i] = 0;
        else if (range == 0) // a single value: bright unless it is zero or below
            out[i] = s > 0 ? 255 : 0;
        else
            out[i] = uint8_t(std::lround(std::clamp((s - low) * 255 / range, 0.0, 255.0)));
    }
}

} // namespace

int ReadVIFF(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    std::vector<uint8_t> headerScratch, scratch;
    const uint8_t* h = BytesAt(file, 0, kHeaderSize, headerScratch);
    if (h[0] != 0xAB || h[1] != 0x01)
        return kUnreadable;
    const bool big = h[4] == kBigEndianMachine;
    const TViffNumbers n(h, big);
    const int64_t width = n.Long(520), height = n.Long(524);
    const uint32_t locations = n.Long(548), bands = n.Long(560), storage = n.Long(564), encoding = n.Long(568);
    const uint32_t mapScheme = n.Long(572), mapStorage = n.Long(576), mapRows = n.Long(580), mapColumns = n.Long(584);
    const int sampleBytes = SampleBytes(storage);
    // Compressed data, complex samples and explicit pixel locations are not read.
    if (encoding != 0 || (storage != kBit && sampleBytes == 0) || locations != kImplicitLocations || bands == 0)
        return kUnsupportedSubformat;
    if (mapScheme != 0 && mapStorage != kByte)
        return kUnsupportedSubformat;
    if (mapScheme != 0 && __int128(mapRows) * mapColumns > file.Size())
        return kUnreadable;
    const int64_t mapBytes = mapScheme != 0 ? int64_t(mapRows) * mapColumns : 0;
    const int64_t at = kHeaderSize + mapBytes;
    const int64_t used = std::min<int64_t>(bands, 4);
    const int64_t rowBytes = storage == kBit ? (width + 7) / 8 : width * sampleBytes;
    if (!SetSizeForRaster(image, width, height, rowBytes * used, file.Size() - at, false))
        return kUnreadable;
    const int64_t planeBytes = rowBytes * height;
    if (image.PixelCount() == 0)
        return kReadOk;
    std::vector<uint8_t> planes(size_t(image.PixelCount() * used));
    for (int64_t b = 0; b < used; ++b)
        BandBytes(BytesAt(file, at + b * planeBytes, planeBytes, scratch), big, storage, width, height,
                  planes.data() + b * image.PixelCount());
    // One band through the colour map; ImageMagick's map rows are red,
    // green and blue, each as long as the map has colours.
    std::vector<TColor> map;
    if (used == 1 && mapScheme != 0 && mapRows > 0 && mapColumns > 0) {
        const uint8_t* m = BytesAt(file, kHeaderSize, mapBytes, scratch);
        map.assign(256, 0xFF000000u);
        for (int64_t i = 0; i < std::min<int64_t>(mapColumns, 256); ++i) {
            auto entry = [&](uint32_t row) { return m[std::min(row, mapRows - 1) * int64_t(mapColumns) + i]; };
            map[size_t(i)] = RGBAToColor(entry(0), entry(1), entry(2), 255);
        }
    }
    const int64_t total = image.PixelCount();
    const uint8_t* p = planes.data();
    TColor* out = image.Data();
    for (int64_t i = 0; i < total; ++i) {
        const uint8_t v = p[i];
        switch (used) {
        case 1:
            out[i] = map.empty() ? RGBAToColor(v, v, v, 255) : map[v];
            break;
        case 2:
            out[i] = RGBAToColor(v, v, v, p[total + i]);
            break;
        case 3:
            out[i] = RGBAToColor(v, p[total + i], p[2 * total + i], 255);
            break;
        default:
            out[i] = RGBAToColor(v, p[total + i], p[2 * total + i], p[3 * total + i]);
            break;
        }
    }
    return kReadOk;
}

} // namespace pelk
