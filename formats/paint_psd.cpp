// Photoshop documents, and their large variant PSB: the composite image that
// follows the colour mode data, the resources and the layers, raw or coded
// row by row with PackBits, at 1, 8, 16 or 32 bits per channel. The first
// channel after a mode's colour channels is the composite's alpha; further
// channels (spot colours, saved selections) are not shown.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "core/rle.h"
#include "formats/paint.h"
#include "formats/paint_units.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

enum TPsdMode : int {
    kBitmapMode = 0,
    kGreyMode = 1,
    kIndexedMode = 2,
    kRgbMode = 3,
    kCmykMode = 4,
    kMultichannelMode = 7,
    kDuotoneMode = 8,
    kLabMode = 9,
};

struct TModeInfo {
    int Mode;
    int Colours;     // channels that make the colour
    bool Alpha;      // whether the next channel is the alpha
    bool LibraryOnly; // left to the library fallback by the PSD row
};

// Multichannel documents show their first channel, duotone documents their
// one grey channel, as the format's readers without ink data do.
constexpr TModeInfo kModes[] = {
    {kBitmapMode, 1, false, false},   {kGreyMode, 1, true, false},         {kIndexedMode, 1, false, true},
    {kRgbMode, 3, true, false},       {kCmykMode, 4, true, false},         {kMultichannelMode, 1, false, false},
    {kDuotoneMode, 1, false, true},   {kLabMode, 3, true, false},
};

const TModeInfo* ModeInfo(int mode)
{
    for (const TModeInfo& m : kModes)
        if (m.Mode == mode)
            return &m;
    return nullptr;
}

struct TPsd {
    int Version = 1, Channels = 0, Depth = 0, Mode = 0;
    int64_t Width = 0, Height = 0;
    std::span<const uint8_t> ColourData; // the palette of an indexed document
    int64_t Data = 0;                    // the compression word of the composite
};

int ParseHeader(const TByteView& b, TPsd& h)
{
    if (b.Size() < 26 || std::memcmp(b.From(0).data(), "8BPS", 4) != 0)
        return kUnreadable;
    h.Version = b.WordBE(4);
    if (h.Version != 1 && h.Version != 2)
        return kUnreadable;
    h.Channels = b.WordBE(12);
    h.Height = b.LongBE(14);
    h.Width = b.LongBE(18);
    h.Depth = b.WordBE(22);
    h.Mode = b.WordBE(24);
    const int64_t maxSide = h.Version == 1 ? 30000 : 300000;
    if (h.Channels < 1 || h.Channels > 56 || h.Width < 1 || h.Height < 1 || h.Width > maxSide || h.Height > maxSide)
        return kUnreadable;
    // Three sections by their lengths; the layer section's is 64-bit in PSB.
    int64_t at = 26;
    const int64_t colourData = b.LongBE(at);
    const int64_t colourPresent = std::clamp<int64_t>(colourData, 0, std::max<int64_t>(b.Size() - at - 4, 0));
    h.ColourData = b.From(at + 4).first(size_t(colourPresent));
    at += 4 + colourData;
    if (at > b.Size())
        return kUnreadable;
    at += 4 + int64_t(b.LongBE(at));
    if (at > b.Size())
        return kUnreadable;
    const uint64_t layers = h.Version == 2 ? uint64_t(b.LongBE(at)) << 32 | b.LongBE(at + 4) : b.LongBE(at);
    at += h.Version == 2 ? 8 : 4;
    if (layers > uint64_t(b.Size()) || at + int64_t(layers) + 2 > b.Size())
        return kUnreadable;
    h.Data = at + int64_t(layers);
    return kReadOk;
}

// The rows of the composite's channels: straight out of the file when raw,
// decoded one at a time when coded, each row found through the table of
// coded row lengths.
class TChannelRows {
public:
    TChannelRows(const TByteView& b, const TPsd& h, int64_t rowBytes, int used)
        : b_(b), h_(h), rowBytes_(rowBytes), used_(used)
    {
    }

