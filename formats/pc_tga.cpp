// Truevision TGA under all its names: colour-mapped pictures with 15-, 16-,
// 24- and 32-bit maps (numbered from the map's first index), true colour in
// 15, 16, 24 and 32 bits, grey in 1 and 8 bits and grey with alpha, raw or
// run-length, from any of the four corners. Also the Vista layout that the
// VST writer produces: it reads as a TGA of type 0 (no picture), which the
// TGA reader refuses so that the Vista reader gets it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "formats/pc.h"
#include "formats/pc_readers.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

constexpr TColor kOpaqueBlack = 0xFF000000u;

struct TTgaHeader {
    int IdLength, MapType, ImageType, MapFirst, MapLength, MapEntryBits, Width, Height, Depth, Descriptor;

    bool Mapped() const { return ImageType == 1 || ImageType == 9; }
    bool Grey() const { return ImageType == 3 || ImageType == 11; }
    bool RunLength() const { return ImageType >= 9; }
    // The map's bytes follow the image ID whenever the file says it has a
    // map; a colour-mapped picture always reads one.
    int64_t MapBytes() const
    {
        return MapType == 1 || Mapped() ? int64_t(MapLength) * ((MapEntryBits + 7) / 8) : 0;
    }
};

TTgaHeader ReadHeader(TQFile& f)
{
    TTgaHeader h{};
    h.IdLength = f.ReadByte();
    h.MapType = f.ReadByte();
    h.ImageType = f.ReadByte();
    h.MapFirst = f.ReadWord();
    h.MapLength = f.ReadWord();
    h.MapEntryBits = f.ReadByte();
    f.Skip(4); // origin
    h.Width = f.ReadWord();
    h.Height = f.ReadWord();
    h.Depth = f.ReadByte();
    h.Descriptor = f.ReadByte();
    return h;
}

// How one stored pixel becomes a colour.
enum class TTgaPixel { Bits1, Index8, Rgb555, Bgr24, Bgra32, GreyAlpha16 };

struct TTgaFormat {
    TTgaPixel Pixel;
    int Bytes;              // per pixel in the run-length packets
    bool Alpha;             // pixels carry their own alpha
    TColor Palette[256];    // Bits1 and Index8
};

TColor Colour555(uint32_t v, bool alpha)
{
    const TColor a = !alpha || (v & 0x8000) ? 0xFF000000u : 0;
    return a | WidenBits(v >> 10 & 31, 5) << 16 | WidenBits(v >> 5 & 31, 5) << 8 | WidenBits(v & 31, 5);
}

// The colour map of a colour-mapped picture. Index i is entry i - first;
// indices outside the map are black. A map whose alpha is 0 throughout is
// read as opaque: its writer did not mean an invisible picture.
bool ReadMap(TQFile& f, const TTgaHeader& h, TColor (&palette)[256])
{
    const int bits = h.MapEntryBits;
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    std::fill(std::begin(palette), std::end(palette), kOpaqueBlack);
    TColor alphaSeen = 0;
    for (int i = 0; i < h.MapLength; ++i) {
        TColor c;
        if (bits <= 16) {
            c = Colour555(f.ReadWord(), false);
        } else {
            const uint32_t b = f.ReadByte(), g = f.ReadByte(), r = f.ReadByte();
            const uint32_t a = bits == 32 ? f.ReadByte() : 255;
            c = a << 24 | r << 16 | g << 8 | b;
        }
        const int index = h.MapFirst + i;
        if (index < 256) {
            palette[index] = c;
            alphaSeen |= c;
        }
    }
    if (!(alphaSeen >> 24))
        for (TColor& c : palette)
            c |= kOpaqueBlack;
    return true;
}

// The stored pixel's kind from image type and depth; false for a pairing
// no writer makes.
bool PixelFormat(const TTgaHeader& h, TTgaFormat& f)
{
    const int alphaBits = h.Descriptor & 15;
    f.Alpha = false;
    if (h.Mapped() || h.Grey()) {
        if (h.Depth == 1 || h.Depth == 8) {
            f.Pixel = h.Depth == 1 ? TTgaPixel::Bits1 : TTgaPixel::Index8;
            f.Bytes = 1;
            return true;
        }
        if (h.Grey() && h.Depth == 16) { // grey and alpha bytes
            f.Pixel = TTgaPixel::GreyAlpha16;
            f.Bytes = 2;
            f.Alpha = true;
            return true;
        }
        return false;
    }
    switch (h.Depth) {
    case 15:
    case 16:
        f.Pixel = TTgaPixel::Rgb555;
        f.Bytes = 2;
        // The top bit is alpha only where the descriptor counts an alpha bit.
        f.Alpha = h.Depth == 16 && alphaBits > 0;
        return true;
    case 24:
        f.Pixel = TTgaPixel::Bgr24;
        f.Bytes = 3;
        return true;
    case 32:
        f.Pixel = TTgaPixel::Bgra32;
        f.Bytes = 4;
        f.Alpha = true;
        return true;
    default:
        return false;
    }
}

