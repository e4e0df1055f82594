/*
 * Moves PNG pictures between bitmaps and files through libpng, with the span and vector overloads
 * wrapping their bytes in a TQFile and handing on to the file versions. Errors inside libpng, in
 * the callbacks and in the size checks leave by a long jump to the setjmp of the running decoder
 * or encoder, which frees the libpng structs and returns false. Decoding takes one of two routes,
 * a plain one for 8-bit RGB and one through libpng's transforms for the rest.
 */
#include "formats/codec_png.h"

#include <cstring>
#include <vector>

#include <png.h>

#include "core/picture_size.h"
#include "core/decode.h"

namespace pelk {

namespace {

void ReadFromFile(png_structp png, png_bytep out, png_size_t count)
{
    auto* file = static_cast<TQFile*>(png_get_io_ptr(png));
    const uint8_t* p = file->Peek(int64_t(count));
    if (!p)
        png_error(png, "truncated");
    std::memcpy(out, p, count);
    file->Skip(int64_t(count));
    // The decoder reads forward only, so what has been copied out is not needed again.
    file->DropBefore(file->Position());
}

void WriteToFile(png_structp png, png_bytep in, png_size_t count)
{
    try { // no exception may cross the codec
        static_cast<TQFile*>(png_get_io_ptr(png))->WriteBytes(in, count);
    } catch (...) {
        png_error(png, "write failed");
    }
}

// Given in place of null, for which libpng would install its own flush that takes the io pointer
// for a FILE.
void Flush(png_structp) {}
// Must not return: libpng relies on its error handler leaving by a jump.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

} // namespace

bool DecodePNG(std::span<const uint8_t> bytes, TQBitmap& image)
{
    TQFile file(bytes);
    return DecodePNG(file, image);
}

bool DecodePNG(TQFile& file, TQBitmap& image)
{
    // Peek leaves the position alone, so libpng still finds the signature when it starts reading.
    const uint8_t* signature = file.Peek(8);
    if (!signature || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    // Taken before libpng moves the position, so the size check below weighs the pixels against
    // the whole PNG.
    const int64_t bytes = file.Remaining();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row; // made before the jump point, so that a jump leaves it whole
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &file, ReadFromFile);
    // Lifts libpng's default limit on each side; the pixel count check below decides instead,
    // before any picture memory is taken.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (int64_t(width) * height > MaxPixels() || !PackedFits(width, height, kCodecPixelsPerByte, bytes))
        png_longjmp(png, 1);
    // The most common kind, 8-bit RGB, comes as the file has it and goes into
    // the picture by the shared row conversion; libpng's transforms go a
    // byte at a time.
    const bool rgb = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8 &&
                     !png_get_valid(png, info, PNG_INFO_tRNS) &&
                     png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    // Transparency needs an alpha channel and interlacing needs passes merged, so both go the
    // other way.
    if (rgb) {
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t(width) * 3 || !TrySetSize(image, width, height))
            png_longjmp(png, 1);
        row.resize(size_t(width) * 3);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            RgbToColors(row.data(), image.Row(int(y)), width);
        }
        // Reads on to the end chunk, so a file cut off after its pixels still fails.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Together these turn each pixel into the bytes blue, green, red, alpha: a 16-bit grey of
    // 0x8080 becomes 80 80 80 FF. The filler goes only to pictures that have no alpha by then.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Seven for an interlaced file, otherwise one; must be asked before the update below, which
    // settles the row layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are read straight into the bitmap, so a longer row would write past its end.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_longjmp(png, 1);
    if (!TrySetSize(image, width, height))
        png_longjmp(png, 1);
    // Passes of an interlaced file merge into the rows already read.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(image.Row(int(y))), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool ReadPNGSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height)
{
    // The signature, then IHDR always first: length, type, width, height.
    if (bytes.size() < 24 || png_sig_cmp(bytes.data(), 0, 8) != 0 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    // Big-endian, as PNG stores numbers: 00 00 01 2C gives 300.
    const auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    width = be32(16);
    height = be32(20);
    return true;
}

bool EncodePNG(const TQBitmap& image, int compressionLevel, std::vector<uint8_t>& out)
{
    TQFile file(":memory", "w");
    const bool ok = EncodePNG(image, compressionLevel, file);
    // On failure the range is empty, so out holds no partial file.
    out.assign(file.Data(), file.Data() + (ok ? file.Size() : 0));
    return ok;
}

bool EncodePNG(const TQBitmap& image, int compressionLevel, TQFile& out)
{
    if (image.Width < 1 || image.Height < 1)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteToFile, Flush);
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, png_uint_32(image.Width), png_uint_32(image.Height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The bitmap holds blue first and PNG stores red first, so 10 20 30 FF in memory is written as
    // 30 20 10 FF.
    png_set_bgr(png);
    for (int y = 0; y < image.Height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.Row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace pelk
