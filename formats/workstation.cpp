// The workstation family's rows, and its small fixed layouts: AVS X (alpha,
// red, green, blue a pixel), the MTV and QRT ray-tracer outputs, XIM and
// the PIX variants (PIXT, the plain 256-colour layout and Alias PIX). AVS
// alpha is opacity, as the AVS tools write it; MTV pixels follow the
// header's line at once. Files of the earlier writers, whose AVS alpha was
// 0 throughout and whose MTV header had one byte more, still read.
#include "formats/workstation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/workstation_readers.h"

namespace pelk {

namespace {

int ReadAVS(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    std::vector<uint8_t> scratch;
    const uint8_t* h = BytesAt(file, 0, 8, scratch);
    const int64_t width = NumberAt(h, 4, true), height = NumberAt(h + 4, 4, true);
    if (__int128(width) * height * 4 + 8 != file.Size())
        return kUnreadable;
    image.SetSizeUncleared(width, height);
    const uint8_t* p = file.Data() + 8;
    const int64_t total = image.PixelCount();
    bool anyAlpha = false;
    for (int64_t i = 0; i < total && !anyAlpha; ++i)
        anyAlpha = p[4 * i] != 0;
    TColor* out = image.Data();
    for (int64_t i = 0; i < total; ++i, p += 4)
        out[i] = (anyAlpha ? TColor(p[0]) << 24 : 0xFF000000u) | TColor(p[1]) << 16 | TColor(p[2]) << 8 | p[3];
    return kReadOk;
}

void WriteAVS(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteLongBE(work.Width);
    out.WriteLongBE(work.Height);
    std::vector<uint8_t> row(size_t(work.Width) * 4);
    for (int y = 0; y < work.Height; ++y) {
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = in[x];
            uint8_t* q = row.data() + 4 * x;
            q[0] = uint8_t(c >> 24), q[1] = uint8_t(c >> 16), q[2] = uint8_t(c >> 8), q[3] = uint8_t(c);
        }
        out.WriteBytes(row.data(), row.size());
    }
}

// Opaque colours from rows of red, green and blue bytes at offset at.
void ReadRgbRows(const TQFile& file, int64_t at, TQBitmap& image)
{
    std::vector<uint8_t> scratch;
    const int64_t stride = int64_t(image.Width) * 3;
    for (int y = 0; y < image.Height; ++y)
        RgbToColors(BytesAt(file, at + y * stride, stride, scratch), image.Row(y), image.Width);
}

int ReadMTV(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(0);
    const int64_t width = StrToIntDef0(file.ReadUntil(" "));
    const int64_t height = StrToIntDef0(file.ReadLine());
    if (width <= 0 || height <= 0)
        return kUnreadable;
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    int64_t at = file.Position();
    // The earlier writer put one byte between the header and the pixels.
    if (file.Size() == at + 1 + 3 * width * height)
        ++at;
    if (!SetSizeForRaster(image, width, height, 3 * width, file.Size() - at, false))
        return kUnreadable;
    ReadRgbRows(file, at, image);
    return kReadOk;
}

void WriteRgbRows(const TQBitmap& work, TQFile& out)
{
    std::vector<uint8_t> row(size_t(work.Width) * 3);
    for (int y = 0; y < work.Height; ++y) {
        ColorsToRgb(work.Row(y), row.data(), work.Width);
        out.WriteBytes(row.data(), row.size());
    }
}

void WriteMTV(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteString(std::to_string(work.Width) + " " + std::to_string(work.Height) + "\n");
    WriteRgbRows(work, out);
}

// QRT: width and height, then rows of their number and the red, green and
// blue planes of the row.
int ReadQRT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t width = bytes.WordLE(0), height = bytes.WordLE(2);
    const int64_t stride = 3 * width + 2;
    if (bytes.Size() != height * stride + 4)
        return kUnreadable;
    image.SetSizeUncleared(width, height);
    for (int y = 0; y < image.Height; ++y) {
        const uint8_t* p = file.Data() + 4 + y * stride + 2;
        TColor* out = image.Row(y);
        for (int64_t x = 0; x < width; ++x)
            out[x] = RGBAToColor(p[x], p[width + x], p[2 * width + x], 255);
    }
    return kReadOk;
}

void WriteDIS(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteWord(work.Width & 0xFFFF);
    out.WriteWord(work.Height & 0xFFFF);
    const size_t w = size_t(work.Width);
    std::vector<uint8_t> planes(3 * w);
    for (int y = 0; y < work.Height; ++y) {
        out.WriteWord(y & 0xFFFF);
        const TColor* in = work.Row(y);
        for (size_t x = 0; x < w; ++x) {
            planes[x] = uint8_t(in[x] >> 16);
            planes[w + x] = uint8_t(in[x] >> 8);
            planes[2 * w + x] = uint8_t(in[x]);
        }
        out.WriteBytes(planes.data(), planes.size());
    }
}