// Bytes of one stored row.
int64_t RowBytes(const TTgaFormat& f, int width)
{
    return f.Pixel == TTgaPixel::Bits1 ? (int64_t(width) + 7) / 8 : int64_t(width) * f.Bytes;
}

// One stored row to colours; alphaSeen collects the alpha bits.
void ConvertRow(const TTgaFormat& f, const uint8_t* p, TColor* out, int width, TColor& alphaSeen)
{
    switch (f.Pixel) {
    case TTgaPixel::Bits1:
        for (int x = 0; x < width; ++x)
            out[x] = f.Palette[p[x >> 3] >> (7 - (x & 7)) & 1];
        break;
    case TTgaPixel::Index8:
        for (int x = 0; x < width; ++x)
            out[x] = f.Palette[p[x]];
        break;
    case TTgaPixel::Rgb555: {
        TColor seen = 0;
        for (int x = 0; x < width; ++x, p += 2) {
            out[x] = Colour555(uint32_t(p[0] | p[1] << 8), f.Alpha);
            seen |= out[x];
        }
        alphaSeen |= seen;
        break;
    }
    case TTgaPixel::Bgr24:
        BgrToColors(p, out, width);
        break;
    case TTgaPixel::Bgra32: {
        // B, G, R, A is the memory layout of a colour.
        std::memcpy(out, p, size_t(width) * 4);
        TColor seen = 0;
        for (int x = 0; x < width; ++x)
            seen |= out[x];
        alphaSeen |= seen;
        break;
    }
    case TTgaPixel::GreyAlpha16: {
        TColor seen = 0;
        for (int x = 0; x < width; ++x, p += 2) {
            out[x] = TColor(p[1]) << 24 | uint32_t(p[0]) * 0x010101u;
            seen |= out[x];
        }
        alphaSeen |= seen;
        break;
    }
    }
}

// The run-length packets, row by row: a packet may go on into the next row,
// and past the end of the data the rows are 0.
class TTgaPackets {
public:
    TTgaPackets(const uint8_t* p, const uint8_t* end, int pixelBytes) : p_(p), end_(end), size_(pixelBytes) {}

    // n is a whole number of pixels.
    void Next(uint8_t* out, int64_t n)
    {
        while (n > 0) {
            if (left_ == 0 && !Start()) {
                std::memset(out, 0, size_t(n));
                return;
            }
            const int64_t k = std::min<int64_t>(left_, n / size_);
            const int64_t bytes = k * size_;
            if (run_) {
                for (int64_t i = 0; i < k; ++i)
                    std::memcpy(out + i * size_, pixel_, size_t(size_));
            } else {
                const int64_t have = std::min<int64_t>(bytes, end_ - p_);
                std::memcpy(out, p_, size_t(have));
                std::memset(out + have, 0, size_t(bytes - have));
                p_ += have;
            }
            left_ -= int(k);
            out += bytes;
            n -= bytes;
        }
    }

private:
    bool Start()
    {
        if (p_ >= end_)
            return false;
        const uint8_t c = *p_++;
        left_ = (c & 0x7F) + 1;
        run_ = c & 0x80;
        if (run_)
            for (int i = 0; i < size_ && i < 4; ++i)
                pixel_[i] = p_ < end_ ? *p_++ : 0;
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    int size_;
    int left_ = 0;
    bool run_ = false;
    uint8_t pixel_[4] = {};
};

// Where the picture's data ends: before the footer of a file that has one,
// and before its extension or developer area when those follow the data.
int64_t DataEnd(TQFile& file, int64_t start, int64_t dataStart)
{
    const int64_t size = file.Size();
    if (size - start < 18 + 26)
        return size;
    file.Seek(size - 18);
    if (file.ReadString(16) != "TRUEVISION-XFILE")
        return size;
    int64_t end = size - 26;
    file.Seek(size - 26);
    for (int i = 0; i < 2; ++i) {
        const int64_t area = start + uint32_t(file.ReadLong());
        if (area > start && area >= dataStart && area < end)
            end = area;
    }
    return end;
}

} // namespace

