// C64 bitmaps. Nearly every format is the hires or the multicolour screen
// stored at offsets of its own, so the formats are rows of offsets that one
// reader per layout walks. Files begin with the two-byte load address.
#include "formats/retro/c64.h"

#include <memory>
#include <cstdint>
#include <vector>

#include "core/rle.h"
#include "formats/result_codes.h"
#include "formats/retro/c64_mono.h"
#include "formats/retro/retro_common.h"

namespace pelk {

// Both decoders go cell by cell: a cell's colours are fixed by its screen
// and colour bytes, its eight bitmap bytes are its eight lines.
void DecodeC64Hires(const C64HiresScreen& s, TQBitmap& image)
{
    image.SetSizeUncleared(320, 200);
    for (int cell = 0; cell < 1000; ++cell) {
        const TColor set = C64Palette[s.Screen[size_t(cell)] >> 4], clear = C64Palette[s.Screen[size_t(cell)] & 15u];
        for (int line = 0; line < 8; ++line) {
            const uint8_t b = s.Bitmap[size_t(cell * 8 + line)];
            TColor* row = image.Row(cell / 40 * 8 + line) + cell % 40 * 8;
            for (int i = 0; i < 8; ++i)
                row[i] = Pixel1(b, i) ? set : clear;
        }
    }
}

namespace {

void CellColours(const C64MulticolourScreen& s, int cell, TColor (&colours)[4])
{
    colours[0] = C64Palette[s.Background & 15u];
    colours[1] = C64Palette[s.Screen[size_t(cell)] >> 4];
    colours[2] = C64Palette[s.Screen[size_t(cell)] & 15u];
    colours[3] = C64Palette[s.Colour[size_t(cell)] & 15u];
}

} // namespace

void DecodeC64Multicolour(const C64MulticolourScreen& frame1, const C64MulticolourScreen& frame2, bool interlaced,
                          TQBitmap& image)
{
    const C64MulticolourScreen& odd = interlaced ? frame2 : frame1;
    image.SetSizeUncleared(320, 200);
    TColor even[4], other[4];
    for (int cell = 0; cell < 1000; ++cell) {
        CellColours(frame1, cell, even);
        CellColours(odd, cell, other);
        for (int line = 0; line < 8; ++line) {
            const uint8_t a = frame1.Bitmap[size_t(cell * 8 + line)], b = odd.Bitmap[size_t(cell * 8 + line)];
            TColor* row = image.Row(cell / 40 * 8 + line) + cell % 40 * 8;
            for (int i = 0; i < 4; ++i) {
                row[2 * i] = even[Pixel2(a, i)];
                row[2 * i + 1] = other[Pixel2(b, i)];
            }
        }
    }
}

namespace {

// Formats whose files vary in size within bounds; the fixed-size ones keep
// their exact sizes in the row.
struct TSizeRange {
    int64_t Min = 0, Max = INT64_MAX;