// XIM: decimal text fields, NUL-padded; one channel indexes the palette,
// three or four are whole planes of red, green, blue and alpha.
int ReadXIM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    constexpr int64_t kHeaderSize = 1024, kPaletteAt = 256;
    file.Seek(0);
    auto field = [&](int64_t length) {
        const std::string s = file.ReadString(length);
        return StrToIntDef0(TrimChars(s.substr(0, s.find('\0')), ""));
    };
    const int64_t version = field(8), headerSize = field(8), width = field(8), height = field(8);
    field(8); // the number of colours: the palette always has 256 entries
    const int64_t channels = field(3);
    if (version != 3 || headerSize != kHeaderSize || width < 0 || height < 0)
        return kUnreadable;
    if (channels != 1 && channels != 3 && channels != 4)
        return kUnsupportedSubformat;
    if (!SetSizeForRaster(image, width, height, width * channels, file.Size() - kHeaderSize, false))
        return kUnreadable;
    std::vector<uint8_t> scratch, planeScratch;
    const int64_t total = image.PixelCount();
    const uint8_t* p = BytesAt(file, kHeaderSize, total * channels, planeScratch);
    TColor* out = image.Data();
    if (channels == 1) {
        const uint8_t* m = BytesAt(file, kPaletteAt, 768, scratch);
        std::array<TColor, 256> palette;
        for (int i = 0; i < 256; ++i)
            palette[size_t(i)] = RGBAToColor(m[3 * i], m[3 * i + 1], m[3 * i + 2], 255);
        for (int64_t i = 0; i < total; ++i)
            out[i] = palette[p[i]];
        return kReadOk;
    }
    for (int64_t i = 0; i < total; ++i)
        out[i] = RGBAToColor(p[i], p[total + i], p[2 * total + i], channels == 4 ? p[3 * total + i] : 255);
    return kReadOk;
}

// The plain PIX layout's colours: 64 greys, then ramps of 32 from black
// through blue, green, cyan, red, magenta and yellow to near white.
const std::array<TColor, 256>& PixPalette()
{
    static const std::array<TColor, 256> palette = [] {
        std::array<TColor, 256> p{};
        for (int i = 0; i < 64; ++i)
            p[size_t(i)] = Grey(i * 255 / 63);
        for (int ramp = 0; ramp < 6; ++ramp) {
            const int hue = ramp + 1; // bit 2 red, bit 1 green, bit 0 blue
            for (int j = 0; j < 32; ++j) {
                int c[3];
                for (int k = 0; k < 3; ++k) {
                    const bool on = hue >> (2 - k) & 1;
                    c[k] = j < 16 ? (on ? (j + 1) * 255 / 16 : 0) : (on ? 255 : (j - 15) * 255 / 17);
                }
                p[size_t(64 + ramp * 32 + j)] = RGBAToColor(c[0], c[1], c[2], 255);
            }
        }
        return p;
    }();
    return palette;
}

std::array<TColor, 256> PaletteAt(const TByteView& bytes, int64_t at, int entries)
{
    std::array<TColor, 256> p;
    p.fill(0xFF000000u);
    for (int i = 0; i < entries; ++i)
        p[size_t(i)] = RGBAToColor(bytes[at + 3 * i], bytes[at + 3 * i + 1], bytes[at + 3 * i + 2], 255);
    return p;
}

