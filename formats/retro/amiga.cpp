// Amiga IFF bitmaps. The chunks are gathered first, so that their order
// does not matter; a picture is its header (BMHD), palette (CMAP), display
// mode (CAMG) and pixel data (BODY, or ABIT for contiguous planes). The
// pixel values become colours by the display mode: hold-and-modify, extra
// half-brite, a palette, or the value itself for more than eight planes.
#include "formats/retro/amiga.h"

#include <algorithm>
#include <array>

#include "core/picture_size.h"
#include "core/rle.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

constexpr size_t kMostChunks = 4096;

} // namespace

bool ReadIffForm(const TByteView& bytes, uint32_t& type, std::vector<TIffChunk>& chunks)
{
    if (!StartsWith(bytes, "FORM"))
        return false;
    type = bytes.LongBE(8);
    const int64_t end = std::min(bytes.Size(), 8 + int64_t(bytes.LongBE(4)));
    // No picture has more chunks; a file of empty ones would otherwise make
    // a list larger than itself.
    for (int64_t at = 12; at + 8 <= end && chunks.size() < kMostChunks;) {
        const uint32_t id = bytes.LongBE(at);
        const int64_t size = bytes.LongBE(at + 4);
        const int64_t start = at + 8;
        chunks.push_back({id, start, std::min(size, bytes.Size() - start)});
        at = start + size + (size & 1);
    }
    return true;
}

const TIffChunk* FindChunk(const std::vector<TIffChunk>& chunks, uint32_t id)
{
    for (const TIffChunk& c : chunks)
        if (c.Id == id)
            return &c;
    return nullptr;
}

void ChunkData(TQFile& file, const TIffChunk& chunk, bool packed, int64_t limit, TQFile& out)
{
    TQFile src{std::span<const uint8_t>(file.Data() + chunk.Start, size_t(chunk.Size))};
    if (!packed) {
        out.CopyFrom(src, std::min(chunk.Size, limit));
        return;
    }
    try {
        UnpackPackBits(src, out, chunk.Size + 1, limit);
    } catch (const EReadError&) {
        // A literal run cut off by the end of the data: keep what it holds.
        out.CopyFrom(src, std::min(src.Remaining(), limit - out.Size()));
    }
}

namespace {

constexpr uint32_t kCamgHam = 0x800, kCamgHalfBrite = 0x80;
constexpr int kMostPlanes = 32;

struct TBitmapHeader {
    int Width = 0, Height = 0, Planes = 0, Masking = 0, Compression = 0;
};

enum class TLayout { Interleaved, Chunky, Contiguous };

struct TPalette {
    std::array<TColor, 256> Colours{};
    int Count = 0; // entries the CMAP gave
};

TPalette ReadPalette(const TByteView& bytes, const TIffChunk* cmap, int planes)
{
    TPalette p;
    p.Colours.fill(kBlack);
    if (!cmap) {
        // No palette: the values are greys.
        const int top = (1 << std::min(planes, 8)) - 1;
        for (int i = 0; i <= top; ++i)
            p.Colours[size_t(i)] = Grey(top ? i * 255 / top : 0);
        return p;
    }
    p.Count = int(std::min<int64_t>((cmap->Size + 2) / 3, 256));
    for (int i = 0; i < p.Count; ++i) {
        const int64_t at = cmap->Start + 3 * int64_t(i);
        auto channel = [&](int c) { return 3 * i + c < cmap->Size ? bytes[at + c] : 0; };
        p.Colours[size_t(i)] = RGBAToColor(channel(0), channel(1), channel(2), 255);
    }
    return p;
}

// A channel of bits bits scaled to eight.
int Widen(uint32_t v, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return int((v * 255 + top / 2) / top);
}

// What the chunks say about turning values into colours: the CAMG mode
// word and, for direct colour, the bits of red, green and blue (DCOL, else
// a third of the planes each).
struct TDisplay {
    int Planes = 0;
    uint32_t Mode = 0;
    int ChannelBits[3] = {};
};

// How the values of one row become colours.
class TColourRule {
public:
    TColourRule(const TPalette& palette, const TDisplay& display) : palette_(palette), display_(display)
    {
        const int planes = display.Planes;
        ham_ = (display.Mode & kCamgHam) && planes >= 4 && planes <= 8;
        // Six planes without hold-and-modify are extra half-brite on the
        // machine: the upper 32 colours are the lower 32 halved, even where
        // a palette of 64 gives others. A palette that stops at 32 says so
        // when the mode word does not.
        const bool halfBrite = (display.Mode & kCamgHalfBrite) || (palette.Count > 0 && palette.Count <= 32);
        if (planes == 6 && !ham_ && halfBrite)
            for (int i = 0; i < 32; ++i) {
                const TColor c = palette_.Colours[size_t(i)];
                palette_.Colours[size_t(32 + i)] = RGBAToColor(RedOf(c) / 2, GreenOf(c) / 2, BlueOf(c) / 2, 255);
            }
    }

