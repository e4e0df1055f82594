#include "app/jpeg_preview.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "formats/open_chain.h"

namespace pelk::app {

namespace {

struct TErrors {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
};

[[noreturn]] void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<TErrors*>(info->err)->Jump, 1); }
void Quiet(j_common_ptr, int) {}

} // namespace

TPreview ReadJpegPreview(const QString& fileName)
{
    QFile file(fileName);
    // The same limit as the whole picture's decoder, which would not take it otherwise.
    if (file.size() > kMaxBuiltinJpegTiffSize || !file.open(QIODevice::ReadOnly))
        return {};
    const uchar* bytes = file.map(0, file.size());
    if (!bytes || file.size() < 4)
        return {};
    // Everything with a destructor lives outside the jump's reach.
    QImage picture;
    jpeg_decompress_struct info{};
    TErrors errors{};
    info.err = jpeg_std_error(&errors.Pub);
    errors.Pub.error_exit = Fail;
    errors.Pub.emit_message = Quiet;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // CMYK and progressive files take the whole decoder's way only.
    if (qint64(info.image_width) * info.image_height < kPreviewMinPixels || info.progressive_mode ||
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    const QSize full(int(info.image_width), int(info.image_height));
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return {std::move(picture), full};
}

} // namespace pelk::app
