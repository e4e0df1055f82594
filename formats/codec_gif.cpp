/*
 * Reads and writes GIF through giflib, which handles the compression while small callbacks supply
 * or take the bytes. DecodeGIFFirstFrame decodes one picture from memory. For animations ScanGIF
 * walks the block structure by itself, without decompressing, and records where each image
 * descriptor starts; DrawGIFFrame later sends giflib straight to such an offset and paints that
 * frame over a canvas. Both decoders share FramePalette and DecodeRows, which need a descriptor
 * already read. EncodeGIF writes an indexed picture as a single image.
 */
#include "formats/codec_gif.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "core/picture_size.h"
#include "formats/gif_encoding.h"

namespace pelk {

namespace {

// The position never passes the size, so the subtraction in Read cannot wrap.
struct Memory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Gives fewer bytes than asked at the end of the data, which giflib takes as a read error.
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

// Returning 0 in place of the count tells giflib that the write failed.
int Write(GifFileType* gif, const GifByteType* bytes, int count)
{
    try { // no exception may cross the codec
        static_cast<TQFile*>(gif->UserData)->WriteBytes(bytes, size_t(count));
        return count;
    } catch (...) {
        return 0;
    }
}

// Cleans up when encoding stops early. The successful path closes the file itself, to see the
// result.
struct GifEncoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// Reads from a byte source for giflib, from the position the caller sets.
struct SourceReader {
    TByteSource* source;
    int64_t pos;
};

int ReadSource(GifFileType* gif, GifByteType* out, int count)
{
    auto* r = static_cast<SourceReader*>(gif->UserData);
    const size_t n = r->source->Read(r->pos, out, size_t(std::max(count, 0)));
    r->pos += int64_t(n);
    return int(n);
}

// Bytes taken by the colour table a flag byte announces, three a colour: 0xF7 gives 3 << 8 = 768,
// and with bit 7 clear there is no table.
int ColourTableSize(uint8_t flags) { return flags & 0x80 ? 3 << ((flags & 7) + 1) : 0; }

// The colours of the image whose descriptor giflib has just read, from its
// own table or the global one; the transparent index (or -1) reads as 0.
void FramePalette(const GifFileType* gif, int transparent, TColor (&palette)[256])
{
    // With neither table present the palette stays all 0.
    const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    std::fill(palette, palette + 256, 0);
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        palette[i] = RGBAToColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255);
    // Must follow the loop, which would otherwise give this entry its colour back.
    if (transparent >= 0)
        palette[transparent] = 0;
}

// Decodes the rows of the image whose descriptor giflib has just read,
// interlaced ones in their passes, handing each to put(y, line); returns
// the number of rows decoded before the first error.
template <typename Put>
int DecodeRows(GifFileType* gif, Put put)
{
    const GifImageDesc& desc = gif->Image;
    std::vector<GifPixelType> line(size_t(desc.Width));
    // giflib hands over rows in the order they are stored, so the passes work out where each
    // belongs. Ten interlaced rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    int decoded = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = desc.Interlace ? start[pass] : 0; y < desc.Height; y += desc.Interlace ? step[pass] : 1) {
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                return decoded;
            put(y, line.data());
            ++decoded;
        }
    return decoded;
}

// The transparent index of a graphic control extension, or -1.
int TransparentIndex(const GifByteType* ext)
{
    // The first byte is the block's length, the next the flags, whose bit 0 says that the index in
    // the last byte counts.
    return ext && ext[0] >= 4 && (ext[1] & 1) ? ext[4] : -1;
}

} // namespace

