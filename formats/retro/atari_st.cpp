// Atari ST bit-plane screens. Most formats are one screen layout (size,
// planes, row length) with its palette words at an offset, so they are rows
// of a table that one reader walks; the packed ones (Degas PC, Tiny) unpack
// into the same screens first.
#include "formats/retro/atari_st.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/rle.h"
#include "formats/companion.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

// Checks a file's header; kReadOk lets the reader go on, with every offset
// of the row moved by base.
using THeaderCheck = int (*)(const TByteView& bytes, int64_t& base);

struct TPlaneLayout {
    const char* Extensions;
    TFileSizes Sizes;
    int Width, Height, Planes;
    int64_t RowBytes;
    int64_t Palette; // offset of the palette words; kGemPalette for the desktop's colours
    TStLevels Levels;
    int64_t Screen;
    THeaderCheck Header = nullptr;
    int64_t Second = -1; // a second screen, shown averaged with the first
    int Repeat = 1;      // picture rows each screen row fills
};

constexpr int64_t kGemPalette = -1;

int NeoHeader(const TByteView& bytes, int64_t&)
{
    if (bytes.WordBE(0) != 0 || bytes.WordBE(2) > 2)
        return kUnreadable;
    return bytes.WordBE(2) == 0 ? kReadOk : kUnsupportedSubformat;
}

// A count c, then the words 0 .. c - 1 (little-endian) before the palette.
int Ps1Header(const TByteView& bytes, int64_t& base)
{
    const int count = bytes.WordLE(0);
    for (int i = 0; i < count; ++i)
        if (bytes.WordLE(2 + 2 * int64_t(i)) != i)
            return kUnreadable;
    base = 2 + 2 * int64_t(count);
    return kReadOk;
}

int Pi5Header(const TByteView& bytes, int64_t&) { return bytes[1] == 4 ? kReadOk : kUnreadable; }

int KidHeader(const TByteView& bytes, int64_t&) { return bytes[0] == 'K' && bytes[1] == 'D' ? kReadOk : kUnreadable; }

// "ICBI" or "ICB3", four bytes, then the size, which must be 32 x 32.
int IconHeader(const TByteView& bytes, int64_t&)
{
    const bool mark = bytes[0] == 'I' && bytes[1] == 'C' && bytes[2] == 'B' && (bytes[3] == 'I' || bytes[3] == '3');
    return mark && bytes.WordBE(8) == 32 && bytes.WordBE(10) == 32 ? kReadOk : kUnreadable;
}

constexpr TPlaneLayout kPlaneLayouts[] = {
    // Degas: the extension, not the resolution word, picks the layout; 32066
    // bytes carry colour animation after the screen.
    {"PI1", {32034, 32066}, 320, 200, 4, 160, 2, TStLevels::St, 34},
    {"PI2", {32034, 32066}, 640, 200, 2, 160, 2, TStLevels::St, 34},
    {"NEO", {32128}, 320, 200, 4, 160, 4, TStLevels::St, 128, NeoHeader},
    {"PS1", {}, 320, 200, 4, 160, 0, TStLevels::StPacked, 32, Ps1Header},
    {"PI5", {}, 640, 480, 4, 320, 2, TStLevels::Ste, 34, Pi5Header},
    // Six bytes after every row.
    {"KID", {63054}, 448, 274, 4, 230, 2, TStLevels::Ste, 34, KidHeader},
    // Duochrome: two interlaced screens over one palette.
    {"DU1 DUO", {}, 416, 273, 4, 208, 0, TStLevels::Ste, 32, nullptr, 56816},
    {"DU2", {113576, 113600}, 832, 273, 2, 208, 0, TStLevels::Ste, 8, nullptr, 56792, 2},
    {"IBI IB3", {}, 32, 32, 4, 16, kGemPalette, TStLevels::St, 64, IconHeader},
};

// The channel-wise mean of two opaque colours, rounded down: the halves of
// each channel, and the carry when both dropped a 1.
TColor Mean(TColor a, TColor b) { return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + (a & b & 0x01010101u); }

int ReadPlaneRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TPlaneLayout& l = LayoutOf<TPlaneLayout>(row);
    const TByteView bytes(file);
    int64_t base = 0;
    if (l.Header)
        if (const int code = l.Header(bytes, base); code != kReadOk)
            return code;
    TColor palette[16];
    const int colours = 1 << l.Planes;
    if (l.Palette == kGemPalette)
        std::copy(GEMPalette.begin(), GEMPalette.end(), palette);
    else
        STPalette(bytes, base + l.Palette, colours, l.Levels, palette);
    const std::span<const TColor> used(palette, size_t(colours));
    if (l.Second < 0) {
        DecodeInterleavedPlanes(bytes, base + l.Screen, l.Width, l.Height, l.Planes, l.RowBytes, used, image);
        return kReadOk;
    }
    image.SetSizeUncleared(l.Width, int64_t(l.Height) * l.Repeat);
    std::vector<uint8_t> first(size_t(l.Width)), second(size_t(l.Width));
    for (int y = 0; y < l.Height; ++y) {
        InterleavedRow(bytes, base + l.Screen + y * l.RowBytes, l.Planes, l.Width, first.data());
        InterleavedRow(bytes, base + l.Second + y * l.RowBytes, l.Planes, l.Width, second.data());
        TColor* out = image.Row(y * l.Repeat);
        for (int x = 0; x < l.Width; ++x)
            out[x] = Mean(palette[first[size_t(x)]], palette[second[size_t(x)]]);
        for (int r = 1; r < l.Repeat; ++r)
            std::copy_n(out, l.Width, image.Row(y * l.Repeat + r));
    }
    return kReadOk;
}

// Degas packed: each line's planes one after the other, PackBits-packed.
struct TPackedLayout {
    const char* Extensions;
    int Width, Height, Planes;
    bool CheckMark; // PC1 files start with the word 0x8000
};

constexpr TPackedLayout kPackedLayouts[] = {
    {"PC1", 320, 200, 4, true},
    {"PC2", 640, 200, 2, false},
    {"PC3", 640, 400, 1, false},
};

constexpr int64_t kScreenBytes = 32000;

int ReadPackedRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TPackedLayout& l = LayoutOf<TPackedLayout>(row);
    const TByteView bytes(file);
    if (l.CheckMark && bytes.WordLE(0) != 128)
        return kUnreadable;
    TColor palette[16];
    STPalette(bytes, 2, 16, TStLevels::StPacked, palette);
    TQFile screen(":memory", "w");
    file.Seek(34);
    // The last 32 bytes hold colour animation, not picture.
    UnpackPackBitsN(file, screen, file.Size() - 64, 1, kScreenBytes);
    const TByteView lines(screen);
    const int64_t planeBytes = l.Width / 8;
    image.SetSizeUncleared(l.Width, l.Height);
    std::vector<uint32_t> values(size_t(l.Width));
    for (int y = 0; y < l.Height; ++y) {
        LinePlaneRow(lines, y * planeBytes * l.Planes, planeBytes, l.Planes, l.Width, values.data());
        TColor* out = image.Row(y);
        for (int x = 0; x < l.Width; ++x)
            out[x] = palette[values[size_t(x)]];
    }
    return kReadOk;
}

// The screen words of a Tiny file in their stored order: four sets of 20
// columns of 200 words; word k belongs at word 80 r + 4 c + p of the screen.
int64_t TinyScreenWord(int64_t k)
{
    const int64_t p = k / 4000, c = k % 4000 / 200, r = k % 200;
    return 80 * r + 4 * c + p;
}