    bool Holds(int64_t size) const { return size >= Min && size <= Max; }
};

template <size_t N>
void CopyBlock(const TByteView& bytes, int64_t offset, std::array<uint8_t, N>& block)
{
    for (size_t i = 0; i < N; ++i)
        block[i] = bytes[offset + int64_t(i)];
}

// Where a multicolour format keeps its colour block.
enum class TColourBlock {
    At,          // 1000 bytes at the offset
    OneByte,     // every cell takes the byte at the offset
    None,        // every cell 0
    AtIfPresent, // 1000 bytes at the offset when the file holds them, else none
};

struct TMultiLayout {
    const char* Extensions;
    TFileSizes Sizes;
    TSizeRange Range;
    int Bitmap, Screen, Colour, Background;
    TColourBlock ColourKind = TColourBlock::At;
};

// File sizes and block offsets of the multicolour formats.
constexpr TMultiLayout kMultiLayouts[] = {
    {"KOA KLA GIG IPT", {10003}, {}, 2, 8002, 9002, 10002},
    // Run Paint also saves three bytes more than Koala.
    {"RPM", {10003, 10006}, {}, 2, 8002, 9002, 10002},
    {"A64", {10242}, {}, 2, 8194, 9218, 10241},
    {"CDU", {10277}, {}, 275, 8275, 9275, 10275},
    {"CHE", {}, {19432, 50000}, 2, 16898, 18434, 20479},
    {"CWG", {10007}, {}, 2, 8002, 9002, 10003},
    {"DOL", {10242}, {}, 2050, 1026, 2, 2026},
    {"DRZ", {10051}, {}, 2050, 1026, 2, 10050},
    // Face Painter: border colour at 10002, background at 10003.
    {"FPT", {10004}, {}, 2, 8002, 9002, 10003},
    {"ISM", {10218}, {}, 1026, 9218, 2, 10217},
    // The background sits in the header, the one byte a writer can set.
    {"MIL", {10022}, {}, 2022, 22, 1022, 2},
    {"OCP", {10018}, {}, 2, 8002, 9018, 9003},
    {"P64", {10050}, {}, 2050, 1026, 2, 2049},
    {"PI", {10242}, {}, 2, 8194, 9218, 8066},
    {"PMG", {}, {9000, 12000}, 116, 8308, 8119, 8116, TColourBlock::OneByte},
    {"RP", {}, {9000, 12000}, 1026, 2, 9218, 9217},
    {"SAR", {}, {10000, 12000}, 1026, 2, 9218, 1010, TColourBlock::AtIfPresent},
};

void ReadMulticolour(const TByteView& bytes, int bitmap, int screen, int colour, int background, TColourBlock kind,
                     C64MulticolourScreen& s)
{
    CopyBlock(bytes, bitmap, s.Bitmap);
    CopyBlock(bytes, screen, s.Screen);
    s.Background = bytes[background];
    switch (kind) {
    case TColourBlock::At:
        CopyBlock(bytes, colour, s.Colour);
        break;
    case TColourBlock::OneByte:
        s.Colour.fill(bytes[colour]);
        break;
    case TColourBlock::None:
        break;
    case TColourBlock::AtIfPresent:
        if (bytes.Size() >= colour + 1000)
            CopyBlock(bytes, colour, s.Colour);
        break;
    }
}

int ReadMultiRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const TMultiLayout& l = LayoutOf<TMultiLayout>(row);
    const TByteView bytes(file);
    if (!l.Range.Holds(bytes.Size()))
        return kUnreadable;
    auto s = std::make_unique<C64MulticolourScreen>();
    ReadMulticolour(bytes, l.Bitmap, l.Screen, l.Colour, l.Background, l.ColourKind, *s);
    DecodeC64Multicolour(*s, *s, false, image);
    return kReadOk;
}

struct THiresLayout {
    const char* Extensions;
    TFileSizes Sizes;
    TSizeRange Range;
    int Bitmap;
    int Screen;          // kDefaultScreen: every cell 1 (set bits black, clear bits white)
    bool Invert = false; // the picture is stored as its negative
    bool RefuseIff = false;
};

constexpr int kDefaultScreen = -1;

// File sizes and block offsets of the hires formats.
constexpr THiresLayout kHiresLayouts[] = {
    {"DD", {9218, 9026, 9346}, {}, 1026, 2},
    {"HED", {9218}, {}, 2, 8194},
    {"IPH", {9002}, {}, 2, 8002},
    {"ISH", {9194}, {}, 2, 8194},
    {"GIH HIR HBM", {8002}, {}, 2, kDefaultScreen},
    {"FGS", {8002}, {}, 2, kDefaultScreen},
    {"GCD", {}, {8002, 10000}, 2, kDefaultScreen},
    {"HPI", {8002}, {}, 2, kDefaultScreen, true},
    // MON also names Amiga IFF pictures; those start with "FORM" and are
    // left to the IFF reader.
    {"MON", {8002}, {}, 2, kDefaultScreen, false, true},
};

int DecodeHires(const TByteView& bytes, int bitmap, int screen, TQBitmap& image)
{
    auto s = std::make_unique<C64HiresScreen>();
    CopyBlock(bytes, bitmap, s->Bitmap);
    if (screen == kDefaultScreen)
        s->Screen.fill(1);
    else
        CopyBlock(bytes, screen, s->Screen);
    DecodeC64Hires(*s, image);
    return kReadOk;
}

int ReadHiresRow(const TReadRow& row, const std::string&, TQFile& file, TQBitmap& image)
{
    const THiresLayout& l = LayoutOf<THiresLayout>(row);
    const TByteView bytes(file);
    if (!l.Range.Holds(bytes.Size()))
        return kUnreadable;
    if (l.RefuseIff && bytes[0] == 'F' && bytes[1] == 'O' && bytes[2] == 'R' && bytes[3] == 'M')
        return kUnreadable;
    DecodeHires(bytes, l.Bitmap, l.Screen, image);
    if (l.Invert)
        for (int64_t i = 0; i < image.PixelCount(); ++i)
            image.Data()[i] ^= 0x00FFFFFFu;
    return kReadOk;
}

// Reads a whole packed file into memory: unpack(src, dst, limit).
template <typename Unpack>
std::unique_ptr<TQFile> Unpacked(TQFile& file, int64_t start, int64_t limit, Unpack unpack)
{
    auto out = std::make_unique<TQFile>(":memory", "w");
    file.Seek(start);
    unpack(file, *out, limit);
    return out;
}

constexpr int kKoalaSize = 10003;

int DecodeKoala(const TByteView& bytes, TQBitmap& image)
{
    auto s = std::make_unique<C64MulticolourScreen>();
    ReadMulticolour(bytes, 2, 8002, 9002, 10002, TColourBlock::At, *s);
    DecodeC64Multicolour(*s, *s, false, image);
    return kReadOk;
}

// Koala packed with escape 0xFE, value, count.
int ReadGG(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    // One more than the file's size, so that the decoder's counter rule
    // still lets it take the last byte.
    const int64_t count = file.Size() + 1;
    auto data = Unpacked(file, 0, kKoalaSize,
                         [&](TQFile& s, TQFile& d, int64_t limit) { UnpackRleFE(s, d, count, limit); });
    if (data->Size() < kKoalaSize)
        return kUnreadable;
    return DecodeKoala(TByteView(*data), image);
}

// Koala with a 256-byte tail, packed with escape 0xC2, count, value. Some
// files leave the tail out.
int ReadAMI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    constexpr int64_t kUnpackedSize = 10259;
    const int64_t count = file.Size() + 1;
    auto data = Unpacked(file, 0, kUnpackedSize + 1,
                         [&](TQFile& s, TQFile& d, int64_t limit) { UnpackRleC2(s, d, count, limit); });
    if (data->Size() != kUnpackedSize && data->Size() != kKoalaSize)
        return kUnreadable;
    return DecodeKoala(TByteView(*data), image);
}