bool DecodeGIFFirstFrame(std::span<const uint8_t> bytes, TQBitmap& image)
{
    // The signature and version take 6 bytes, the logical screen descriptor 7.
    if (bytes.size() < 13 || std::memcmp(bytes.data(), "GIF", 3) != 0)
        return false;
    Memory memory {bytes.data(), bytes.size(), 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&memory, Read, &error));
    if (!gif)
        return false;
    // Holds the setting of the latest graphic control extension before the image.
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
            // The remaining sub-blocks have to be read out before giflib can find the next record;
            // ext becomes null after the last.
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
    if (desc.Width <= 0 || desc.Height <= 0)
        return false;
    // A logical screen smaller than the frame (or zero) grows to hold it.
    const int width = std::max(gif->SWidth, desc.Left + desc.Width);
    const int height = std::max(gif->SHeight, desc.Top + desc.Height);
    if (!PackedFits(width, height, kCodecPixelsPerByte, int64_t(bytes.size())) || !TrySetSize(image, width, height))
        return false;
    TColor palette[256];
    FramePalette(gif.get(), transparent, palette);
    // A truncated stream keeps the rows decoded so far, as browsers show it,
    // when the picture is small; a large one would cost its whole size for
    // rows that are not there.
    const int decoded = DecodeRows(gif.get(), [&](int y, const GifPixelType* line) {
        // The frame may cover just part of the screen; the pixels around it are not touched.
        TColor* row = image.Row(desc.Top + y) + desc.Left;
        for (int x = 0; x < desc.Width; ++x)
            row[x] = palette[line[x]];
    });
    return decoded == desc.Height || (decoded > 0 && image.PixelCount() <= kFreePixels);
}

// Succeeds if at least one frame is complete, even when the file breaks off later. Frames are
// listed in file order.
bool ScanGIF(TByteSource& source, TGIFLayout& layout)
{
    layout = {};
    uint8_t head[13];
    if (!source.ReadExact(0, head, 13) || std::memcmp(head, "GIF", 3) != 0)
        return false;
    layout.Width = head[6] | head[7] << 8;
    layout.Height = head[8] | head[9] << 8;
    // Past the header and the global colour table: with 256 colours the first block is at 13 + 768
    // = 781.
    int64_t pos = 13 + ColourTableSize(head[10]);
    // Steps over data sub-blocks up to their terminator; false when the file
    // ends first.
    auto skipBlocks = [&source](int64_t& at) {
        // Starts at 1 merely to enter the loop. A sub-block of 5 bytes moves the position by 6,
        // the terminator by 1.
        uint8_t size = 1;
        while (size != 0) {
            if (!source.ReadExact(at, &size, 1))
                return false;
            at += 1 + size;
        }
        return true;
    };
    TFrameRecord control; // from the graphic control extension, for the next image only
    while (true) {
        uint8_t block[10];
        if (!source.ReadExact(pos, block, 1))
            break;
        if (block[0] == 0x21) {
            // Seven bytes reach the end of a graphic control's fields. If fewer are left, no image
            // could follow, since its descriptor alone takes 10.
            if (!source.ReadExact(pos, block, 7))
                break;
            if (block[1] == GRAPHICS_EXT_FUNC_CODE && block[2] >= 4) {
                // Flags of 0x09 give disposal 2, background, with the transparent bit set. Values
                // other than 2 and 3 count as none.
                const int disposal = block[3] >> 2 & 7;
                control.Dispose = disposal == 2 ? TDispose::Background
                                  : disposal == 3 ? TDispose::Previous
                                                  : TDispose::None;
                // Hundredths of a second become milliseconds: a stored 10 gives 100.
                control.Delay = (block[4] | block[5] << 8) * 10;
                control.Transparent = block[3] & 1 ? block[6] : -1;
            }
            // Steps over the introducer and label only, so that the control fields just read are
            // skipped as an ordinary sub-block.
            pos += 2;
            if (!skipBlocks(pos))
                break;
        } else if (block[0] == 0x2C) {
            if (!source.ReadExact(pos, block, 10))
                break;
            TFrameRecord frame = control;
            frame.X = block[1] | block[2] << 8;
            frame.Y = block[3] | block[4] << 8;
            frame.Width = block[5] | block[6] << 8;
            frame.Height = block[7] | block[8] << 8;
            // Points at the descriptor's introducer byte, because DrawGIFFrame has giflib read the
            // record type from there.
            frame.DataAt = pos;
            pos += 10 + ColourTableSize(block[9]) + 1; // and the LZW code size
            if (!skipBlocks(pos))
                break;
            // Reached only when the terminator of the pixel data was found, so a frame cut off by
            // the end of the file is not listed.
            layout.Frames.push_back(frame);
            control = {};
        } else {
            break; // the trailer, or bytes that are no block
        }
    }
    if (layout.Frames.empty())
        return false;
    const TFrameRecord& first = layout.Frames.front();
    // Only the first frame enlarges the screen: a width of 10 with a frame 8 wide at X 4 becomes
    // 12. DrawGIFFrame clips later frames that reach outside.
    layout.Width = std::max(layout.Width, first.X + first.Width);
    layout.Height = std::max(layout.Height, first.Y + first.Height);
    return true;
}