// Tiny: a resolution byte (above 2 when four bytes of colour animation
// follow), 16 palette words, the counts of control bytes and data words,
// then both. A control byte x < 0 copies -x data words, 0 repeats the next
// data word as often as the control word after it says, 1 copies that many,
// and 2..127 repeats the next data word x times.
int ReadTN3(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    constexpr int64_t kWords = kScreenBytes / 2, kMaxTinyControl = 10667;
    const TByteView bytes(file);
    int64_t at = bytes[0] > 2 ? 5 : 1;
    TColor palette[2];
    STPalette(bytes, at, 2, TStLevels::St, palette);
    at += 32;
    const int64_t controlBytes = bytes.WordBE(at), dataWords = bytes.WordBE(at + 2);
    int64_t control = at + 4;
    const int64_t controlEnd = control + controlBytes;
    int64_t data = controlEnd;
    const int64_t dataEnd = data + 2 * dataWords;
    if (controlBytes > kMaxTinyControl || dataWords > kWords || controlEnd > bytes.Size())
        return kUnreadable;
    std::vector<uint8_t> screen(size_t(kScreenBytes), 0);
    int64_t k = 0;
    auto put = [&](int w) {
        const int64_t s = TinyScreenWord(k++);
        screen[size_t(2 * s)] = uint8_t(w >> 8);
        screen[size_t(2 * s + 1)] = uint8_t(w);
    };
    while (control < controlEnd && k < kWords) {
        const int x = int8_t(bytes[control++]);
        int64_t count = x;
        bool copy = x < 0 || x == 1;
        if (x == 0 || x == 1) {
            count = bytes.WordBE(control);
            control += 2;
        } else if (x < 0) {
            count = -x;
        }
        count = std::min(count, kWords - k);
        if (copy) {
            for (; count > 0 && data < dataEnd; --count, data += 2)
                put(bytes.WordBE(data));
        } else {
            const int w = bytes.WordBE(data);
            data += 2;
            while (count-- > 0)
                put(w);
        }
    }
    // Shown as the high-resolution page: 640 x 400, a set bit colour 1.
    const TQFile page{std::span<const uint8_t>(screen)};
    DecodeOneBitRows(TByteView(page), 0, image, 640, 400, 80, palette[1], palette[0]);
    return kReadOk;
}

// Without a palette file beside it, colour i is the grey i x 16.
void MurPalette(const std::string& fileName, TColor (&palette)[16])
{
    for (int i = 0; i < 16; ++i)
        palette[i] = Grey(16 * i);
    const std::unique_ptr<TQFile> pal = OpenCompanion(fileName, ".PAL");
    if (!pal)
        return;
    // Sixteen entries of R, G, B words in the program's order of colours,
    // which the hardware order reaches through this table.
    static constexpr int kHardware[16] = {0, 15, 1, 2, 4, 6, 3, 5, 7, 8, 9, 10, 12, 14, 11, 13};
    const TByteView p(*pal);
    for (int i = 0; i < 16; ++i) {
        auto channel = [&](int c) { return std::min(p.WordBE(6 * i + 2 * c) / 4, 255); };
        palette[kHardware[i]] = RGBAToColor(channel(0), channel(1), channel(2), 255);
    }
}

int ReadMUR(const TReadRow&, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    TColor palette[16];
    MurPalette(fileName, palette);
    DecodeInterleavedPlanes(TByteView(file), 0, 320, 200, 4, 160, palette, image);
    return kReadOk;
}

constexpr TReadRow kOtherRows[] = {
    {"MUR", ReadMUR, nullptr, {32000}},
    {"TN3", ReadTN3},
};

} // namespace

int ReadStLowArt(const TByteView& bytes, TQBitmap& image)
{
    TColor palette[16];
    STPalette(bytes, 32000, 16, TStLevels::SteFull, palette);
    DecodeInterleavedPlanes(bytes, 0, 320, 200, 4, 160, palette, image);
    return kReadOk;
}

std::span<const TReadRow> AtariStPlaneReaders()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TPlaneLayout& l : kPlaneLayouts)
            r.push_back({l.Extensions, ReadPlaneRow, &l, l.Sizes});
        for (const TPackedLayout& l : kPackedLayouts)
            r.push_back({l.Extensions, ReadPackedRow, &l});
        r.insert(r.end(), std::begin(kOtherRows), std::end(kOtherRows));
        return r;
    }();
    return rows;
}

const TFormatFamily& AtariStFamily()
{
    static const std::vector<TReadRow> readers = [] {
        std::vector<TReadRow> r;
        for (auto part : {AtariStPlaneReaders(), AtariStMonoReaders(), AtariStColourReaders(), AtariStSgxReaders()})
            r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    static const TFormatFamily family{"atari_st", readers, AtariStWriters()};
    return family;
}

} // namespace pelk