    void Row(const uint32_t* values, int width, TColor* out) const
    {
        if (display_.Planes > 8)
            return TrueColour(values, width, out);
        if (!ham_) {
            for (int x = 0; x < width; ++x)
                out[x] = palette_.Colours[values[x] & 0xFF];
            return;
        }
        // Hold and modify: the top two bits say whether the others pick a
        // palette colour or replace the high bits of blue, red or green of
        // the pixel to the left. A row starts from black: converters that
        // made most such pictures counted on it, and the machine's colour 0
        // is black in nearly all the others.
        const int bits = display_.Planes - 2, shift = 8 - bits;
        const uint32_t data = (1u << bits) - 1, keep = (1u << shift) - 1;
        TColor c = kBlack;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = values[x] & data;
            switch (values[x] >> bits & 3) {
            case 0:
                c = palette_.Colours[v];
                break;
            case 1:
                c = (c & ~0xFFu) | ((c & keep) | v << shift);
                break;
            case 2:
                c = (c & ~0xFF0000u) | (((c >> 16 & keep) | v << shift) << 16);
                break;
            default:
                c = (c & ~0xFF00u) | (((c >> 8 & keep) | v << shift) << 8);
                break;
            }
            out[x] = c;
        }
    }

private:
    // Red in the lowest planes, then green, then blue.
    void TrueColour(const uint32_t* values, int width, TColor* out) const
    {
        const int* bits = display_.ChannelBits;
        for (int x = 0; x < width; ++x) {
            uint32_t v = values[x];
            int channel[3];
            for (int c = 0; c < 3; ++c) {
                channel[c] = bits[c] ? Widen(v & ((1u << bits[c]) - 1), bits[c]) : 0;
                v >>= bits[c];
            }
            out[x] = RGBAToColor(channel[0], channel[1], channel[2], 255);
        }
    }

    TPalette palette_;
    TDisplay display_;
    bool ham_ = false;
};

TBitmapHeader ReadHeader(const TByteView& bytes, const TIffChunk& c)
{
    TBitmapHeader h;
    h.Width = bytes.WordBE(c.Start);
    h.Height = bytes.WordBE(c.Start + 2);
    h.Planes = bytes[c.Start + 8];
    h.Masking = bytes[c.Start + 9];
    h.Compression = bytes[c.Start + 10];
    return h;
}

TDisplay ReadDisplay(const TByteView& bytes, const std::vector<TIffChunk>& chunks, const TBitmapHeader& h)
{
    TDisplay d;
    d.Planes = h.Planes;
    if (const TIffChunk* camg = FindChunk(chunks, IffId("CAMG")))
        d.Mode = bytes.LongBE(camg->Start);
    const TIffChunk* dcol = FindChunk(chunks, IffId("DCOL"));
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        d.ChannelBits[c] = std::min(dcol ? int(bytes[dcol->Start + c]) : h.Planes / 3, 8);
        total += d.ChannelBits[c];
    }
    if (total > h.Planes) // a DCOL that does not fit the planes
        for (int c = 0; c < 3; ++c)
            d.ChannelBits[c] = std::min(h.Planes / 3, 8);
    return d;
}

} // namespace

