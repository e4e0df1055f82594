/*
 * Works in two stages: Load walks the chunks once, checks the control chunks and notes where each
 * frame's data begins, and DrawFrame later walks from that offset, assembles a still PNG in
 * memory, decodes it and blends it onto the caller's canvas. Load has to succeed first, because
 * DrawFrame relies on the header, palette and transparency it kept. Both reuse one chunk buffer,
 * so a pointer into it lasts only until the next checked read.
 */
#include "formats/apng.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "formats/codec_png.h"

namespace pelk {

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Also the clamp for sizes and offsets, so that their conversion to int cannot turn negative.
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t BE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

uint32_t Crc(const uint8_t* p, size_t n) { return uint32_t(crc32(crc32(0, nullptr, 0), p, uInt(n))); }

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t n)
{
    PutBE32(out, uint32_t(n));
    // The CRC covers type and data but not the length, so its start is noted after the length is
    // written.
    const size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + n);
    PutBE32(out, Crc(out.data() + at, n + 4));
}

// A chunk as the walk meets it: the offset of its length field, its type
// and the length of its data.
struct TChunk {
    int64_t At = 0;
    char Type[5] = {};
    uint32_t Length = 0;
    // Length, type and CRC take 4 bytes each: an IHDR at 8 with 13 bytes of data is followed by a
    // chunk at 33.
    int64_t Next() const { return At + 12 + Length; }
    bool Is(const char* type) const { return std::memcmp(Type, type, 4) == 0; }
};

// The chunk at pos, whole within the file, or false.
bool ChunkAt(TByteSource& source, int64_t pos, TChunk& chunk)
{
    uint8_t head[8];
    if (!source.ReadExact(pos, head, 8))
        return false;
    chunk.At = pos;
    std::memcpy(chunk.Type, head + 4, 4);
    chunk.Length = BE32(head);
    return chunk.Length <= kMaxChunkLength && chunk.Next() <= source.Size();
}

// Type and data of a chunk with its CRC checked, into out.
bool ReadChecked(TByteSource& source, const TChunk& chunk, std::vector<uint8_t>& out)
{
    // Room for the type before the data and the CRC after it: the data begins at out[4].
    out.resize(size_t(chunk.Length) + 8);
    return source.ReadExact(chunk.At + 4, out.data(), out.size()) &&
           Crc(out.data(), chunk.Length + 4) == BE32(out.data() + 4 + chunk.Length);
}

} // namespace

int APNGDelay(uint32_t numerator, uint32_t denominator)
{
    const uint64_t d = denominator ? denominator : 100, n = uint64_t(numerator) * 1000;
    uint64_t q = n / d;
    const uint64_t twice = n % d * 2;
    // 3/16 s is 187.5 ms: q is 187 and the remainder 8 doubles to 16, a tie, so the odd 187
    // becomes 188. 1/16 s, 62.5 ms, stays at the even 62.
    if (twice > d || (twice == d && q % 2))
        ++q;
    return int(q); // at most 65,535,000
}

TColor BlendOver(TColor source, TColor backdrop)
{
    const uint32_t fa = AlphaOf(source);
    if (fa == 255)
        return source;
    if (fa == 0)
        return backdrop;
    auto div255 = [](uint32_t x) { return (x + 128) * 257 >> 16; };
    const uint32_t ba = AlphaOf(backdrop), oa = fa + div255((255 - fa) * ba);
    TColor out = oa << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t f = source >> shift & 0xFF, b = backdrop >> shift & 0xFF;
        // Over an opaque backdrop the two weights add up to 255: alpha 128 with 200 over 100 gives
        // (25600 + 12700) / 255, rounded to 150. Otherwise the backdrop also counts by its own
        // alpha.
        const uint32_t c = ba == 255 ? div255(fa * f + (255 - fa) * b)
                                     : (255 * fa * f + (255 - fa) * ba * b) / (255 * oa);
        out |= c << shift;
    }
    return out;
}