int ReadPIXT(const TByteView& bytes, TQBitmap& image)
{
    const int version = bytes[5], depth = bytes[7];
    const int64_t width = bytes.WordBE(8), height = bytes.WordBE(10);
    int64_t at = 12 + (version == 1 ? 2 : version == 2 ? 4 : 0);
    // Rows hold whole bytes, and whole groups of 16 pixels for the planes.
    int64_t rowBytes;
    int colours = 0;
    switch (depth) {
    case 1:
        rowBytes = (width + 7) / 8;
        break;
    case 2:
    case 4:
        colours = 1 << depth;
        rowBytes = (width + 15) / 16 * 2 * depth;
        break;
    case 8:
        colours = 256;
        rowBytes = width;
        break;
    case 16:
        rowBytes = 2 * width;
        break;
    case 24:
        rowBytes = 3 * width;
        break;
    default:
        return kUnsupportedSubformat;
    }
    const std::array<TColor, 256> palette = PaletteAt(bytes, at, colours);
    at += 3 * colours;
    if (!SetSizeForRaster(image, width, height, rowBytes, bytes.Size() - at, false))
        return kUnreadable;
    std::vector<uint8_t> planeValues(depth == 2 || depth == 4 ? size_t(width) : 0);
    for (int y = 0; y < image.Height; ++y) {
        const int64_t row = at + y * rowBytes;
        TColor* out = image.Row(y);
        if (!planeValues.empty())
            InterleavedRow(bytes, row, depth, int(width), planeValues.data());
        for (int64_t x = 0; x < width; ++x) {
            switch (depth) {
            case 1:
                out[x] = Pixel1(bytes[row + x / 8], int(x % 8)) ? kBlack : kWhite;
                break;
            case 2:
            case 4:
                out[x] = palette[planeValues[size_t(x)]];
                break;
            case 8:
                out[x] = palette[bytes[row + x]];
                break;
            case 16: {
                const int v = bytes.WordBE(row + 2 * x);
                out[x] = Colour565(v);
                break;
            }
            default:
                out[x] = RGBAToColor(bytes[row + 3 * x], bytes[row + 3 * x + 1], bytes[row + 3 * x + 2], 255);
                break;
            }
        }
    }
    return kReadOk;
}

// Alias PIX: width, height, two offsets and 8 or 24 bits (big-endian
// words), then runs of a count and one grey byte or blue, green and red,
// which never cross a row. A file of other bytes seldom decodes to exactly
// its picture, and is refused.
int ReadAliasPIX(const TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    const int64_t width = bytes.WordBE(0), height = bytes.WordBE(2), bits = bytes.WordBE(8);
    if (width == 0 || height == 0 || (bits != 8 && bits != 24))
        return kUnreadable;
    const int64_t pixelBytes = bits / 8;
    if (!SetSizeForPacked(image, width, height, 255 / (pixelBytes + 1), bytes.Size() - 10, false))
        return kUnreadable;
    const uint8_t* p = file.Data() + 10;
    const uint8_t* const end = file.Data() + file.Size();
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int64_t x = 0; x < width;) {
            if (end - p < 1 + pixelBytes || p[0] == 0 || p[0] > width - x)
                return kUnreadable;
            const TColor c = bits == 8 ? Grey(p[1]) : RGBAToColor(p[3], p[2], p[1], 255);
            std::fill(out + x, out + x + p[0], c);
            x += p[0];
            p += 1 + pixelBytes;
        }
    }
    return kReadOk;
}

int ReadPIX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView bytes(file);
    if (bytes[0] == 'P' && bytes[1] == 'I' && bytes[2] == 'X' && bytes[3] == 'T')
        return ReadPIXT(bytes, image);
    auto longBE = [&](int64_t at) { return uint32_t(bytes.WordBE(at)) << 16 | uint32_t(bytes.WordBE(at + 2)); };
    if (longBE(0) != 18 || longBE(4) != 8)
        return ReadAliasPIX(file, image);
    constexpr int64_t kPixelsAt = 58;
    const int64_t width = bytes.WordLE(26), height = bytes.WordLE(28);
    if (!SetSizeForRaster(image, width, height, width, bytes.Size() - kPixelsAt, false))
        return kUnreadable;
    const std::array<TColor, 256>& palette = PixPalette();
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int64_t x = 0; x < width; ++x)
            out[x] = palette[bytes[kPixelsAt + y * width + x]];
    }
    return kReadOk;
}

// The read table: extensions and their reader, in the order of the table
// of extensions.
constexpr TReadRow kReaders[] = {
    {"RAS SUN RAST RS SR IM1 IM8 IM24 IM32", ReadSunRaster},
    {"SGI RGB RGBA BW IRIS INT INTA", ReadSGI},
    {"XWD", ReadXWD},
    {"VIFF VIF XV", ReadVIFF},
    {"X AVS", ReadAVS},
    {"MTV", ReadMTV},
    {"QRT DIS", ReadQRT},
    {"PIX", ReadPIX},
    {"XIM", ReadXIM},
    {"XBM", ReadXBM},
};

constexpr TWriteRow kWriters[] = {
    {"XBM", "XBM - X-Bitmap", {}, TReduction::BlackWhite, WriteXBM},
    {"AVS", "AVS - Stardent AVS X", {}, TReduction::None, WriteAVS},
    {"MTV", "MTV - MTB Ray-Tracer", {}, TReduction::None, WriteMTV},
    {"DIS", "DIS - DKB Ray-Tracer", {}, TReduction::None, WriteDIS},
};

} // namespace

const TFormatFamily& WorkstationFamily()
{
    static const TFormatFamily family{"workstation", kReaders, kWriters};
    return family;
}

} // namespace pelk