// Doodle packed as GG is.
int ReadJJ(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const int64_t count = file.Size() + 1;
    auto data = Unpacked(file, 0, 10001,
                         [&](TQFile& s, TQFile& d, int64_t limit) { UnpackRleFE(s, d, count, limit); });
    if (data->Size() < 8000 || data->Size() > 10000)
        return kUnreadable;
    return DecodeHires(TByteView(*data), 1026, 2, image);
}

constexpr int64_t kDrlSize = 18242;

// Two multicolour bitmaps over one screen, colour block and background.
int DecodeDRL(const TByteView& bytes, TQBitmap& image)
{
    auto f1 = std::make_unique<C64MulticolourScreen>();
    ReadMulticolour(bytes, 2050, 1026, 2, 10050, TColourBlock::At, *f1);
    auto f2 = std::make_unique<C64MulticolourScreen>(*f1);
    CopyBlock(bytes, 10242, f2->Bitmap);
    DecodeC64Multicolour(*f1, *f2, true, image);
    return kReadOk;
}

bool IsPackedDrazlace(const TByteView& bytes)
{
    static const char kMark[] = "DRAZLACE! 1.0";
    for (int i = 0; i < 13; ++i)
        if (bytes[2 + i] != uint8_t(kMark[i]))
            return false;
    return true;
}

// DRL packed: load address, "DRAZLACE! 1.0", the escape byte, then escape,
// count, value runs; the unpacking restores the load address as two spaces.
int ReadDLP(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const uint8_t escape = TByteView(file)[15];
    const int64_t count = file.Size() - 16 + 1;
    auto data = Unpacked(file, 16, kDrlSize,
                         [&](TQFile& s, TQFile& d, int64_t limit) { UnpackRleEsc(s, d, count, escape, limit); });
    return DecodeDRL(TByteView(*data), image);
}

// Many files named .drl are the packed kind; they say so.
int ReadDRL(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() == kDrlSize)
        return DecodeDRL(bytes, image);
    if (IsPackedDrazlace(bytes))
        return ReadDLP(row, fileName, file, image);
    return kUnreadable;
}

int ReadMCI(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes.Size() != 19434)
        return kUnsupportedSubformat;
    auto f1 = std::make_unique<C64MulticolourScreen>();
    auto f2 = std::make_unique<C64MulticolourScreen>();
    ReadMulticolour(bytes, 1026, 2, 18434, 1002, TColourBlock::At, *f1);
    ReadMulticolour(bytes, 9218, 17410, 18434, 1002, TColourBlock::At, *f2);
    DecodeC64Multicolour(*f1, *f2, true, image);
    return kReadOk;
}

// Art Studio hires of 9002, 9003 or 9009 bytes; other ART pictures are not
// C64 pictures and are told apart by size in the ART reader.
int ReadArtStudio(const TByteView& bytes, TQBitmap& image) { return DecodeHires(bytes, 2, 8002, image); }

int ReadART(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t size = bytes.Size();
    if (size == 9002 || size == 9003 || size == 9009)
        return ReadArtStudio(bytes, image);
    return ReadOtherArt(bytes, image);
}

constexpr TReadRow kOtherReaders[] = {
    {"GG", ReadGG},   {"AMI", ReadAMI}, {"JJ", ReadJJ}, {"DRL", ReadDRL},
    {"DLP", ReadDLP}, {"MCI", ReadMCI}, {"ART", ReadART},
};

} // namespace

std::span<const TReadRow> C64Readers()
{
    static const std::vector<TReadRow> rows = [] {
        std::vector<TReadRow> r;
        for (const TMultiLayout& l : kMultiLayouts)
            r.push_back({l.Extensions, ReadMultiRow, &l, l.Sizes});
        for (const THiresLayout& l : kHiresLayouts)
            r.push_back({l.Extensions, ReadHiresRow, &l, l.Sizes});
        r.insert(r.end(), std::begin(kOtherReaders), std::end(kOtherReaders));
        for (const TReadRow& row : C64MonoReaders())
            r.push_back(row);
        return r;
    }();
    return rows;
}

const TFormatFamily& C64Family()
{
    static const TFormatFamily family{"c64", C64Readers(), C64Writers()};
    return family;
}

} // namespace pelk