// Paints over what the canvas holds, leaving it visible under transparent pixels; disposing of the
// previous frame is up to the caller. Returns false if any row could not be decoded, though the
// rows before it are already drawn.
bool DrawGIFFrame(TByteSource& source, const TFrameRecord& frame, TQBitmap& canvas)
{
    if (frame.Width == 0 || frame.Height == 0)
        return true;
    SourceReader reader {&source, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadSource, &error));
    if (!gif)
        return false;
    // Opening reads the header and global colour table from offset 0, which a frame without its
    // own table needs. Only then may the position jump to the frame.
    reader.pos = frame.DataAt;
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return false;
    TColor palette[256];
    // No index is blanked here, as the row loop compares each one with the frame's transparent
    // index.
    FramePalette(gif.get(), -1, palette);
    // A frame 30 wide at X 90 on a canvas 100 wide draws 10 pixels; a result of 0 or less means it
    // lies wholly to the right.
    const int width = std::min(frame.Width, canvas.Width - frame.X);
    const int decoded = DecodeRows(gif.get(), [&](int y, const GifPixelType* line) {
        // Rows outside the canvas are still decoded and counted, so clipping does not make the
        // frame fail.
        if (width <= 0 || frame.Y + y >= canvas.Height)
            return;
        TColor* row = canvas.Row(frame.Y + y) + frame.X;
        for (int x = 0; x < width; ++x)
            if (line[x] != frame.Transparent)
                row[x] = palette[line[x]];
    });
    return decoded == frame.Height;
}

bool EncodeGIF(const TIndexedPicture& picture, std::vector<uint8_t>& out)
{
    TQFile file(":memory", "w");
    const bool ok = EncodeGIF(picture, file);
    // On failure the result is emptied, not left with a partial file.
    out.assign(file.Data(), file.Data() + (ok ? file.Size() : 0));
    return ok;
}

bool EncodeGIF(const TIndexedPicture& picture, TQFile& out)
{
    if (!GifEncodable(picture))
        return false;
    const TGifMap map = GifColourMap(picture.Palette);
    if (!map)
        return false;
    int error = 0;
    GifFileType* opened = EGifOpen(&out, Write, &error);
    if (!opened)
        return false;
    std::unique_ptr<GifFileType, GifEncoderCloser> gif(opened);
    // The palette is written as the global table; the image gets none of its own.
    if (EGifPutScreenDesc(opened, picture.Width, picture.Height, 8, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(opened, 0, 0, picture.Width, picture.Height, false, nullptr) == GIF_ERROR)
        return false;
    if (!PutGifRows(opened, picture))
        return false;
    // Ownership is given up first, or the file would be closed twice. Closing writes the trailer
    // and can fail, so its result decides the outcome.
    gif.release();
    return EGifCloseFile(opened, &error) == GIF_OK;
}

} // namespace pelk
