// GIMP brushes and patterns: a big-endian header of its own size, the
// pixels after it. Brushes come as version 1 (no tag) and version 2 (tag
// "GIMP" and spacing), grey masks or RGBA; patterns as version 1 with the
// tag "GPAT", one to four bytes per pixel. The name that ends the header
// may be anything.
#include <cstring>
#include <vector>

#include "core/picture_size.h"
#include "formats/paint_units.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"

namespace pelk {

namespace {

struct TGimpHeader {
    int64_t Size, Version, Width, Height, Bytes;
};

TGimpHeader ReadHeader(const TByteView& b)
{
    return {b.LongBE(0), b.LongBE(4), b.LongBE(8), b.LongBE(12), b.LongBE(16)};
}

bool TagAt(const TByteView& b, int64_t at, const char* tag)
{
    const std::span<const uint8_t> from = b.From(at);
    return from.size() >= 4 && std::memcmp(from.data(), tag, 4) == 0;
}

// Pixels of one to four bytes from the end of the header: grey, grey and
// alpha, RGB or RGBA.
int ReadPixels(const TByteView& b, const TGimpHeader& h, TQBitmap& image)
{
    if (h.Width < 1 || h.Height < 1 || h.Size > b.Size() ||
        !SetSizeForRaster(image, h.Width, h.Height, h.Width * h.Bytes, b.Size() - h.Size, false))
        return kUnreadable;
    int64_t at = h.Size;
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < image.Width; ++x, at += h.Bytes) {
            const uint8_t v0 = b[at], v1 = b[at + 1], v2 = b[at + 2];
            switch (h.Bytes) {
            case 1:
                out[x] = Grey(v0);
                break;
            case 2:
                out[x] = TColor(v1) << 24 | TColor(v0) * 0x010101u;
                break;
            case 3:
                out[x] = RGBAToColor(v0, v1, v2, 255);
                break;
            default:
                out[x] = RGBAToColor(v0, v1, v2, b[at + 3]);
                break;
            }
        }
    }
    return kReadOk;
}

void WriteHeader(TQFile& out, const TQBitmap& work, int size, int version, int bytes)
{
    out.WriteLongBE(size);
    out.WriteLongBE(version);
    out.WriteLongBE(work.Width);
    out.WriteLongBE(work.Height);
    out.WriteLongBE(bytes);
}

void WriteRGB(TQFile& out, const TQBitmap& work, bool alpha)
{
    std::vector<uint8_t> row;
    for (int y = 0; y < work.Height; ++y) {
        row.clear();
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = work.GetPixel(x, y);
            row.insert(row.end(), {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c))});
            if (alpha)
                row.push_back(uint8_t(AlphaOf(c)));
        }
        out.WriteBytes(row.data(), row.size());
    }
}

} // namespace

int ReadGBR(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const TGimpHeader h = ReadHeader(b);
    if (h.Version == 1 ? h.Size < 20 : h.Version != 2 || h.Size < 28 || !TagAt(b, 20, "GIMP"))
        return kUnreadable;
    if (h.Bytes != 1 && h.Bytes != 4)
        return kUnsupportedSubformat;
    return ReadPixels(b, h, image);
}

// Version 2, RGBA, the spacing GIMP gives new brushes (25 %), named "GIMP Brush".
void WriteGBR(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    WriteHeader(out, work, 39, 2, 4);
    out.WriteString("GIMP");
    out.WriteLongBE(25);
    out.WriteBytes("GIMP Brush", 11);
    WriteRGB(out, work, true);
}

int ReadPAT(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const TGimpHeader h = ReadHeader(b);
    if (h.Version != 1 || h.Size < 24 || !TagAt(b, 20, "GPAT"))
        return kUnreadable;
    if (h.Bytes < 1 || h.Bytes > 4)
        return kUnsupportedSubformat;
    return ReadPixels(b, h, image);
}

void WritePAT(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    WriteHeader(out, work, 32, 1, 3);
    out.WriteBytes("GPATPattern", 12);
    WriteRGB(out, work, false);
}

} // namespace pelk