    // Reads the compression and, for coded rows, the table of row lengths,
    // which must lie in the file; then sizes the picture by the bytes that
    // remain for the pixels.
    int Open(TQBitmap& image)
    {
        const int compression = b_.WordBE(h_.Data);
        const int64_t start = h_.Data + 2, present = b_.Size() - start;
        const int64_t rows = int64_t(h_.Channels) * h_.Height;
        if (compression == 0) {
            raw_ = true;
            return SetSizeForRaster(image, h_.Width, h_.Height, rowBytes_ * used_, present, false) ? kReadOk
                                                                                                  : kUnreadable;
        }
        if (compression != 1)
            return kUnsupportedSubformat;
        const int entry = h_.Version == 2 ? 4 : 2;
        if (rows * entry > present)
            return kUnreadable;
        // PackBits makes at most 64 bytes of each coded byte.
        const int64_t pixelsPerByte = std::max<int64_t>(1, 64 * 8 / (int64_t(used_) * h_.Depth));
        if (!SetSizeForPacked(image, h_.Width, h_.Height, pixelsPerByte, present - rows * entry, false))
            return kUnreadable;
        offsets_.resize(size_t(rows + 1));
        int64_t at = start + rows * entry;
        for (int64_t i = 0; i < rows; ++i) {
            offsets_[size_t(i)] = at;
            at += entry == 2 ? b_.WordBE(start + 2 * i) : int64_t(b_.LongBE(start + 4 * i));
        }
        offsets_[size_t(rows)] = at;
        return kReadOk;
    }

    const uint8_t* Row(int channel, int64_t y, int slot)
    {
        if (scratch_.empty())
            scratch_.resize(size_t(rowBytes_ * used_));
        uint8_t* out = scratch_.data() + slot * rowBytes_;
        const int64_t index = channel * h_.Height + y;
        if (raw_) {
            const std::span<const uint8_t> from = b_.From(h_.Data + 2 + index * rowBytes_);
            if (int64_t(from.size()) >= rowBytes_)
                return from.data();
            if (!from.empty())
                std::memcpy(out, from.data(), from.size());
            std::memset(out + from.size(), 0, size_t(rowBytes_ - int64_t(from.size())));
            return out;
        }
        const int64_t begin = offsets_[size_t(index)], end = offsets_[size_t(index + 1)];
        const std::span<const uint8_t> coded = b_.From(begin);
        UnpackPackBitsRow(coded.first(std::min(coded.size(), size_t(end - begin))), {out, size_t(rowBytes_)});
        return out;
    }

private:
    const TByteView& b_;
    const TPsd& h_;
    int64_t rowBytes_;
    int used_;
    bool raw_ = false;
    std::vector<int64_t> offsets_;
    std::vector<uint8_t> scratch_;
};

// A channel row as 8-bit samples: 16-bit samples by their high byte, 32-bit
// floats (linear, 0 to 1) scaled and clamped.
const uint8_t* EightBit(const uint8_t* row, int64_t width, int depth, uint8_t* out)
{
    if (depth == 8)
        return row;
    for (int64_t x = 0; x < width; ++x) {
        if (depth == 16) {
            out[x] = row[2 * x];
        } else {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            const float f = std::bit_cast<float>(__builtin_bswap32(v));
            out[x] = f > 0 ? uint8_t(f >= 1 ? 255 : std::nearbyint(f * 255)) : 0;
        }
    }
    return out;
}

void IndexedPalette(std::span<const uint8_t> colourData, TColor (&palette)[256])
{
    for (int i = 0; i < 256; ++i) {
        auto at = [&](size_t k) { return k < colourData.size() ? colourData[k] : uint8_t(0); };
        palette[i] = RGBAToColor(at(size_t(i)), at(size_t(256 + i)), at(size_t(512 + i)), 255);
    }
}

void AssembleRow(const TModeInfo& m, const uint8_t* const* ch, bool alpha, const TColor* palette, TColor* out,
                 int64_t width)
{
    const uint8_t* a = alpha ? ch[m.Colours] : nullptr;
    auto opacity = [a](int64_t x) { return a ? TColor(a[x]) << 24 : 0xFF000000u; };
    switch (m.Mode) {
    case kRgbMode:
        if (!a) {
            for (int64_t x = 0; x < width; ++x)
                out[x] = 0xFF000000u | TColor(ch[0][x]) << 16 | TColor(ch[1][x]) << 8 | ch[2][x];
            break;
        }
        for (int64_t x = 0; x < width; ++x)
            out[x] = TColor(a[x]) << 24 | TColor(ch[0][x]) << 16 | TColor(ch[1][x]) << 8 | ch[2][x];
        break;
    case kCmykMode:
        for (int64_t x = 0; x < width; ++x) {
            int r, g, b;
            CMYKToRGB(ch[0][x], ch[1][x], ch[2][x], ch[3][x], r, g, b);
            out[x] = opacity(x) | TColor(r) << 16 | TColor(g) << 8 | TColor(b);
        }
        break;
    case kLabMode:
        for (int64_t x = 0; x < width; ++x) {
            int r, g, b;
            LabToRGB(ch[0][x], ch[1][x], ch[2][x], r, g, b);
            out[x] = opacity(x) | TColor(r) << 16 | TColor(g) << 8 | TColor(b);
        }
        break;
    case kIndexedMode:
        for (int64_t x = 0; x < width; ++x)
            out[x] = palette[ch[0][x]];
        break;
    default: // grey, multichannel, duotone
        for (int64_t x = 0; x < width; ++x)
            out[x] = opacity(x) | TColor(ch[0][x]) * 0x010101u;
        break;
    }
}