int ReadTarga(TQFile& file, TQBitmap& image)
{
    const int64_t start = file.Position();
    TTgaHeader h = ReadHeader(file);
    const int type = h.ImageType;
    // Type 0 holds no picture; a Vista file looks like one.
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return kUnreadable;
    if (h.Width == 0 || h.Height == 0)
        return kUnreadable;
    TTgaFormat f;
    if (!PixelFormat(h, f))
        return kUnsupportedSubformat;
    file.Seek(start + 18 + h.IdLength);
    if (h.Mapped()) {
        if (!ReadMap(file, h, f.Palette))
            return kUnsupportedSubformat;
    } else {
        file.Skip(h.MapBytes());
        if (h.Depth == 1) {
            f.Palette[0] = kOpaqueBlack;
            f.Palette[1] = 0xFFFFFFFFu;
        } else {
            for (uint32_t i = 0; i < 256; ++i)
                f.Palette[i] = kOpaqueBlack | i * 0x010101u;
        }
    }
    const int64_t dataStart = file.Position();
    const int64_t dataEnd = DataEnd(file, start, dataStart);
    const int64_t present = dataEnd - dataStart;
    const int64_t rowBytes = RowBytes(f, h.Width);
    // A run-length packet of 1 + n bytes stands for at most 128 pixels.
    if (!Encodable(rowBytes * h.Height, present, h.RunLength() ? 128 : kRasterShortfall))
        return kUnreadable;
    image.SetSizeUncleared(h.Width, h.Height);

    const uint8_t* data = file.Data() + dataStart;
    const bool topFirst = h.Descriptor & 0x20, rightToLeft = h.Descriptor & 0x10;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    TTgaPackets packets(data, data + present, f.Bytes);
    TColor alphaSeen = 0;
    for (int n = 0; n < h.Height; ++n) {
        const uint8_t* p = row.data();
        if (h.RunLength()) {
            packets.Next(row.data(), rowBytes);
        } else if ((n + 1) * rowBytes <= present) {
            p = data + n * rowBytes; // whole rows straight from the file
        } else {
            const int64_t at = std::min(n * rowBytes, present);
            const int64_t have = std::min(rowBytes, present - at);
            std::memcpy(row.data(), data + at, size_t(have));
            std::memset(row.data() + have, 0, row.size() - size_t(have));
        }
        TColor* out = image.Row(topFirst ? n : h.Height - 1 - n);
        ConvertRow(f, p, out, h.Width, alphaSeen);
        if (rightToLeft)
            std::reverse(out, out + h.Width);
    }
    // Alpha 0 throughout is a writer that left the alpha bytes empty.
    if (f.Alpha && !(alphaSeen >> 24)) {
        TColor* p = image.Data();
        for (int64_t i = 0, n = image.PixelCount(); i < n; ++i)
            p[i] |= kOpaqueBlack;
    }
    return kReadOk;
}

int ReadTGA(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image) { return ReadTarga(file, image); }

namespace {

// The Vista layout: 12 zero bytes, width, height, 24, three zero bytes,
// "IGCH", 12 zero bytes, then rows from the lowest up in R, G, B.
constexpr int kVistaHeader = 36;

} // namespace

int ReadVista(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    file.Seek(20);
    if (file.ReadString(4) != "IGCH")
        return kUnreadable;
    file.Seek(12);
    const int width = file.ReadWord(), height = file.ReadWord();
    if (width == 0 || height == 0)
        return kUnreadable;
    const int64_t rowBytes = int64_t(width) * 3, present = file.Size() - kVistaHeader;
    if (!SetSizeForRaster(image, width, height, rowBytes, present, false))
        return kUnreadable;
    ByteArr row;
    file.Seek(kVistaHeader);
    for (int y = height - 1; y >= 0; --y) {
        file.ReadBytes(rowBytes, row);
        RgbToColors(row.data(), image.Row(y), width);
    }
    return kReadOk;
}

void WriteVST(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    uint8_t header[kVistaHeader] = {};
    header[12] = uint8_t(work.Width), header[13] = uint8_t(work.Width >> 8);
    header[14] = uint8_t(work.Height), header[15] = uint8_t(work.Height >> 8);
    header[16] = 24;
    std::memcpy(header + 20, "IGCH", 4);
    out.WriteBytes(header, sizeof header);
    std::vector<uint8_t> row(size_t(work.Width) * 3);
    for (int y = work.Height - 1; y >= 0; --y) {
        ColorsToRgb(work.Row(y), row.data(), work.Width);
        out.WriteBytes(row.data(), row.size());
    }
}

} // namespace pelk
