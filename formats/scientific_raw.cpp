// Headerless frames known by their size (YUV 4:2:2, raw grey, RGB and
// mono dumps, iPod thumbnails, camera thumbnails in 4:1:1), HSI raw files,
// and the two camera formats that carry a JPEG stream (J6I, ITHMB).
#include <cmath>
#include <cstring>

#include "core/picture_size.h"
#include "core/decode.h"
#include "formats/codec_jpeg.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/scientific_units.h"
#include "operations/resample.h"

namespace pelk {

namespace {

// An exact file size and the picture it stands for. In kYuvSizes the size is width x height x 2,
// as two pixels share four bytes: 320 x 200 gives 128000.
struct TFrameSize {
    int64_t FileSize;
    int Width, Height;
};

constexpr TFrameSize kYuvSizes[] = {
    {128000, 320, 200},   {153600, 320, 240},   {512000, 640, 400},   {614400, 640, 480},
    {691200, 720, 480},   {960000, 800, 600},   {1572864, 1024, 768}, {1843200, 1280, 720},
    {2457600, 1280, 960}, {2621440, 1280, 1024}, {3840000, 1600, 1200}, {4147200, 1920, 1080},
    {4608000, 1920, 1200},
};

} // namespace

// Pairs of pixels as U, Y0, V, Y1, running on across row ends.
int ReadYUV(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    int64_t width = 0, height = 0;
    for (const TFrameSize& s : kYuvSizes)
        if (s.FileSize == b.Size())
            width = s.Width, height = s.Height;
    // No listed size matched, so the picture is taken as a square of two bytes per pixel: 20000
    // bytes give sqrt(10001.1), a side of 100. The added 1.1 keeps the side at 1 or more even for
    // an empty file.
    if (!width)
        width = height = int64_t(std::floor(std::sqrt(double(b.Size()) / 2 + 1.1)));
    image.SetSizeUncleared(width, height);
    TColor* out = image.Data();
    for (int64_t i = 0; i < image.PixelCount(); ++i) {
        // Pixel 5 belongs to the group at byte 8 and takes its brightness from byte 11, its U from
        // 8 and its V from 10. Counting by i and not by column lets a group straddle two rows when
        // the width is odd.
        const int64_t at = i / 2 * 4;
        out[i] = YCbCrToColor(b[at + 1 + 2 * (i & 1)], b[at], b[at + 2]);
    }
    return kReadOk;
}

namespace {

enum class TDump { Grey, Rgb, Mono };

// The sizes are bare pixel data: one byte per pixel for Grey, three for Rgb, an eighth for Mono.
// Two shapes can need the same size, and only one can be listed: 921600 bytes are read as 640 x
// 480 in Rgb, though 1280 x 720 in Grey would need as many.
struct TDumpSize {
    int64_t FileSize;
    TDump Kind;
    int Width, Height;
};

// Tested in this order; the first size that matches decides.
constexpr TDumpSize kDumpSizes[] = {
    {64000, TDump::Grey, 320, 200},     {192000, TDump::Rgb, 320, 200},    {8000, TDump::Mono, 320, 200},
    {32000, TDump::Mono, 640, 400},     {76800, TDump::Grey, 320, 240},    {230400, TDump::Rgb, 320, 240},
    {9600, TDump::Mono, 320, 240},      {38400, TDump::Mono, 640, 480},    {115200, TDump::Mono, 1280, 720},
    {256000, TDump::Grey, 640, 400},    {768000, TDump::Rgb, 640, 400},    {307200, TDump::Grey, 640, 480},
    {921600, TDump::Rgb, 640, 480},     {153600, TDump::Mono, 1280, 960},  {345600, TDump::Grey, 720, 480},
    {1036800, TDump::Rgb, 720, 480},    {43200, TDump::Mono, 720, 480},    {480000, TDump::Grey, 800, 600},
    {1440000, TDump::Rgb, 800, 600},    {60000, TDump::Mono, 800, 600},    {240000, TDump::Mono, 1600, 1200},
    {786432, TDump::Grey, 1024, 768},   {2359296, TDump::Rgb, 1024, 768},  {98304, TDump::Mono, 1024, 768},
    {2764800, TDump::Rgb, 1280, 720},   {1228800, TDump::Grey, 1280, 960}, {3686400, TDump::Rgb, 1280, 960},
    {1310720, TDump::Grey, 1280, 1024}, {3932160, TDump::Rgb, 1280, 1024}, {163840, TDump::Mono, 1280, 1024},
    {1920000, TDump::Grey, 1600, 1200}, {5760000, TDump::Rgb, 1600, 1200}, {2073600, TDump::Grey, 1920, 1080},
    {6220800, TDump::Rgb, 1920, 1080},  {259200, TDump::Mono, 1920, 1080}, {2304000, TDump::Grey, 1920, 1200},
    {6912000, TDump::Rgb, 1920, 1200},  {288000, TDump::Mono, 1920, 1200},
};

// HSI raw: "mhwanh", version 4, width, height and palette size (big-endian),
// 32 bytes in all; then the palette and one index per pixel, or, with a
// palette size of 0, three bytes of red, green and blue per pixel.
int ReadHSI(const TByteView& b, TQBitmap& image)
{
    if (b.WordBE(6) != 4)
        return kUnreadable;
    const int64_t width = b.WordBE(8), height = b.WordBE(10), colours = b.WordBE(12);
    const int64_t data = 32 + 3 * colours;
    if (!SetSizeForRaster(image, width, height, width * (colours ? 1 : 3), b.Size() - data, false))
        return kUnreadable;
    // All 256 entries are filled, so any index byte finds a colour; those past the file's own
    // palette show black.
    TColor palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = i < colours ? RGBAToColor(b[32 + 3 * i], b[33 + 3 * i], b[34 + 3 * i], 255) : kBlack;
    TColor* out = image.Data();
    for (int64_t i = 0, at = data; i < image.PixelCount(); ++i)
        if (colours) {
            out[i] = palette[b[at++]];
        } else {
            out[i] = RGBAToColor(b[at], b[at + 1], b[at + 2], 255);
            at += 3;
        }
    return kReadOk;
}

} // namespace

// The signature is tested before the size, since an HSI file may happen to be as long as one of
// the dumps.
int ReadRAW(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const std::span<const uint8_t> head = b.From(0);
    if (head.size() >= 6 && std::memcmp(head.data(), "mhwanh", 6) == 0)
        return ReadHSI(b, image);
    TDumpSize dump{0, TDump::Grey, 0, 0};
    for (const TDumpSize& s : kDumpSizes)
        if (s.FileSize == b.Size()) {
            dump = s;
            break;
        }
    // Kind is still Grey here, from the initial value, so an unlisted size becomes a square of one
    // byte per pixel: 10000 bytes give 100 x 100.
    if (!dump.Width)
        dump.Width = dump.Height = int(std::floor(std::sqrt(double(b.Size()) + 1.1)));
    if (dump.Kind == TDump::Mono) {
        DecodeOneBitRows(b, 0, image, dump.Width, dump.Height, dump.Width / 8, kBlack, kWhite);
        return kReadOk;
    }
    image.SetSizeUncleared(dump.Width, dump.Height);
    TColor* out = image.Data();
    for (int64_t i = 0; i < image.PixelCount(); ++i)
        out[i] = dump.Kind == TDump::Grey ? Grey(b[i]) : RGBAToColor(b[3 * i], b[3 * i + 1], b[3 * i + 2], 255);
    return kReadOk;
}

// 48 rows of 16 groups Y0, Y1, Y2, Y3, Cb, Cr.
int Read411(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    image.SetSizeUncleared(64, 48);
    // The offset runs on across the rows: 16 groups of 6 bytes make 96 bytes a row and 4608 for
    // the picture.
    for (int y = 0, at = 0; y < 48; ++y)
        for (int group = 0; group < 16; ++group, at += 6)
            for (int k = 0; k < 4; ++k)
                image.SetPixelFast(4 * group + k, y, YCbCrToColor(b[at + k], b[at + 4], b[at + 5]));
    return kReadOk;
}

namespace {

enum class TThumb { Rgb565, Rgb555, Interlaced422, Planar420 };

// Offset is where the pixels start. FileSize exceeds offset plus pixels in each row of the table
// (49572 against 1 + 46464), so it can't be worked out from the dimensions.
struct TThumbSize {
    int64_t FileSize;
    int Width, Height;
    int64_t Offset;
    TThumb Layout;
};

constexpr TThumbSize kThumbSizes[] = {
    {49572, 176, 132, 1, TThumb::Rgb565},          {537088, 512, 512, 0, TThumb::Rgb565},
    {671600, 640, 480, 18798, TThumb::Rgb555},     {794040, 720, 480, 0, TThumb::Interlaced422},
    {871780, 720, 480, 0, TThumb::Interlaced422},  {1543380, 720, 480, 0, TThumb::Interlaced422},
    {842240, 480, 864, 0, TThumb::Rgb565},         {852992, 720, 480, 0, TThumb::Planar420},
    {1006592, 720, 480, 0, TThumb::Planar420},
};

// The two YCbCr layouts have 720 x 480 written into their arithmetic, so a table row of another
// size can't use them unchanged.
void DecodeThumb(const TByteView& b, const TThumbSize& s, TQBitmap& image)
{
    image.SetSizeUncleared(s.Width, s.Height);
    const int64_t at = s.Offset;
    for (int y = 0; y < s.Height; ++y) {
        TColor* out = image.Row(y);
        for (int x = 0; x < s.Width; ++x) {
            const int64_t i = int64_t(y) * s.Width + x;
            switch (s.Layout) {
            case TThumb::Rgb565: {
                const int v = b.WordLE(at + 2 * i);
                out[x] = Colour565(v);
                break;
            }
            case TThumb::Rgb555: {
                const int v = b.WordLE(at + 2 * i);
                // Five bits move to the top of the byte and the low three stay zero, so full
                // intensity is 31 << 3 = 248; bit 15 is ignored.
                out[x] = RGBAToColor((v >> 10 & 31) << 3, (v >> 5 & 31) << 3, (v & 31) << 3, 255);
                break;
            }
            // Row 3 is the second row of the second field, (240 + 1) x 1440 = 347040 bytes from
            // the start.
            case TThumb::Interlaced422: {
                // Field y mod 2 holds rows y, y + 2, ...; 1440 bytes a row.
                const int64_t row = at + (int64_t(y % 2) * 240 + y / 2) * 1440 + int64_t(x / 2) * 4;
                out[x] = YCbCrToColor(b[row + 1 + 2 * (x & 1)], b[row], b[row + 2]);
                break;
            }
            case TThumb::Planar420: {
                // One chroma pair serves a block of 2 x 2 pixels: x = 3, y = 5 gives 2 x 360 + 1 =
                // 721, counted from 345600 for the first chroma plane and from 432000 for the
                // second.
                const int64_t chroma = int64_t(y / 2) * 360 + x / 2;
                out[x] = YCbCrToColor(b[at + i], b[at + 720 * 480 + chroma], b[at + 720 * 480 + 360 * 240 + chroma]);
                break;
            }
            }
        }
    }
}

int DecodeJpegAt(const TByteView& b, int64_t at, TQBitmap& image)
{
    // Decoding into a local picture leaves image as it was when the stream can't be decoded.
    TQBitmap decoded;
    if (!DecodeJPEG(b.From(at), decoded))
        return kUnsupportedFormat;
    image = std::move(decoded);
    return kReadOk;
}

} // namespace

// Known sizes win over the search, so pixel bytes that happen to spell JFIF can't turn a raw
// thumbnail into a JPEG.
int ReadITHMB(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    for (const TThumbSize& s : kThumbSizes)
        if (s.FileSize == b.Size()) {
            DecodeThumb(b, s, image);
            return kReadOk;
        }
    const std::span<const uint8_t> all = b.From(0);
    const std::string_view text(reinterpret_cast<const char*>(all.data()), all.size());
    const size_t jfif = text.find("JFIF");
    // The mark follows a two-byte start marker, a two-byte APP0 marker and a two-byte length, so a
    // mark at 518 means a stream at 512. One found before offset 6 would give a negative start.
    if (jfif == std::string_view::npos || jfif < 6)
        return kUnreadable;
    return DecodeJpegAt(b, int64_t(jfif) - 6, image);
}

// A JPEG stream at offset 172, shown on a 768 x 576 canvas with a white
// band of four columns at either side.
int ReadJ6I(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    static const uint8_t kSignature[8] = {0x80, 0x3E, 'D', 'S', 'C', 'I', 'M', 0};
    const TByteView b(file);
    const std::span<const uint8_t> head = b.From(0);
    if (head.size() < 8 || std::memcmp(head.data(), kSignature, 8) != 0)
        return kUnreadable;
    TQBitmap decoded;
    if (const int code = DecodeJpegAt(b, 172, decoded); code != kReadOk)
        return code;
    Resample(decoded, image, 768, 576, TResampleKernel::Lanczos);
    // Painted after the scaling, so the bands cover the picture's outer columns and 760 of the 768
    // stay visible.
    for (int y = 0; y < 576; ++y)
        for (int x : {0, 1, 2, 3, 764, 765, 766, 767})
            image.SetPixelFast(x, y, kWhite);
    return kReadOk;
}

} // namespace pelk
