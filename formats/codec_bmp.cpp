/*
 * Decodes a BMP held in memory into a bitmap and builds the header for writing one. DecodeBMP
 * reads the header into a Header record, hands embedded JPEG or PNG data to those codecs, and
 * otherwise checks depth against compression, reads the palette and sizes the image. It then moves
 * the file to the pixels and runs one of three decoders: packed runs, palette indexes or bit
 * fields. These start at the file's current position and share the Header, so both must be settled
 * first. Pixels that a short file lacks do not make the decoding fail.
 */
#include "formats/codec_bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/file.h"
#include "core/picture_size.h"
#include "core/decode.h"
#include "formats/codec_jpeg.h"
#include "formats/codec_png.h"

namespace pelk {

namespace {

// The numbers are those stored in the file. kAlphaBitFields must stay the highest, as DecodeBMP
// refuses whatever lies above it.
enum Compression { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kJPEG = 4, kPNG = 5, kAlphaBitFields = 6 };

// One channel of a bit-field pixel, widened to 8 bits by repeating its
// bits: a 5-bit 28 (11100) gives 231 (11100111), as other decoders give it,
// and the full value of any width gives 255. Wider fields keep their top 8.
class Channel {
public:
    // A mask of 0 leaves bits_ at 0: Present() is then false and Of() gives 0 for every pixel.
    explicit Channel(uint32_t m = 0) : mask_(m)
    {
        if (!m)
            return;
        shift_ = std::countr_zero(m);
        bits_ = std::bit_width(m >> shift_);
        // The table serves fields of up to 7 bits, hence its 128 entries. Wider ones are shifted
        // down in Of() instead.
        for (uint32_t x = 0; bits_ < 8 && x < (1u << bits_); ++x) {
            uint32_t wide = x;
            int filled = bits_;
            // Copies are appended until at least 8 bits are filled, then the surplus low bits are
            // dropped. A 3-bit 5 grows to 45 (6 bits) and 365 (9 bits), and 365 >> 1 gives 182.
            for (; filled < 8; filled += bits_)
                wide = wide << bits_ | x;
            wide_[x] = uint8_t(wide >> (filled - 8));
        }
    }
    bool Present() const { return bits_ > 0; }
    int Of(uint32_t v) const
    {
        const uint32_t x = (v & mask_) >> shift_;
        return bits_ >= 8 ? int(x >> (bits_ - 8)) : wide_[x];
    }

private:
    uint32_t mask_ = 0;
    int shift_ = 0;
    int bits_ = 0;
    uint8_t wide_[128] = {};
};

// After ReadHeader succeeds, width and height are both positive and topDown carries the sign the
// height had. The masks count only with a bit-field compression; DefaultMasks replaces them
// otherwise.
struct Header {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRGB;
    uint32_t colours = 0;
    uint32_t masks[4] = {};
    bool hasMasks = false;
    int paletteEntry = 4;
};

// Expects the file at offset 14, where reading the data offset leaves it. The header's own size
// decides which fields exist; those it lacks keep the defaults of Header. On success paletteAt is
// the offset just past the header and any masks that follow it.
bool ReadHeader(TQFile& f, Header& h, int64_t& paletteAt)
{
    const uint32_t size = uint32_t(f.ReadLong());
    if (size == 12) { // OS/2 1.x core header
        h.width = f.ReadWord();
        // Taken as signed, so a stored 0xFFF0 means 16 rows, top-down.
        h.height = int16_t(f.ReadWord());
        f.ReadWord();
        h.bits = f.ReadWord();
        h.paletteEntry = 3;
    } else if (size >= 16 && size <= 124) {
        h.width = f.ReadLong();
        h.height = f.ReadLong();
        f.ReadWord();
        h.bits = f.ReadWord();
        if (size >= 20)
            h.compression = uint32_t(f.ReadLong());
        if (size >= 36) {
            // Passes over the image size and the two resolutions, to the colour count at offset
            // 46.
            f.Skip(12);
            h.colours = uint32_t(f.ReadLong());
        }
        if (size >= 52) {
            // Longer headers hold the masks inside themselves, at the same offset 54 where they
            // follow a 40-byte header. A 52-byte header has room for three, one of 56 bytes or
            // more for the alpha mask too.
            f.Seek(14 + 40);
            for (int i = 0; i < (size >= 56 ? 4 : 3); ++i)
                h.masks[i] = uint32_t(f.ReadLong());
            h.hasMasks = true;
        }
        if (size == 16 || size == 64) { // OS/2 2.x: 3 is Huffman, 4 is RLE24
            if (h.compression >= 3)
                return false;
        }
    } else {
        return false;
    }
    paletteAt = 14 + size;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        // The palette offset moves past the masks, from 54 to 66 for three or 70 for four.
        // DecodeBMP falls back on this offset when the stored data offset is unusable.
        if (!h.hasMasks && size == 40) { // masks follow the 40-byte header
            f.Seek(paletteAt);
            const int n = h.compression == kAlphaBitFields ? 4 : 3;
            for (int i = 0; i < n; ++i)
                h.masks[i] = uint32_t(f.ReadLong());
            paletteAt += 4 * n;
            h.hasMasks = true;
        }
    }
    if (h.height < 0) {
        // The positive counterpart, 2147483648, would not fit the int that TargetRow returns.
        if (h.height == INT32_MIN)
            return false;
        h.height = -h.height;
        h.topDown = true;
    }
    return h.width > 0 && h.height > 0;
}

// Keeps the file's masks if the compression calls for them and at least one colour mask is set.
// Otherwise it sets the usual layout: 5 bits a channel for 16-bit pixels, whole bytes for 24 and
// 32.
void DefaultMasks(Header& h)
{
    const bool fields = (h.compression == kBitFields || h.compression == kAlphaBitFields) &&
                        (h.masks[0] | h.masks[1] | h.masks[2]);
    if (fields)
        return;
    if (h.bits == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F, h.masks[3] = 0;
    } else {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF, h.masks[3] = h.bits == 32 ? 0xFF000000 : 0;
    }
}

// Rows are stored bottom-up unless the height was negative.
int TargetRow(const Header& h, int64_t stored) { return int(h.topDown ? stored : h.height - 1 - stored); }

// Reads palette indexes of 1, 2, 4 or 8 bits straight from the file's memory, the leftmost pixel
// in the highest bits of a byte.
void DecodeIndexed(TQFile& f, const Header& h, const TColor* palette, TQBitmap& image)
{
    // Rows are padded to four bytes: 10 pixels of 4 bits are 40 bits, and (40 + 31) / 32 * 4 gives
    // 8 bytes.
    const int64_t stride = (h.width * h.bits + 31) / 32 * 4;
    const uint8_t* base = f.Data() ? f.Data() + std::min(f.Position(), f.Size()) : nullptr;
    const int64_t avail = f.Remaining();
    const uint32_t mask = (1u << h.bits) - 1;
    for (int64_t r = 0; r < h.height; ++r) {
        TColor* out = image.Row(TargetRow(h, r));
        const int64_t rowAt = r * stride;
        for (int64_t x = 0; x < h.width; ++x) {
            const int64_t bit = x * h.bits;
            const int64_t at = rowAt + bit / 8;
            if (at >= avail)
                return; // a short file leaves the rest transparent
            // With 4 bits a pixel, x = 0 shifts by 4 and takes the high half of the byte; x = 1
            // shifts by 0 and takes the low half.
            const int shift = 8 - h.bits - int(bit % 8);
            out[x] = palette[(base[at] >> shift) & mask];
        }
    }
}

// Decodes 16, 24 and 32-bit pixels, by a plain copy where the masks match a pixel in memory, by
// BgrToColors for 24 bits, and through the channels for the rest. Each way stops at the last whole
// pixel the file holds.
bool DecodeFields(TQFile& f, Header& h, TQBitmap& image)
{
    DefaultMasks(h);
    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
    const int bytes = h.bits / 8;
    const int64_t stride = (h.width * h.bits + 31) / 32 * 4;
    const uint8_t* base = f.Data() ? f.Data() + std::min(f.Position(), f.Size()) : nullptr;
    const int64_t avail = f.Remaining();
    bool anyAlpha = false;
    int64_t rowsDone = 0;
    for (int64_t r = 0; r < h.height; ++r, ++rowsDone) {
        TColor* out = image.Row(TargetRow(h, r));
        const uint8_t* p = base + r * stride;
        int64_t x = 0;
        if (h.bits == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF &&
            (h.masks[3] == 0xFF000000 || !h.masks[3])) {
            // The file's B, G, R, A bytes are the memory layout of a pixel.
            x = std::clamp<int64_t>((avail - r * stride) / 4, 0, h.width);
            std::memcpy(out, p, size_t(x) * 4);
            // With no alpha mask the fourth byte is filler, so it is overwritten with full
            // opacity.
            if (!h.masks[3])
                for (int64_t i = 0; i < x; ++i)
                    out[i] |= 0xFF000000u;
            for (int64_t i = 0; i < x && !anyAlpha; ++i)
                anyAlpha = out[i] >> 24;
        } else if (h.bits == 24) {
            x = std::clamp<int64_t>((avail - r * stride) / 3, 0, h.width);
            BgrToColors(p, out, x);
        } else {
            // The test is on the end of the pixel, so a pixel cut off by the end of the file is
            // not read.
            for (; x < h.width && r * stride + (x + 1) * bytes <= avail; ++x, p += bytes) {
                const uint32_t v = bytes == 4 ? uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24
                                              : uint32_t(p[0] | p[1] << 8);
                const int a = alpha.Present() ? alpha.Of(v) : 255;
                anyAlpha |= a != 0;
                out[x] = RGBAToColor(red.Of(v), green.Of(v), blue.Of(v), a);
            }
        }
        // Leaving here skips the increment of rowsDone, so the alpha pass below covers full rows
        // only. On a row cut short it would turn the pixels never read into opaque black.
        if (x < h.width)
            break;
    }
    // Most 32-bit files leave the fourth byte 0: that means opaque, not invisible.
    if (alpha.Present() && !anyAlpha)
        for (int64_t r = 0; r < rowsDone; ++r) {
            TColor* p = image.Row(TargetRow(h, r));
            for (int64_t x = 0; x < h.width; ++x)
                p[x] |= 0xFF000000u;
        }
    return true;
}

// Each step is a pair of bytes: a count above 0 repeats the value, a count of 0 makes the value a
// command or the length of a literal run. Pixels the data jumps over are left as the sized image
// had them.
void DecodeRLE(TQFile& f, const Header& h, const TColor* palette, TQBitmap& image)
{
    const bool four = h.compression == kRLE4;
    int64_t x = 0, y = 0; // y counts stored rows, the first stored row first
    // The column advances even outside the picture, so reading stays in step with the data while
    // drawing is clipped.
    auto put = [&](int index) {
        if (x < h.width && y < h.height)
            image.SetPixelFast(int(x), TargetRow(h, y), palette[index & 0xFF]);
        ++x;
    };
    while (!f.Eof() && y < h.height) {
        // The declarators are evaluated from left to right, which puts the count before the value.
        const int count = f.ReadByte(), value = f.ReadByte();
        if (count > 0) {
            // In RLE4 the two halves of the value alternate: count 3 with value 0x5A gives 5, 10,
            // 5. A run past the right edge is cut and does not wrap to the next row.
            for (int i = 0; i < count && x < h.width; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0, ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            x += f.ReadByte();
            y += f.ReadByte();
        } else { // absolute run of value pixels, padded to a word
            const int bytes = four ? (value + 1) / 2 : value;
            int b = 0;
            // This loop must not stop at the right edge as the repeated run does: bytes left
            // unread would be taken for the next pair.
            for (int i = 0; i < value; ++i) {
                if (!four || !(i & 1))
                    b = f.ReadByte();
                put(four ? (i & 1 ? b & 15 : b >> 4) : b);
            }
            // Five 4-bit pixels take 3 bytes, so one byte of padding follows.
            if (bytes & 1)
                f.ReadByte();
        }
    }
}

} // namespace

bool DecodeBMP(std::span<const uint8_t> bytes, TQBitmap& image)
{
    // The 14-byte file header and the smallest information header, 12 bytes, make 26.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    TQFile f(bytes);
    f.Seek(10);
    // The cast keeps an offset of 2 GB or more from turning negative in 64 bits.
    int64_t pixelsAt = uint32_t(f.ReadLong());
    Header h;
    int64_t paletteAt = 0;
    if (!ReadHeader(f, h, paletteAt))
        return false;
    // Comes before the depth checks, because a BMP wrapping a JPEG or PNG may state a depth of 0.
    // The embedded stream supplies its own size.
    if (h.compression == kJPEG || h.compression == kPNG) {
        if (pixelsAt >= int64_t(bytes.size()))
            return false;
        auto embedded = bytes.subspan(size_t(pixelsAt));
        return h.compression == kJPEG ? DecodeJPEG(embedded, image) : DecodePNG(embedded, image);
    }
    const bool indexed = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8;
    const bool direct = h.bits == 16 || h.bits == 24 || h.bits == 32;
    if (!indexed && !direct)
        return false;
    if (h.compression == kRLE8 && h.bits != 8)
        return false;
    if (h.compression == kRLE4 && h.bits != 4)
        return false;
    if (h.compression > kAlphaBitFields || ((h.compression == kBitFields || h.compression == kAlphaBitFields) && !direct))
        return false;

    // Entries the file does not supply stay 0, which is transparent.
    TColor palette[256] = {};
    int64_t paletteEnd = paletteAt;
    if (indexed) {
        const uint32_t full = 1u << h.bits;
        // A colour count of 0, or one beyond what the depth can index, means a full table. The gap
        // before the pixels limits it further: a core header's palette starts at 26, so pixels at
        // 74 leave (74 - 26) / 3 = 16 entries.
        uint32_t n = h.colours && h.colours < full ? h.colours : full;
        // Short palettes (common in core-header files) end where the pixels start.
        if (pixelsAt > paletteAt)
            n = uint32_t(std::min<int64_t>(n, (pixelsAt - paletteAt) / h.paletteEntry));
        f.Seek(paletteAt);
        for (uint32_t i = 0; i < n; ++i) {
            const int b = f.ReadByte(), g = f.ReadByte(), r = f.ReadByte();
            if (h.paletteEntry == 4)
                f.ReadByte();
            palette[i] = RGBAToColor(r, g, b, 255);
        }
        paletteEnd = f.Position();
    }
    // Some writers leave the data offset 0 or point it into the header.
    if (pixelsAt < paletteEnd || pixelsAt >= int64_t(bytes.size()))
        pixelsAt = paletteEnd;
    // An RLE run makes at most 255 pixels of two bytes.
    const int64_t present = int64_t(bytes.size()) - pixelsAt;
    const bool fits = h.compression == kRLE8 || h.compression == kRLE4
                          ? PackedFits(h.width, h.height, 128, present)
                          : RasterFits(h.width, h.height, (h.width * h.bits + 31) / 32 * 4, present);
    // The claimed size is weighed against the bytes present before memory is taken for it.
    if (!fits || !TrySetSize(image, h.width, h.height))
        return false;
    f.Seek(pixelsAt);
    if (h.compression == kRLE8 || h.compression == kRLE4)
        DecodeRLE(f, h, palette, image);
    else if (indexed)
        DecodeIndexed(f, h, palette, image);
    else
        DecodeFields(f, h, image);
    return true;
}

// Each put call moves p on, so the order of the calls is the layout of the file, low byte first.
std::array<uint8_t, kBmpHeaderSize> BmpHeader(const TQBitmap& image)
{
    std::array<uint8_t, kBmpHeaderSize> out {};
    const uint64_t pixels = uint64_t(image.PixelCount()) * 4;
    uint8_t* p = out.data();
    auto put16 = [&](uint32_t v) { *p++ = uint8_t(v), *p++ = uint8_t(v >> 8); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    *p++ = 'B', *p++ = 'M';
    // A size beyond 32 bits is written as the largest value instead of wrapping to a small one.
    put32(uint32_t(std::min<uint64_t>(kBmpHeaderSize + pixels, 0xFFFFFFFF)));
    put32(0);
    put32(kBmpHeaderSize);
    put32(108);
    put32(uint32_t(image.Width));
    put32(uint32_t(-image.Height)); // negative: rows top-down
    put16(1);
    put16(32);
    put32(kBitFields);
    put32(uint32_t(std::min<uint64_t>(pixels, 0xFFFFFFFF)));
    put32(2835), put32(2835); // 72 dpi
    put32(0), put32(0);
    // These masks describe a pixel as it lies in memory, so the rows can follow unchanged and
    // DecodeFields can copy them back whole.
    put32(0x00FF0000), put32(0x0000FF00), put32(0x000000FF), put32(0xFF000000);
    put32(0x73524742); // 'sRGB'; the 48 bytes of end points and gamma stay 0
    return out;
}

} // namespace pelk
