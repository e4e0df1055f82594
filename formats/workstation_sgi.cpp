// SGI images as the SGI image file format defines them: a 512-byte
// big-endian header, then channel planes whose rows run from the bottom up,
// stored plainly or run-length coded row by row through two tables of row
// offsets and lengths (rows may share their data). Samples of one or two
// bytes; a two-byte sample counts by its high byte. One channel is grey,
// two are grey and alpha, three RGB, four RGBA.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/picture_size.h"
#include "core/rle.h"
#include "formats/result_codes.h"
#include "formats/workstation_readers.h"

namespace pelk {

namespace {

constexpr int kSgiMagic = 474;
constexpr int64_t kHeaderSize = 512;

// Row y (counted from the bottom) of channel c as width bytes.
class TChannelRows {
public:
    TChannelRows(const TQFile& file, bool encoded, int sampleBytes, int64_t width, int64_t height, int channels)
        : file_(file), encoded_(encoded), sampleBytes_(sampleBytes), width_(width), height_(height),
          entries_(height * channels)
    {
        if (encoded_) // the row offsets, then the row lengths
            tables_ = BytesAt(file_, kHeaderSize, entries_ * 8, tableScratch_);
    }

    void Read(int c, int64_t y, uint8_t* out)
    {
        const int64_t index = c * height_ + y;
        if (!encoded_) {
            const int64_t rowBytes = width_ * sampleBytes_;
            const uint8_t* p = BytesAt(file_, kHeaderSize + index * rowBytes, rowBytes, scratch_);
            if (sampleBytes_ == 1)
                std::memcpy(out, p, size_t(width_));
            else
                for (int64_t x = 0; x < width_; ++x)
                    out[x] = p[x * 2];
            return;
        }
        const int64_t start = NumberAt(tables_ + index * 4, 4, true);
        const int64_t length = NumberAt(tables_ + (entries_ + index) * 4, 4, true);
        const int64_t size = file_.Data() ? file_.Size() : 0;
        const int64_t have = start < size ? std::min(length, size - start) : 0;
        UnpackSgiRow({have > 0 ? file_.Data() + start : nullptr, size_t(std::max<int64_t>(have, 0))},
                     {out, size_t(width_)}, sampleBytes_);
    }

private:
    const TQFile& file_;
    bool encoded_;
    int sampleBytes_;
    int64_t width_, height_, entries_;
    const uint8_t* tables_ = nullptr;
    std::vector<uint8_t> tableScratch_, scratch_;
};

} // namespace

int ReadSGI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    std::vector<uint8_t> headerScratch;
    const uint8_t* h = BytesAt(file, 0, kHeaderSize, headerScratch);
    const int magic = h[0] << 8 | h[1], storage = h[2], sampleBytes = h[3], dimension = h[4] << 8 | h[5];
    if (magic != kSgiMagic || storage > 1 || (sampleBytes != 1 && sampleBytes != 2) || dimension < 1 || dimension > 3)
        return kUnreadable;
    const int64_t width = h[6] << 8 | h[7];
    const int64_t height = dimension == 1 ? 1 : h[8] << 8 | h[9];
    const int depth = dimension < 3 ? 1 : h[10] << 8 | h[11];
    if (depth == 0)
        return kUnreadable;
    const bool encoded = storage == 1;
    const int64_t present = file.Size() - kHeaderSize;
    // A coded file holds its two tables whole; its runs stand for at most
    // 127 samples in two bytes.
    const bool sized = encoded ? present >= height * depth * 8 && SetSizeForPacked(image, width, height, 64, present, false)
                               : SetSizeForRaster(image, width, height, width * depth * sampleBytes, present, false);
    if (!sized)
        return kUnreadable;
    if (image.PixelCount() == 0)
        return kReadOk;
    TChannelRows rows(file, encoded, sampleBytes, width, height, depth);
    const int used = std::min(depth, 4);
    std::vector<uint8_t> planes(size_t(width) * 4);
    uint8_t* p[4] = {planes.data(), planes.data() + width, planes.data() + 2 * width, planes.data() + 3 * width};
    // Grey and alpha, RGB, RGBA; a fifth channel and beyond are not shown.
    const int red = 0, green = used >= 3 ? 1 : 0, blue = used >= 3 ? 2 : 0, alpha = used == 2 ? 1 : depth == 4 ? 3 : -1;
    for (int64_t y = 0; y < height; ++y) {
        for (int c = 0; c < used; ++c)
            rows.Read(c, y, p[c]);
        TColor* out = image.Row(int(height - 1 - y));
        const uint8_t *r = p[red], *g = p[green], *b = p[blue];
        if (alpha < 0) {
            for (int64_t x = 0; x < width; ++x)
                out[x] = 0xFF000000u | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
        } else {
            const uint8_t* a = p[alpha];
            for (int64_t x = 0; x < width; ++x)
                out[x] = uint32_t(a[x]) << 24 | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
        }
    }
    return kReadOk;
}

} // namespace pelk
