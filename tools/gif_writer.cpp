/*
 * Writes a looping GIF through giflib into a TPendingFile. Open sends the header with a
 * provisional screen size, Add sends a frame straight on to the output, and Close ends the stream
 * and goes back to overwrite the size with the largest seen. The encoder carries the output's
 * address, its starting offset and that running size between calls, so the output must stay in
 * place and outlive the writer.
 */
#include "tools/gif_writer.h"

#include <algorithm>
#include <utility>

#include <gif_lib.h>

#include "formats/gif_encoding.h"

namespace pelk {

namespace {

// A count of 0 tells giflib that the write failed. TPendingFile also remembers the failure, so the
// Seek in Close would return false as well.
int WritePending(GifFileType* gif, const GifByteType* bytes, int count)
{
    return static_cast<TPendingFile*>(gif->UserData)->Write(bytes, size_t(count)) ? count : 0;
}

constexpr int kMaxSide = 65535;

} // namespace

struct TGifWriter::TEncoder {
    GifFileType* Gif = nullptr;
    TPendingFile* Out = nullptr;
    int64_t Start = 0;
    int Width = 0, Height = 0;

    ~TEncoder()
    {
        int error = 0;
        if (Gif)
            EGifCloseFile(Gif, &error);
    }
};

TGifWriter::TGifWriter() = default;
TGifWriter::~TGifWriter() = default;

bool TGifWriter::Open(TPendingFile& out, int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    encoder_ = std::make_unique<TEncoder>();
    encoder_->Out = &out;
    encoder_->Start = out.Position();
    encoder_->Width = width, encoder_->Height = height;
    int error = 0;
    GifFileType* gif = encoder_->Gif = EGifOpen(&out, WritePending, &error);
    if (!gif)
        return false;
    EGifSetGifVersion(gif, true);
    static const GifByteType kLoop[] = {1, 0, 0}; // sub-block 1: play count 0, for ever
    return EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) != GIF_ERROR &&
           EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 3, kLoop) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool TGifWriter::Add(const TIndexedPicture& frame, int delay)
{
    GifFileType* gif = encoder_ ? encoder_->Gif : nullptr;
    // Refused before a byte of the frame goes out, so the file is still good for another Add.
    if (!gif || !GifEncodable(frame))
        return false;
    const TGifMap map = GifColourMap(frame.Palette);
    if (!map)
        return false;
    delay = std::clamp(delay, 0, 65535);
    // Left in place: the next frame covers it.
    const GifByteType control[4] = {0x04, GifByteType(delay), GifByteType(delay >> 8), 0};
    // The 0x04 in control puts 1 in the disposal bits, (0x04 >> 2) & 7, and leaves the
    // transparency bit clear.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, frame.Width, frame.Height, false, map.get()) == GIF_ERROR)
        return false;
    if (!PutGifRows(gif, frame))
        return false;
    encoder_->Width = std::max(encoder_->Width, frame.Width);
    encoder_->Height = std::max(encoder_->Height, frame.Height);
    return true;
}

bool TGifWriter::Close()
{
    if (!encoder_ || !encoder_->Gif)
        return false;
    int error = 0;
    const bool closed = EGifCloseFile(std::exchange(encoder_->Gif, nullptr), &error) == GIF_OK;
    TPendingFile& out = *encoder_->Out;
    const int64_t end = out.Position();
    // Low byte first: a width of 640 is 0x80 0x02. The last Seek returns to the end, past the
    // trailer.
    const uint8_t size[4] = {uint8_t(encoder_->Width), uint8_t(encoder_->Width >> 8), uint8_t(encoder_->Height),
                             uint8_t(encoder_->Height >> 8)};
    // The logical screen's size follows the six bytes "GIF89a".
    return closed && out.Seek(encoder_->Start + 6) && out.Write(size, 4) && out.Seek(end);
}

} // namespace pelk
