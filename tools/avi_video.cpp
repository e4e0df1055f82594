/*
 * Writes and reads AVI video through the FFmpeg libraries, with the file access supplied by
 * callbacks here. The writer's Open sets up encoder and muxer, Add converts one picture and passes
 * its packets on, and Finish flushes the encoder, writes the trailer and commits the pending file.
 * The reader's Open finds the first video stream, and Frame decodes forward until it holds the
 * picture showing at the asked index. Each class keeps its library objects in a TState whose
 * destructor releases them, also after an Open that failed halfway. Add, Finish, Frame and the
 * reader's getters need an Open that succeeded.
 */
#include "tools/avi_video.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "tools/pending_file.h"

namespace pelk {

namespace {

// The position in this table is the codec number Open takes, so the MJPG entry has to stay at
// kMotionJpeg.
constexpr TAviCodec kCodecs[] = {
    {"none", "No Compression"},
    {"mjpg", "MJPG Motion JPEG"},
};
constexpr int kMotionJpeg = 1;
constexpr int kIoBuffer = 1 << 16;

// The libraries report on stderr by default; the conversions say in their
// own words what failed.
void Quiet()
{
    // A static's initializer runs once, even when several threads come here together; the comma
    // expression just gives it a value.
    static const bool once = (av_log_set_level(AV_LOG_QUIET), true);
    (void)once;
}

std::string Reason(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The context does not free its buffer, so that goes first. It is taken from io->buffer because
// the library may have replaced the one it was given.
void FreeIo(AVIOContext*& io)
{
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

// Pixels of a picture as the scaler takes them: B, G, R, A in memory.
struct TPlanes {
    const uint8_t* Data[4] = {};
    int Lines[4] = {};
};

TPlanes PlanesOf(const TQBitmap& picture)
{
    TPlanes p;
    p.Data[0] = reinterpret_cast<const uint8_t*>(picture.Data());
    // Rows are taken as packed, four bytes a pixel with no padding: a width of 10 gives a stride
    // of 40.
    p.Lines[0] = picture.Width * 4;
    return p;
}

} // namespace

std::span<const TAviCodec> AviCodecs() { return kCodecs; }

struct TAviWriter::TState {
    TPendingFile Out;
    // The end of the furthest write so far, which is the file's size as the muxer sees it.
    int64_t Extent = 0;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Encoder = nullptr;
    AVStream* Stream = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;
    bool Raw = true;

    // The muxer goes before the I/O context it points to. The free calls accept null, so a
    // half-built state can be destroyed too.
    ~TState()
    {
        sws_freeContext(Scaler);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Encoder);
        avformat_free_context(Format);
        FreeIo(Io);
    }

    static int WriteIo(void* opaque, uint8_t* bytes, int count)
    {
        auto* s = static_cast<TState*>(opaque);
        if (!s->Out.Write(bytes, size_t(count)))
            return AVERROR(EIO);
        // The muxer goes back to patch its headers, so the position may fall while the size must
        // not: after 1000 bytes, a 4-byte patch at 40 ends at 44 and Extent stays 1000.
        s->Extent = std::max(s->Extent, s->Out.Position());
        return count;
    }

    static int64_t SeekIo(void* opaque, int64_t offset, int whence)
    {
        auto* s = static_cast<TState*>(opaque);
        // A size query must answer without moving the position.
        if (whence & AVSEEK_SIZE)
            return s->Extent;
        whence &= ~AVSEEK_FORCE;
        const int64_t to = whence == SEEK_CUR ? s->Out.Position() + offset : whence == SEEK_END ? s->Extent + offset : offset;
        return s->Out.Seek(to) ? to : AVERROR(EIO);
    }

    // Hands the encoder's packets to the muxer.
    bool Drain(std::string& error)
    {
        while (true) {
            int r = avcodec_receive_packet(Encoder, Packet);
            // EAGAIN means the encoder wants another frame and EOF that a flushed encoder is
            // empty; both end a successful drain.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r >= 0) {
                // The muxer may have chosen its own time base when the header was written, so the
                // packet's times are converted from the encoder's.
                av_packet_rescale_ts(Packet, Encoder->time_base, Stream->time_base);
                Packet->stream_index = Stream->index;
                r = av_write_frame(Format, Packet);
                // av_write_frame leaves the packet with the caller, so it is released whether the
                // write worked or not.
                av_packet_unref(Packet);
            }
            if (r < 0) {
                error = Reason(r);
                return false;
            }
        }
    }
};

TAviWriter::TAviWriter() = default;
TAviWriter::~TAviWriter() = default;

// One tick lasts tickNum / tickDen seconds, and Add's tick counts in that unit. codec is an index
// into AviCodecs(). On false, error holds the reason.
bool TAviWriter::Open(const std::string& fileName, int width, int height, int tickNum, int tickDen, int codec,
                      std::string& error)
{
    Quiet();
    state_ = std::make_unique<TState>();
    TState& s = *state_;
    if (width < 1 || height < 1 || tickNum < 1 || tickDen < 1 || codec < 0 || codec >= int(std::size(kCodecs))) {
        error = "no such video";
        return false;
    }
    if (!s.Out.Create(fileName, error))
        return false;
    s.Raw = codec != kMotionJpeg;
    const AVCodec* encoder = avcodec_find_encoder(s.Raw ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_MJPEG);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    // The context keeps &s as its opaque pointer, so the state must stay at one address; the
    // unique_ptr sees to that. If the allocation fails, the buffer is still ours to free.
    s.Io = buffer ? avio_alloc_context(buffer, kIoBuffer, 1, &s, nullptr, TState::WriteIo, TState::SeekIo) : nullptr;
    if (!s.Io)
        av_free(buffer);
    if (!encoder || !s.Io || avformat_alloc_output_context2(&s.Format, nullptr, "avi", nullptr) < 0 ||
        !(s.Stream = avformat_new_stream(s.Format, nullptr)) || !(s.Encoder = avcodec_alloc_context3(encoder)) ||
        !(s.Frame = av_frame_alloc()) || !(s.Packet = av_packet_alloc())) {
        error = "the video libraries cannot write an AVI";
        return false;
    }
    s.Format->pb = s.Io;
    // Tells the library that pb belongs to the caller, so that it does not close it.
    s.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVCodecContext& e = *s.Encoder;
    e.width = width, e.height = height;
    // Reduces the fraction: 40 / 1000 becomes 1 / 25, and the frame rate, its inverse, 25 / 1.
    av_reduce(&e.time_base.num, &e.time_base.den, tickNum, tickDen, INT32_MAX);
    e.framerate = av_inv_q(e.time_base);
    if (s.Raw) {
        e.pix_fmt = AV_PIX_FMT_BGR24;
    } else {
        e.pix_fmt = AV_PIX_FMT_YUVJ420P;
        e.color_range = AVCOL_RANGE_JPEG;
        // With this flag the encoder works at a fixed quality, which Add also sets on each frame,
        // instead of aiming at a bit rate.
        e.flags |= AV_CODEC_FLAG_QSCALE;
        e.global_quality = FF_QP2LAMBDA * 2; // the finest steps that keep the file small
        s.Scaler = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUVJ420P,
                                  SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    }
    // Must be set before avcodec_open2, which reads it.
    if (s.Format->oformat->flags & AVFMT_GLOBALHEADER)
        e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // av_frame_get_buffer works out the planes from format and size, so these come first.
    s.Frame->format = e.pix_fmt;
    s.Frame->width = width, s.Frame->height = height;
    // A missing scaler is turned into an error code, so it shares the failure path below and the
    // encoder is not opened.
    int r = (!s.Raw && !s.Scaler) ? AVERROR(ENOMEM) : avcodec_open2(s.Encoder, encoder, nullptr);
    if (r >= 0)
        r = avcodec_parameters_from_context(s.Stream->codecpar, s.Encoder);
    if (r >= 0)
        r = av_frame_get_buffer(s.Frame, 0);
    if (r >= 0) {
        s.Stream->time_base = e.time_base;
        // Rows bottom-up with a positive height, as players of uncompressed
        // AVI expect them; Add gives them in that order.
        AVDictionary* options = nullptr;
        if (s.Raw)
            av_dict_set(&options, "flipped_raw_rgb", "1", 0);
        r = avformat_write_header(s.Format, &options);
        av_dict_free(&options);
    }
    if (r < 0) {
        error = Reason(r);
        return false;
    }
    return true;
}

// The picture must have the size given to Open, since the frame buffer and scaler were made for
// it. Ticks have to rise from call to call, as the muxer refuses times that go back.
bool TAviWriter::Add(const TQBitmap& picture, int64_t tick, std::string& error)
{
    TState& s = *state_;
    if (picture.Width != s.Encoder->width || picture.Height != s.Encoder->height) {
        error = "a frame of another size";
        return false;
    }
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame a
    // fresh one in that case, so the pixels can be overwritten.
    int r = av_frame_make_writable(s.Frame);
    if (r >= 0 && s.Raw) {
        for (int y = 0; y < picture.Height; ++y) {
            // Turns the rows over: with a height of 3, output row 0 comes from picture row 2. The
            // output row starts by linesize, as the library may pad rows beyond width * 3 bytes.
            const TColor* in = picture.Row(picture.Height - 1 - y);
            uint8_t* out = s.Frame->data[0] + int64_t(y) * s.Frame->linesize[0];
            for (int x = 0; x < picture.Width; ++x, out += 3)
                out[0] = uint8_t(BlueOf(in[x])), out[1] = uint8_t(GreenOf(in[x])), out[2] = uint8_t(RedOf(in[x]));
        }
    } else if (r >= 0) {
        const TPlanes in = PlanesOf(picture);
        sws_scale(s.Scaler, in.Data, in.Lines, 0, picture.Height, s.Frame->data, s.Frame->linesize);
        s.Frame->quality = s.Encoder->global_quality;
    }
    s.Frame->pts = tick;
    if (r >= 0)
        r = avcodec_send_frame(s.Encoder, s.Frame);
    if (r < 0) {
        error = Reason(r);
        return false;
    }
    return s.Drain(error);
}

bool TAviWriter::Finish(std::string& error)
{
    TState& s = *state_;
    // A null frame tells the encoder to give out what it still holds. EOF means it was told so
    // before, which is no failure.
    const int sent = avcodec_send_frame(s.Encoder, nullptr);
    if (sent < 0 && sent != AVERROR_EOF) {
        error = Reason(sent);
        return false;
    }
    if (!s.Drain(error))
        return false;
    const int r = av_write_trailer(s.Format);
    // Written bytes may still sit in the I/O buffer, so a failed write can show up just here. The
    // error is checked after the flush, and the file is committed last, once everything has
    // reached it.
    avio_flush(s.Io);
    if (r < 0 || s.Io->error < 0) {
        error = Reason(r < 0 ? r : s.Io->error);
        return false;
    }
    return s.Out.Commit(error);
}

struct TAviReader::TState {
    int Fd = -1;
    int64_t Size = 0;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Decoder = nullptr;
    AVStream* Stream = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Current = nullptr; // the last frame at or before the asked index
    AVFrame* Pending = nullptr; // the frame after it, once decoded
    SwsContext* Scaler = nullptr;
    // CurrentAt is -1 until a first frame is decoded, which makes a first frame without a
    // timestamp number 0.
    int64_t CurrentAt = -1, CurrentLength = 1;
    // Flushed: the decoder has been told no more packets come. Ended: it has no more frames.
    // Failed: decoding broke, and later Frame calls return false.
    bool HavePending = false, Flushed = false, Ended = false, Failed = false;