int DecodeComposite(const TByteView& b, bool libraryModes, TQBitmap& image)
{
    TPsd h;
    if (const int code = ParseHeader(b, h); code != kReadOk)
        return code;
    const TModeInfo* m = ModeInfo(h.Mode);
    if (!m || (m->LibraryOnly && !libraryModes))
        return kUnsupportedSubformat;
    if ((h.Mode == kBitmapMode) != (h.Depth == 1) || (h.Depth != 1 && h.Depth != 8 && h.Depth != 16 && h.Depth != 32))
        return kUnsupportedSubformat;
    if (h.Channels < m->Colours)
        return kUnreadable;
    const bool alpha = m->Alpha && h.Channels > m->Colours;
    const int used = m->Colours + (alpha ? 1 : 0);
    const int64_t rowBytes = h.Depth == 1 ? (h.Width + 7) / 8 : h.Width * (h.Depth / 8);
    TChannelRows rows(b, h, rowBytes, used);
    if (const int code = rows.Open(image); code != kReadOk)
        return code;
    TColor palette[256];
    if (h.Mode == kIndexedMode)
        IndexedPalette(h.ColourData, palette);
    const bool wide = h.Depth > 8;
    std::vector<uint8_t> samples(size_t(wide ? h.Width * used : 0));
    for (int64_t y = 0; y < h.Height; ++y) {
        TColor* out = image.Row(int(y));
        if (h.Mode == kBitmapMode) {
            const uint8_t* bits = rows.Row(0, y, 0);
            for (int64_t x = 0; x < h.Width; ++x)
                out[x] = Pixel1(bits[x / 8], int(x % 8)) ? kBlack : kWhite;
            continue;
        }
        const uint8_t* ch[5];
        for (int c = 0; c < used; ++c)
            ch[c] = EightBit(rows.Row(c, y, c), h.Width, h.Depth, wide ? samples.data() + c * h.Width : nullptr);
        AssembleRow(*m, ch, alpha, palette, out, h.Width);
    }
    return kReadOk;
}

} // namespace

int ReadPSD(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return DecodeComposite(TByteView(file), false, image);
}

bool DecodePSD(std::span<const uint8_t> bytes, TQBitmap& image)
{
    TQFile file(bytes);
    TQBitmap decoded;
    if (DecodeComposite(TByteView(file), true, decoded) != kReadOk)
        return false;
    image = std::move(decoded);
    return true;
}

// RGB at 8 bits, raw planes, with one resolution resource: 72 dpi across
// and down.
void WritePSD(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    static const uint8_t kResolution[16] = {0x00, 0x48, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
                                            0x00, 0x48, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01};
    out.WriteString("8BPS");
    out.WriteWordBE(1);
    out.WriteBytes("\0\0\0\0\0\0", 6);
    out.WriteWordBE(3);
    out.WriteLongBE(work.Height);
    out.WriteLongBE(work.Width);
    out.WriteWordBE(8);
    out.WriteWordBE(kRgbMode);
    out.WriteLongBE(0);
    out.WriteLongBE(28);
    out.WriteString("8BIM");
    out.WriteWordBE(0x03ED);
    out.WriteWordBE(0); // empty name
    out.WriteLongBE(16);
    out.WriteBytes(kResolution, sizeof kResolution);
    out.WriteLongBE(0);
    out.WriteWordBE(0);
    std::vector<uint8_t> row(size_t(work.Width));
    for (int shift : {16, 8, 0})
        for (int y = 0; y < work.Height; ++y) {
            const TColor* in = work.Row(y);
            for (int x = 0; x < work.Width; ++x)
                row[size_t(x)] = uint8_t(in[x] >> shift);
            out.WriteBytes(row.data(), row.size());
        }
}

} // namespace pelk