bool TPNGAnimation::Load(TByteSource& source)
{
    *this = TPNGAnimation();
    uint8_t signature[8];
    if (!source.ReadExact(0, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return false;
    bool animated = false, ended = false, header = false, idat = false;
    int dataChunks = 0; // of the last frame
    TChunk chunk;
    for (int64_t pos = 8; !ended && ChunkAt(source, pos, chunk); pos = chunk.Next()) {
        const bool control = chunk.Is("IHDR") || chunk.Is("acTL") || chunk.Is("fcTL") || chunk.Is("PLTE") ||
                             chunk.Is("tRNS");
        // Control chunks are small; their CRC is checked here, the data's
        // when a frame is drawn.
        if (control && (chunk.Length > 1024 || !ReadChecked(source, chunk, chunk_)))
            return false;
        const uint8_t* data = control ? chunk_.data() + 4 : nullptr;
        if (!header) {
            if (!chunk.Is("IHDR") || chunk.Length != 13)
                return false;
            std::memcpy(header_, data, 13);
            Width = int(std::min<uint32_t>(BE32(data), kMaxChunkLength));
            Height = int(std::min<uint32_t>(BE32(data + 4), kMaxChunkLength));
            header = true;
        } else if (chunk.Is("acTL")) {
            animated = !idat; // an acTL after the image data makes a still PNG
        } else if (chunk.Is("PLTE")) {
            palette_.assign(data, data + chunk.Length);
        } else if (chunk.Is("tRNS")) {
            transparency_.assign(data, data + chunk.Length);
        } else if (chunk.Is("fcTL")) {
            // A new frame is refused while the one before it has no data. The limits on bytes 24
            // and 25 keep the casts to TDispose and TBlend within their enumerators.
            if (chunk.Length != 26 || (!Frames.empty() && dataChunks == 0) || data[24] > 2 || data[25] > 1)
                return false;
            TFrameRecord frame;
            frame.Width = int(std::min<uint32_t>(BE32(data + 4), kMaxChunkLength));
            frame.Height = int(std::min<uint32_t>(BE32(data + 8), kMaxChunkLength));
            frame.X = int(std::min<uint32_t>(BE32(data + 12), kMaxChunkLength));
            frame.Y = int(std::min<uint32_t>(BE32(data + 16), kMaxChunkLength));
            frame.Delay = APNGDelay(BE16(data + 20), BE16(data + 22));
            frame.Dispose = TDispose(data[24]);
            frame.Blend = TBlend(data[25]);
            frame.DataAt = chunk.Next();
            if (frame.Width == 0 || frame.Height == 0)
                return false;
            Frames.push_back(frame);
            dataChunks = 0;
        } else if (chunk.Is("IDAT") || chunk.Is("fdAT")) {
            if (chunk.Is("fdAT") && chunk.Length < 4)
                return false;
            idat = idat || chunk.Is("IDAT");
            // Counts only once an fcTL has been met, so a default image does not pass for the
            // first frame's data.
            dataChunks += !Frames.empty();
        } else if (chunk.Is("IEND")) {
            ended = true;
        }
    }
    // A file cut inside its third frame keeps two; one cut inside its first has none left and
    // fails below. With IEND present, the last frame must have had data.
    if (!ended && !Frames.empty())
        Frames.pop_back(); // the file ends inside it
    else if (dataChunks == 0)
        return false;
    return animated && !Frames.empty();
}

bool TPNGAnimation::DrawFrame(TByteSource& source, const TFrameRecord& frame, TQBitmap& canvas)
{
    stream_.assign(kSignature, kSignature + 8);
    uint8_t header[13];
    std::memcpy(header, header_, 13);
    // Width and height go in big-endian, 300 as 00 00 01 2C; the five bytes after them stay as the
    // file has them.
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(frame.Width) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(frame.Height) >> (24 - 8 * i));
    }
    PutChunk(stream_, "IHDR", header, 13);
    if (!palette_.empty())
        PutChunk(stream_, "PLTE", palette_.data(), palette_.size());
    if (!transparency_.empty())
        PutChunk(stream_, "tRNS", transparency_.data(), transparency_.size());
    // The frame's data chunks run up to the next frame's fcTL or IEND; each
    // becomes one IDAT.
    TChunk chunk;
    for (int64_t pos = frame.DataAt; ChunkAt(source, pos, chunk) && !chunk.Is("fcTL") && !chunk.Is("IEND");
         pos = chunk.Next()) {
        const bool idat = chunk.Is("IDAT");
        if (!idat && !chunk.Is("fdAT"))
            continue;
        if (!ReadChecked(source, chunk, chunk_))
            return false;
        // Load refused an fdAT shorter than 4 bytes, so the length less skip cannot wrap.
        const size_t skip = idat ? 0 : 4; // fdAT's sequence number
        PutChunk(stream_, "IDAT", chunk_.data() + 4 + skip, chunk.Length - skip);
    }
    PutChunk(stream_, "IEND", nullptr, 0);
    // The canvas is untouched up to here, so a frame that fails to decode leaves it as it was.
    if (!DecodePNG(stream_, picture_) || picture_.Width != frame.Width || picture_.Height != frame.Height)
        return false;
    // Load keeps X and Y from being negative, so only the right and bottom need clipping: a frame
    // 20 wide at X 90 on a canvas of 100 draws 10 columns. A height below 1 just skips the loop,
    // but a negative width would hand std::copy a reversed range.
    const int width = std::min(frame.Width, canvas.Width - frame.X);
    const int height = std::min(frame.Height, canvas.Height - frame.Y);
    if (width <= 0)
        return true;
    for (int y = 0; y < height; ++y) {
        const TColor* from = picture_.Row(y);
        TColor* to = canvas.Row(frame.Y + y) + frame.X;
        if (frame.Blend == TBlend::Source)
            std::copy(from, from + width, to);
        else
            for (int x = 0; x < width; ++x)
                to[x] = BlendOver(from[x], to[x]);
    }
    return true;
}

} // namespace pelk