    // The demuxer is closed before the I/O context it reads through, and the descriptor last.
    ~TState()
    {
        sws_freeContext(Scaler);
        av_frame_free(&Current);
        av_frame_free(&Pending);
        av_packet_free(&Packet);
        avcodec_free_context(&Decoder);
        avformat_close_input(&Format);
        FreeIo(Io);
        if (Fd >= 0)
            ::close(Fd);
    }

    static int ReadIo(void* opaque, uint8_t* bytes, int count)
    {
        auto* s = static_cast<TState*>(opaque);
        while (true) {
            const ssize_t n = ::read(s->Fd, bytes, size_t(count));
            if (n < 0 && errno == EINTR)
                continue;
            // The library wants end of file as AVERROR_EOF, not as a count of 0. A short read is
            // passed on as it is.
            return n < 0 ? AVERROR(errno) : n == 0 ? AVERROR_EOF : int(n);
        }
    }

    static int64_t SeekIo(void* opaque, int64_t offset, int whence)
    {
        auto* s = static_cast<TState*>(opaque);
        if (whence & AVSEEK_SIZE)
            return s->Size;
        const off_t to = ::lseek(s->Fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return to < 0 ? AVERROR(errno) : int64_t(to);
    }

    // The frame number a decoded frame starts at.
    int64_t At(const AVFrame* f) const
    {
        const int64_t t = f->best_effort_timestamp;
        if (t == AV_NOPTS_VALUE)
            return CurrentAt + 1;
        return t - (Stream->start_time == AV_NOPTS_VALUE ? 0 : Stream->start_time);
    }

    // The next decoded frame into Pending; false at the end or on damage.
    bool DecodeNext()
    {
        while (true) {
            int r = avcodec_receive_frame(Decoder, Pending);
            if (r >= 0)
                return true;
            // After the flush no further input can come, so whatever error the decoder gives then
            // counts as the end.
            if (r == AVERROR_EOF || Flushed) {
                Ended = true;
                return false;
            }
            if (r != AVERROR(EAGAIN)) {
                Failed = true;
                return false;
            }
            r = av_read_frame(Format, Packet);
            // A failed read, at the end or in a cut-off file, is taken as the end of input; the
            // null packet makes the decoder release the frames it still holds.
            if (r < 0) {
                avcodec_send_packet(Decoder, nullptr);
                Flushed = true;
                continue;
            }
            // Empty chunks stand for a repeat of the frame before.
            if (Packet->stream_index == Stream->index && Packet->size > 0)
                r = avcodec_send_packet(Decoder, Packet);
            av_packet_unref(Packet);
            if (r < 0 && r != AVERROR(EAGAIN)) {
                Failed = true;
                return false;
            }
        }
    }
};

TAviReader::TAviReader() = default;
TAviReader::~TAviReader() = default;

int TAviReader::Width() const { return state_->Stream->codecpar->width; }
int TAviReader::Height() const { return state_->Stream->codecpar->height; }
int TAviReader::Rate() const { return state_->Stream->time_base.den; }
int TAviReader::Scale() const { return state_->Stream->time_base.num; }
int64_t TAviReader::Length() const
{
    const AVStream* st = state_->Stream;
    // Prefers the container's frame count; otherwise the duration in time base units, with an
    // unknown, negative one given as 0.
    return st->nb_frames > 0 ? st->nb_frames : std::max<int64_t>(st->duration, 0);
}

bool TAviReader::Open(const std::string& fileName)
{
    Quiet();
    state_ = std::make_unique<TState>();
    TState& s = *state_;
    struct stat st {};
    s.Fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    // Needs a regular file, as the callbacks report its size and seek in it.
    if (s.Fd < 0 || ::fstat(s.Fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    s.Size = st.st_size;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    s.Io = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, &s, TState::ReadIo, nullptr, TState::SeekIo) : nullptr;
    if (!s.Io) {
        av_free(buffer);
        return false;
    }
    s.Format = avformat_alloc_context();
    if (!s.Format)
        return false;
    s.Format->pb = s.Io;
    s.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context and sets the pointer to null, so the
    // destructor does not free it again.
    if (avformat_open_input(&s.Format, "", av_find_input_format("avi"), nullptr) < 0 ||
        avformat_find_stream_info(s.Format, nullptr) < 0)
        return false;
    for (unsigned i = 0; i < s.Format->nb_streams && !s.Stream; ++i)
        if (s.Format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            s.Stream = s.Format->streams[i];
    if (!s.Stream || s.Stream->codecpar->width < 1 || s.Stream->codecpar->height < 1 || s.Stream->time_base.num < 1 ||
        s.Stream->time_base.den < 1)
        return false;
    const AVCodec* decoder = avcodec_find_decoder(s.Stream->codecpar->codec_id);
    if (!decoder || !(s.Decoder = avcodec_alloc_context3(decoder)) ||
        avcodec_parameters_to_context(s.Decoder, s.Stream->codecpar) < 0)
        return false;
    s.Decoder->thread_count = 1;
    return avcodec_open2(s.Decoder, decoder, nullptr) >= 0 && (s.Packet = av_packet_alloc()) &&
           (s.Current = av_frame_alloc()) && (s.Pending = av_frame_alloc());
}

// Moves forward through the stream only, so indexes should be asked in rising order; an index
// before CurrentAt gets the current frame. With frames starting at 0 and 3, index 2 gives the one
// at 0, while the one at 3 waits in Pending.
bool TAviReader::Frame(int64_t index, TQBitmap& picture)
{
    TState& s = *state_;
    while (!s.Failed) {
        // When no frame comes, Ended or Failed is set; the next pass then leaves the loop by the
        // break or by its condition.
        if (!s.HavePending && !s.Ended && !(s.HavePending = s.DecodeNext()))
            continue;
        if (!s.HavePending || s.At(s.Pending) > index)
            break;
        // Taken before Current changes, because At counts on from CurrentAt when there is no
        // timestamp.
        s.CurrentAt = s.At(s.Pending);
        // A missing duration counts as 1. If the last frame starts at 9 with length 1, index 9 is
        // served and index 10 fails.
        s.CurrentLength = std::max<int64_t>(s.Pending->pkt_duration, 1);
        av_frame_unref(s.Current);
        av_frame_move_ref(s.Current, s.Pending);
        s.HavePending = false;
    }
    // Past the last frame's own time the stream has ended early.
    if (s.Failed || s.CurrentAt < 0 || (!s.HavePending && index >= s.CurrentAt + s.CurrentLength))
        return false;
    const AVFrame* f = s.Current;
    if (!TrySetSize(picture, f->width, f->height))
        return false;
    // Reuses the scaler while size and format stay the same; otherwise the old one is freed and a
    // new one returned, so the result must replace s.Scaler.
    s.Scaler = sws_getCachedContext(s.Scaler, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                    AV_PIX_FMT_BGRA, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.Scaler)
        return false;
    uint8_t* out[4] = {reinterpret_cast<uint8_t*>(picture.Data())};
    int lines[4] = {picture.Width * 4};
    sws_scale(s.Scaler, f->data, f->linesize, 0, f->height, out, lines);
    // The picture is a video frame: opaque.
    for (int64_t i = 0; i < picture.PixelCount(); ++i)
        picture.Data()[i] |= 0xFF000000u;
    return true;
}

} // namespace pelk