int ReadIffPicture(TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    uint32_t type = 0;
    std::vector<TIffChunk> chunks;
    if (!ReadIffForm(bytes, type, chunks))
        return kUnreadable;
    TLayout layout;
    if (type == IffId("ILBM"))
        layout = TLayout::Interleaved;
    else if (type == IffId("PBM "))
        layout = TLayout::Chunky;
    else if (type == IffId("ACBM"))
        layout = TLayout::Contiguous;
    else
        return kUnsupportedSubformat;
    const TIffChunk* bmhd = FindChunk(chunks, IffId("BMHD"));
    const TIffChunk* body = FindChunk(chunks, layout == TLayout::Contiguous ? IffId("ABIT") : IffId("BODY"));
    if (!bmhd || !body)
        return kUnreadable;
    const TBitmapHeader h = ReadHeader(bytes, *bmhd);
    if (h.Width == 0 || h.Height == 0)
        return kUnreadable;
    // Only ByteRun1 is known; contiguous planes are never packed.
    const bool packed = layout != TLayout::Contiguous && h.Compression == 1;
    if (h.Planes == 0 || h.Planes > kMostPlanes || (layout == TLayout::Chunky && h.Planes > 8) ||
        (layout != TLayout::Contiguous && h.Compression > 1))
        return kUnsupportedSubformat;
    const int64_t planeBytes = (h.Width + 15) / 16 * 2;
    // A mask plane follows the colour planes of each row; it is not shown.
    const int stored = h.Planes + (layout == TLayout::Interleaved && h.Masking == 1 ? 1 : 0);
    const int64_t rowBytes = layout == TLayout::Chunky ? h.Width + (h.Width & 1) : planeBytes * stored;
    const int64_t needed = rowBytes * h.Height;
    const int64_t pixelsPerByte = kByteRun1Expansion * (layout == TLayout::Chunky ? 1 : std::max(1, 8 / stored));
    const bool sized = packed ? SetSizeForPacked(image, h.Width, h.Height, pixelsPerByte, body->Size, false)
                              : SetSizeForRaster(image, h.Width, h.Height, rowBytes, body->Size, false);
    if (!sized)
        return kUnreadable;

    const TColourRule rule(ReadPalette(bytes, FindChunk(chunks, IffId("CMAP")), h.Planes),
                           ReadDisplay(bytes, chunks, h));

    TQFile data(":memory", "w");
    ChunkData(file, *body, packed, needed, data);
    const TByteView pixels(data);
    std::vector<uint32_t> values(size_t(h.Width));
    const uint32_t chunkyMask = (1u << std::min(h.Planes, 8)) - 1;
    for (int y = 0; y < h.Height; ++y) {
        switch (layout) {
        case TLayout::Interleaved:
            LinePlaneRow(pixels, y * rowBytes, planeBytes, h.Planes, h.Width, values.data());
            break;
        case TLayout::Contiguous:
            LinePlaneRow(pixels, y * planeBytes, planeBytes * h.Height, h.Planes, h.Width, values.data());
            break;
        case TLayout::Chunky:
            for (int x = 0; x < h.Width; ++x)
                values[size_t(x)] = pixels[y * rowBytes + x] & chunkyMask;
            break;
        }
        rule.Row(values.data(), h.Width, image.Row(y));
    }
    return kReadOk;
}

namespace {

int ReadIlbm(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image) { return ReadIffPicture(file, image); }

constexpr TReadRow kRows[] = {
    {"LBM ACBM IFF ILBM BL1 BL2 BL3 BLK HRES16 LRES32 LRES64 HI64 SIGNED I24 IFF24 ILBM3 DP2 ILBM24 LO HI 16 32 8 DEF "
     "DP3 ECS ENG MON OPT UNFIN AGA",
     ReadIlbm},
    {"DEEP", ReadDeep},
};

} // namespace

const TFormatFamily& AmigaFamily()
{
    static const TFormatFamily family{"amiga", kRows, {}};
    return family;
}

} // namespace pelk
