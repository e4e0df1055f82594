// Pictures wrapped in another format's file: a Windows bitmap or a TGA
// behind a four-byte prefix, a Windows bitmap whose first 256 bytes are
// scrambled, and NGF pictures packed with gzip.
#include <vector>
#include <zlib.h>

#include "formats/further.h"
#include "formats/pc.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

int ReadOZB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(4);
    return ReadWindowsBitmap(file, image);
}

int ReadOZT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(4);
    return ReadTarga(file, image);
}

// Each of the first 256 bytes XOR 13.
int ReadWZL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    std::vector<uint8_t> bytes(file.Data(), file.Data() + file.Size());
    for (size_t i = 0; i < bytes.size() && i < 256; ++i)
        bytes[i] ^= 13;
    TQFile restored{std::span<const uint8_t>(bytes)};
    return ReadWindowsBitmap(restored, image);
}

constexpr int kNgfWidth = 640, kNgfHeight = 480;
constexpr int64_t kNgfPalette = 24495, kNgfPixels = 25263, kNgfSize = kNgfPixels + kNgfWidth * kNgfHeight;

// The gzip stream's content up to limit bytes, as far as it goes; a file
// without the gzip signature stands for itself.
std::vector<uint8_t> Gunzip(const TQFile& file, size_t limit)
{
    const uint8_t* data = file.Data();
    const size_t size = data ? size_t(file.Size()) : 0;
    if (size < 2 || data[0] != 0x1F || data[1] != 0x8B)
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> out(limit);
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    z.next_out = out.data();
    z.avail_out = uInt(limit);
    while (z.avail_out > 0 && inflate(&z, Z_NO_FLUSH) == Z_OK) {
    }
    out.resize(limit - z.avail_out);
    inflateEnd(&z);
    return out;
}

// "NGF" 02 00, a thumbnail with its palette, then a palette of 256 RGB
// entries and the 640 x 480 picture of index bytes.
int ReadNGF(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const std::vector<uint8_t> data = Gunzip(file, size_t(kNgfSize));
    TQFile unpacked{std::span<const uint8_t>(data)};
    if (unpacked.ReadString(5) != std::string("NGF\x02\0", 5))
        return kUnreadable;
    const TByteView bytes(unpacked);
    TColor palette[256];
    for (int i = 0; i < 256; ++i) {
        const int64_t e = kNgfPalette + 3 * i;
        palette[i] = RGBAToColor(bytes[e], bytes[e + 1], bytes[e + 2], 255);
    }
    image.SetSizeUncleared(kNgfWidth, kNgfHeight);
    for (int y = 0; y < kNgfHeight; ++y)
        for (int x = 0; x < kNgfWidth; ++x)
            image.SetPixelFast(x, y, palette[bytes[kNgfPixels + y * kNgfWidth + x]]);
    return kReadOk;
}

constexpr TReadRow kRows[] = {
    {"NGF", ReadNGF},
    {"OZT", ReadOZT},
    {"WZL", ReadWZL},
    {"OZB", ReadOZB},
};

} // namespace

std::span<const TReadRow> FurtherWrappedReaders() { return kRows; }

} // namespace pelk
