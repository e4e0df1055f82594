/*
 * Reads and writes animated GIFs through giflib, from bytes in memory and into a TPendingFile. An
 * input is walked twice: Scan goes through the records with a decoder of its own, collecting the
 * delays and fixing the canvas size, then a second decoder starts again at the first byte for
 * Next. Next draws over the canvas the frame before left, so frames come in file order only. The
 * writer goes through Open, Add and Close, and Close returns to the header to put in the final
 * screen size.
 */
#include "tools/gif_animation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <gif_lib.h>

#include "core/picture_size.h"

namespace pelk {

namespace {

// Position stays at or below Bytes.size(), or the subtraction in ReadMemory would wrap round.
struct TMemory {
    std::span<const uint8_t> Bytes;
    size_t Position = 0;
};

// Near the end it copies what is left and returns the smaller count, which giflib takes for a
// failed read: with 10 bytes left and 256 asked for, 10 are copied.
int ReadMemory(GifFileType* gif, GifByteType* out, int count)
{
    auto* m = static_cast<TMemory*>(gif->UserData);
    const size_t n = std::min(size_t(std::max(count, 0)), m->Bytes.size() - m->Position);
    std::memcpy(out, m->Bytes.data() + m->Position, n);
    m->Position += n;
    return int(n);
}

struct TDecoderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// A graphic control extension's delay, disposal and transparent index.
struct TControl {
    // -1 matches no pixel index, as those run from 0 to 255.
    int Delay = 0, Disposal = 0, Transparent = -1;
};

// ext[0] is the block's length; a missing or shorter block leaves the defaults. Flags 0x09 give
// disposal 2 and a transparent index from ext[4]; delay bytes 0x2C 0x01, low byte first, give 300,
// three seconds.
TControl ControlOf(const GifByteType* ext)
{
    TControl c;
    if (ext && ext[0] >= 4) {
        c.Disposal = (ext[1] >> 2) & 7;
        c.Delay = ext[2] | ext[3] << 8;
        c.Transparent = (ext[1] & 1) ? ext[4] : -1;
    }
    return c;
}

// The records up to the next image descriptor, read; the control extension
// met on the way in control. False at the end or on damage.
bool NextImage(GifFileType* gif, TControl& control, bool& ended)
{
    // Cleared per image, so that a frame without a control extension does not inherit the last
    // one's.
    control = {};
    ended = false;
    while (true) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return false;
        if (record == TERMINATE_RECORD_TYPE) {
            ended = true;
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return false;
            if (code == GRAPHICS_EXT_FUNC_CODE)
                control = ControlOf(ext);
            // The chain of sub-blocks must be read to its end before giflib can find the next
            // record.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return false;
        }
    }
}

} // namespace

// giflib keeps the address of Memory, so an open decoder must stay where it is in memory.
struct TGifFrames::TDecoder {
    TMemory Memory;
    std::unique_ptr<GifFileType, TDecoderCloser> Gif;

    bool Open(std::span<const uint8_t> bytes)
    {
        // Set before DGifOpen, which reads the header through ReadMemory at once.
        Memory = {bytes, 0};
        int error = 0;
        Gif.reset(DGifOpen(&Memory, ReadMemory, &error));
        return Gif != nullptr;
    }
};

TGifFrames::TGifFrames() = default;
TGifFrames::~TGifFrames() = default;

// Scan can fail after it has gathered delays or made the decoder; clearing both again leaves Count
// at 0 and Next returning false.
bool TGifFrames::Open(std::span<const uint8_t> bytes)
{
    decoder_.reset();
    delays_.clear();
    if (Scan(bytes))
        return true;
    decoder_.reset();
    delays_.clear();
    return false;
}

bool TGifFrames::Scan(std::span<const uint8_t> bytes)
{
    // Six bytes of signature and version and seven of screen descriptor are the least a GIF has.
    if (bytes.size() < 13 || std::memcmp(bytes.data(), "GIF", 3) != 0)
        return false;
    TDecoder scan;
    if (!scan.Open(bytes))
        return false;
    GifFileType* gif = scan.Gif.get();
    int width = gif->SWidth, height = gif->SHeight;
    for (TControl control;;) {
        bool ended = false;
        if (!NextImage(gif, control, ended)) {
            if (!ended)
                return false;
            break;
        }
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || !PackedFits(d.Width, d.Height, kCodecPixelsPerByte, int64_t(bytes.size())))
            return false;
        // The first frame alone can enlarge the screen: on a screen 100 wide, a first frame 50
        // wide at Left 80 makes it 130.
        if (delays_.empty()) {
            width = std::max(width, d.Left + d.Width);
            height = std::max(height, d.Top + d.Height);
        }
        // The compressed blocks are passed over, not decoded.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
            return false;
        while (block)
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
                return false;
        delays_.push_back(control.Delay);
    }
    if (delays_.empty() || !SetSizeForPacked(canvas_, width, height, kCodecPixelsPerByte, int64_t(bytes.size())))
        return false;
    const ColorMapObject* map = gif->SColorMap;
    background_ = 0xFF000000;
    // The background index may lie past the end of the table; opaque black then stands.
    if (map && gif->SBackGroundColor < map->ColorCount) {
        const GifColorType& c = map->Colors[gif->SBackGroundColor];
        background_ = RGBAToColor(c.Red, c.Green, c.Blue, 255);
    }
    canvas_.Fill(background_);
    // Nothing comes before the first frame, so Next must find nothing to undo.
    disposal_ = 0;
    bytes_ = bytes;
    // The scanning decoder has used up its stream; Next needs one at the first byte.
    decoder_ = std::make_unique<TDecoder>();
    return decoder_->Open(bytes);
}

