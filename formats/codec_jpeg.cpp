#include "formats/codec_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "core/decode.h"
#include "core/picture_size.h"

namespace pelk {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Warnings are dropped, but for a stream that ends early (at the end of the
// file or at a marker): the codec fills in the rest, which is shown for a
// small picture and refused for a large one, where it would cost the whole
// picture for data that is not there.
void OnMessage(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level >= 0 || (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER) || !info->is_decompressor)
        return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (int64_t(d->image_width) * d->image_height > kFreePixels)
        OnError(info);
}

// A hostile progressive file can hold thousands of tiny scans, each costing
// a pass over the coefficients; real files have at most a few dozen.
void OnProgress(j_common_ptr info)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && d->input_scan_number > 500)
        OnError(info);
}

// Errors jump back to the caller's setjmp.
void Quiet(jpeg_common_struct& info, ErrorManager& err)
{
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
}

// Called after the caller's setjmp, so that its errors land there.
void ReadHeader(jpeg_decompress_struct& info, std::span<const uint8_t> bytes, jpeg_progress_mgr* progress)
{
    jpeg_create_decompress(&info);
    info.progress = progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
}

// The encoder's bytes go to a file in pieces of a buffer's size.
struct Destination {
    jpeg_destination_mgr pub;
    TQFile* out;
    JOCTET buffer[65536];
};

void StartPiece(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}

boolean WritePiece(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    try { // no exception may cross the codec
        d->out->WriteBytes(d->buffer, sizeof d->buffer);
    } catch (...) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
    StartPiece(info);
    return TRUE;
}

void WriteLastPiece(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    try {
        d->out->WriteBytes(d->buffer, sizeof d->buffer - d->pub.free_in_buffer);
    } catch (...) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
}

bool IsCmyk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

} // namespace

bool ReadJPEGHeader(std::span<const uint8_t> bytes, TJpegHeader& header)
{
    if (bytes.size() < 4)
        return false;
    jpeg_decompress_struct info {};
    ErrorManager err {};
    Quiet(*reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    ReadHeader(info, bytes, nullptr);
    header.Width = int(info.image_width);
    header.Height = int(info.image_height);
    header.Progressive = info.progressive_mode;
    header.Cmyk = IsCmyk(info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodeJPEG(std::span<const uint8_t> bytes, TQBitmap& image) { return DecodeJPEGScaled(bytes, image, 1); }

bool DecodeJPEGScaled(std::span<const uint8_t> bytes, TQBitmap& image, int scaleDenominator)
{
    if (bytes.size() < 4)
        return false;
    jpeg_decompress_struct info {};
    ErrorManager err {};
    jpeg_progress_mgr progress {};
    progress.progress_monitor = OnProgress;
    Quiet(*reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    ReadHeader(info, bytes, &progress);
    if (!PackedFits(info.image_width, info.image_height, kCodecPixelsPerByte, int64_t(bytes.size()))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = IsCmyk(info);
    const bool adobe = info.saw_Adobe_marker;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info.scale_num = 1;
    info.scale_denom = unsigned(scaleDenominator);
    jpeg_calc_output_dimensions(&info);
    if (!TrySetSize(image, info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                          info.output_width * 4, 1)
                              : nullptr;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        if (!cmyk) {
            // Several rows a call, so that the upsampler writes them in place
            // instead of through a row of its own.
            JSAMPROW rows[16];
            const int n = int(std::min<JDIMENSION>(16, info.output_height - info.output_scanline));
            for (int i = 0; i < n; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(image.Row(y + i));
            jpeg_read_scanlines(&info, rows, JDIMENSION(n));
            continue;
        }
        jpeg_read_scanlines(&info, cmykRow, 1);
        const uint8_t* s = cmykRow[0];
        TColor* d = image.Row(y);
        for (uint32_t x = 0; x < info.output_width; ++x, s += 4) {
            // Adobe writes inverted CMYK (255 = no ink), the convention of CMYKToRGB.
            int r, g, b;
            if (adobe)
                CMYKToRGB(s[0], s[1], s[2], s[3], r, g, b);
            else
                CMYKToRGB(255 - s[0], 255 - s[1], 255 - s[2], 255 - s[3], r, g, b);
            d[x] = RGBAToColor(r, g, b, 255);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeJPEG(const TQBitmap& image, int quality, bool progressive, std::vector<uint8_t>& out)
{
    TQFile file(":memory", "w");
    const bool ok = EncodeJPEG(image, quality, progressive, file);
    out.assign(file.Data(), file.Data() + (ok ? file.Size() : 0));
    return ok;
}

bool EncodeJPEG(const TQBitmap& image, int quality, bool progressive, TQFile& out)
{
    if (image.Width < 1 || image.Height < 1 || image.Width > 65500 || image.Height > 65500)
        return false;
    jpeg_compress_struct info {};
    ErrorManager err {};
    auto destination = std::make_unique<Destination>();
    destination->pub.init_destination = StartPiece;
    destination->pub.empty_output_buffer = WritePiece;
    destination->pub.term_destination = WriteLastPiece;
    destination->out = &out;
    Quiet(*reinterpret_cast<jpeg_common_struct*>(&info), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination->pub;
    info.image_width = JDIMENSION(image.Width);
    info.image_height = JDIMENSION(image.Height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(image.Row(int(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace pelk
