/*
 * Builds whole animation files in memory with known contents. The PNG side writes its chunks
 * directly: Pixels makes the compressed rows, Chunk frames them with length and checksum, and one
 * sequence counter runs through the frames. The GIF side drives giflib's encoder, whose output
 * callback appends to the byte vector to be returned, so that vector's size during encoding is the
 * offset of whatever comes next.
 */
#include "tests/animation_fixtures.h"

#include <algorithm>

#include <gif_lib.h>
#include <zlib.h>

namespace pelk::test {

namespace {

void PutBE(Bytes& b, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    PutBE(png, uint32_t(data.size()), 4);
    // The checksum covers the type and the data but not the length, so these two are joined first.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBE(png, uint32_t(crc32(0, body.data(), uInt(body.size()))), 4);
}

// Deflated rows of one colour, each with filter type 0.
Bytes Pixels(int w, int h, TColor c)
{
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x)
            raw.insert(raw.end(), {uint8_t(RedOf(c)), uint8_t(GreenOf(c)), uint8_t(BlueOf(c)), uint8_t(AlphaOf(c))});
    }
    // compressBound gives the worst case; compress then stores the real size, and the buffer is
    // cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

} // namespace

Bytes Apng(int w, int h, const std::vector<PngFrame>& frames, std::optional<TColor> defaultImage)
{
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, data;
    PutBE(data, uint32_t(w), 4), PutBE(data, uint32_t(h), 4);
    data.insert(data.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", data);
    data.clear();
    PutBE(data, uint32_t(frames.size()), 4), PutBE(data, 0, 4);
    Chunk(png, "acTL", data);
    if (defaultImage)
        Chunk(png, "IDAT", Pixels(w, h, *defaultImage));
    // fcTL and fdAT share this count, and IDAT has no number. Two frames give fcTL 0, IDAT, fcTL
    // 1, fdAT 2; with a default image, fcTL 0, fdAT 1, fcTL 2, fdAT 3.
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const PngFrame& f = frames[i];
        data.clear();
        for (uint32_t v : {sequence++, uint32_t(f.w), uint32_t(f.h), uint32_t(f.x), uint32_t(f.y)})
            PutBE(data, v, 4);
        PutBE(data, f.num, 2), PutBE(data, f.den, 2);
        data.insert(data.end(), {f.dispose, f.blend});
        Chunk(png, "fcTL", data);
        // Without a default image the first frame is the IDAT picture, so it must cover the full w
        // x h.
        if (i == 0 && !defaultImage) {
            Chunk(png, "IDAT", Pixels(f.w, f.h, f.colour));
        } else {
            data.clear();
            PutBE(data, sequence++, 4);
            const Bytes pixels = Pixels(f.w, f.h, f.colour);
            data.insert(data.end(), pixels.begin(), pixels.end());
            Chunk(png, "fdAT", data);
        }
    }
    Chunk(png, "IEND", {});
    return png;
}

namespace {

int WriteGif(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

} // namespace

GifFile Gif(int w, int h, const std::vector<GifFrame>& frames)
{
    GifFile file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file.bytes, WriteGif, &error);
    // Graphic control extensions belong to GIF89a, and the version must be set before the screen
    // descriptor, which writes the header.
    EGifSetGifVersion(gif, true);
    const GifColorType colours[4] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    for (const GifFrame& f : frames) {
        if (f.delay >= 0) {
            // Disposal starts at bit 2 and bit 0 flags transparency: disposal 2 with a transparent
            // index gives 9. The delay goes low byte first, 300 as 44, 1.
            const GifByteType control[4] = {GifByteType(f.disposal << 2 | (f.transparent >= 0)), GifByteType(f.delay),
                                            GifByteType(f.delay >> 8), GifByteType(std::max(f.transparent, 0))};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        file.images.push_back(file.bytes.size());
        EGifPutImageDesc(gif, f.x, f.y, f.w, f.h, false, nullptr);
        std::vector<GifPixelType> row(size_t(f.w), GifPixelType(f.index));
        for (int y = 0; y < f.h; ++y)
            EGifPutLine(gif, row.data(), f.w);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return file;
}

} // namespace pelk::test