// Finds the next image, undoes the frame before as its disposal asks, then draws. The undoing
// waits until another image is found, so after the trailer the canvas still shows the last frame.
// After damage it may hold part of a frame.
bool TGifFrames::Next()
{
    if (!decoder_)
        return false;
    GifFileType* gif = decoder_->Gif.get();
    TControl control;
    bool ended = false;
    if (!NextImage(gif, control, ended))
        return false;
    // What the frame before asked to leave behind it.
    if (disposal_ == 2)
        for (int y = top_; y < bottom_; ++y)
            std::fill(canvas_.Row(y) + left_, canvas_.Row(y) + right_, background_);
    if (disposal_ == 3)
        canvas_ = saved_;
    disposal_ = control.Disposal;
    // Copied after the previous frame is undone and before this one is drawn, as this is the state
    // the next call must bring back.
    if (disposal_ == 3)
        saved_ = canvas_;

    const GifImageDesc& d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 || !PackedFits(d.Width, d.Height, kCodecPixelsPerByte, int64_t(bytes_.size())))
        return false;
    // The part of the frame on the canvas, which disposal 2 clears in the next call. On a canvas
    // 100 wide, Left 90 and Width 20 give columns 90 to 99.
    left_ = std::clamp(d.Left, 0, canvas_.Width), right_ = std::clamp(d.Left + d.Width, 0, canvas_.Width);
    top_ = std::clamp(d.Top, 0, canvas_.Height), bottom_ = std::clamp(d.Top + d.Height, 0, canvas_.Height);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    TColor palette[256];
    // Indices past the end of a short table, or without a table, come out opaque black.
    std::fill(std::begin(palette), std::end(palette), 0xFF000000);
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        palette[i] = RGBAToColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255);

    std::vector<GifPixelType> line(size_t(d.Width));
    // Interlaced rows arrive in four passes: for a height of 10, rows 0 and 8, then 4, then 2 and
    // 6, then the odd ones.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
            // Read before the clipping test: the rows are one compressed stream, so a row outside
            // the canvas must be decoded to reach the next.
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                return false;
            const int row = d.Top + y;
            if (row < top_ || row >= bottom_)
                continue;
            TColor* out = canvas_.Row(row);
            for (int x = left_; x < right_; ++x)
                if (const int index = line[size_t(x - d.Left)]; index != control.Transparent)
                    out[x] = palette[index];
        }
    return true;
}

namespace {

int WritePending(GifFileType* gif, const GifByteType* bytes, int count)
{
    return static_cast<TPendingFile*>(gif->UserData)->Write(bytes, size_t(count)) ? count : 0;
}

struct TMapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// GIF stores widths and heights in 16 bits.
constexpr int kMaxSide = 65535;

} // namespace

struct TGifWriter::TEncoder {
    GifFileType* Gif = nullptr;
    TPendingFile* Out = nullptr;
    int64_t Start = 0;
    int Width = 0, Height = 0;

    // Closes an encoder dropped without Close. This still writes through Out, so the pending file
    // must outlive the writer.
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
    // The GIF need not begin at offset 0 of the output; Close counts from here.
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
    const size_t colours = frame.Palette.Colours.size();
    if (!gif || frame.Width < 1 || frame.Height < 1 || frame.Width > kMaxSide || frame.Height > kMaxSide ||
        colours < 1 || colours > 256 || frame.Indices.size() != size_t(frame.Width) * size_t(frame.Height))
        return false;
    // giflib takes colour tables in powers of two: 5 colours get a table of 8, with the last three
    // entries made from 0.
    int size = 2;
    while (size_t(size) < colours)
        size *= 2;
    std::unique_ptr<ColorMapObject, TMapFreer> map(GifMakeMapObject(size, nullptr));
    if (!map)
        return false;
    for (int i = 0; i < size; ++i) {
        const TColor c = size_t(i) < colours ? frame.Palette.Colours[size_t(i)] : 0;
        map->Colors[i] = {GifByteType(RedOf(c)), GifByteType(GreenOf(c)), GifByteType(BlueOf(c))};
    }
    delay = std::clamp(delay, 0, 65535);
    // Left in place: the next frame covers it.
    const GifByteType control[4] = {0x04, GifByteType(delay), GifByteType(delay >> 8), 0};
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, frame.Width, frame.Height, false, map.get()) == GIF_ERROR)
        return false;
    for (int y = 0; y < frame.Height; ++y) {
        auto* row = const_cast<GifPixelType*>(frame.Indices.data() + size_t(y) * size_t(frame.Width));
        if (EGifPutLine(gif, row, frame.Width) == GIF_ERROR)
            return false;
    }
    encoder_->Width = std::max(encoder_->Width, frame.Width);
    encoder_->Height = std::max(encoder_->Height, frame.Height);
    return true;
}

bool TGifWriter::Close()
{
    if (!encoder_ || !encoder_->Gif)
        return false;
    int error = 0;
    // Taken out of the encoder first, so that the destructor does not close it again and a later
    // Add is refused.
    const bool closed = EGifCloseFile(std::exchange(encoder_->Gif, nullptr), &error) == GIF_OK;
    TPendingFile& out = *encoder_->Out;
    const int64_t end = out.Position();
    const uint8_t size[4] = {uint8_t(encoder_->Width), uint8_t(encoder_->Width >> 8), uint8_t(encoder_->Height),
                             uint8_t(encoder_->Height >> 8)};
    // The logical screen's size follows the six bytes "GIF89a".
    return closed && out.Seek(encoder_->Start + 6) && out.Write(size, 4) && out.Seek(end);
}

} // namespace pelk
