#include "formats/codec_gif.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "core/picture_size.h"

namespace pelk {

namespace {

struct Memory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int Read(GifFileType* gif, GifByteType* out, int count)
{
    auto* m = static_cast<Memory*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

int Write(GifFileType* gif, const GifByteType* bytes, int count)
{
    try { // no exception may cross the codec
        static_cast<TQFile*>(gif->UserData)->WriteBytes(bytes, size_t(count));
        return count;
    } catch (...) {
        return 0;
    }
}

struct GifEncoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The transparent index of a graphic control extension, or -1.
int TransparentIndex(const GifByteType* ext)
{
    return ext && ext[0] >= 4 && (ext[1] & 1) ? ext[4] : -1;
}

} // namespace

bool DecodeGIFFirstFrame(std::span<const uint8_t> bytes, TQBitmap& image)
{
    if (bytes.size() < 13 || std::memcmp(bytes.data(), "GIF", 3) != 0)
        return false;
    Memory memory {bytes.data(), bytes.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&memory, Read, &error));
    if (!gif)
        return false;
    int transparent = -1;
    while (true) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            return false;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = TransparentIndex(ext);
            while (ext)
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    return false;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return false;
        break;
    }
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (desc.Width <= 0 || desc.Height <= 0)
        return false;
    // A logical screen smaller than the frame (or zero) grows to hold it.
    const int width = std::max(gif->SWidth, desc.Left + desc.Width);
    const int height = std::max(gif->SHeight, desc.Top + desc.Height);
    if (!PackedFits(width, height, kCodecPixelsPerByte, int64_t(bytes.size())) || !TrySetSize(image, width, height))
        return false;
    TColor palette[256] = {};
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        palette[i] = RGBAToColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255);
    if (transparent >= 0)
        palette[transparent] = 0;

    std::vector<GifPixelType> line(size_t(desc.Width));
    auto putLine = [&](int y) {
        TColor* row = image.Row(desc.Top + y) + desc.Left;
        for (int x = 0; x < desc.Width; ++x)
            row[x] = palette[line[size_t(x)]];
    };
    // A truncated stream keeps the rows decoded so far, as browsers show it,
    // when the picture is small; a large one would cost its whole size for
    // rows that are not there.
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    int decoded = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = desc.Interlace ? start[pass] : 0; y < desc.Height; y += desc.Interlace ? step[pass] : 1) {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
                return decoded > 0 && image.PixelCount() <= kFreePixels;
            putLine(y);
            ++decoded;
        }
    return true;
}

bool EncodeGIF(const TIndexedPicture& picture, std::vector<uint8_t>& out)
{
    TQFile file(":memory", "w");
    const bool ok = EncodeGIF(picture, file);
    out.assign(file.Data(), file.Data() + (ok ? file.Size() : 0));
    return ok;
}

bool EncodeGIF(const TIndexedPicture& picture, TQFile& out)
{
    const size_t colours = picture.Palette.Colours.size();
    if (picture.Width < 1 || picture.Height < 1 || picture.Width > 65535 || picture.Height > 65535 || colours < 1 ||
        colours > 256 || picture.Indices.size() != size_t(picture.Width) * size_t(picture.Height))
        return false;
    int size = 2;
    while (size_t(size) < colours)
        size *= 2;
    std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(size, nullptr));
    if (!map)
        return false;
    for (int i = 0; i < size; ++i) {
        const TColor c = size_t(i) < colours ? picture.Palette.Colours[size_t(i)] : 0;
        map->Colors[i] = {GifByteType(RedOf(c)), GifByteType(GreenOf(c)), GifByteType(BlueOf(c))};
    }
    int error = 0;
    GifFileType* opened = EGifOpen(&out, Write, &error);
    if (!opened)
        return false;
    std::unique_ptr<GifFileType, GifEncoderCloser> gif(opened);
    if (EGifPutScreenDesc(opened, picture.Width, picture.Height, 8, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(opened, 0, 0, picture.Width, picture.Height, false, nullptr) == GIF_ERROR)
        return false;
    for (int y = 0; y < picture.Height; ++y) {
        auto* row = const_cast<GifPixelType*>(picture.Indices.data() + size_t(y) * size_t(picture.Width));
        if (EGifPutLine(opened, row, picture.Width) == GIF_ERROR)
            return false;
    }
    gif.release();
    return EGifCloseFile(opened, &error) == GIF_OK;
}

} // namespace pelk
