/*
 * Expands run-length codes in two ways. The stream decoders go through a Sink, and differ in how a
 * code byte splits into run and literal lengths and in how far each code moves the counter n. That
 * counter is compared with count only between codes, so the last run may carry it past. The row
 * decoders at the end work on spans instead and take short input without throwing.
 */
#include "core/rle.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pelk {

namespace {

// The output side shared by all decoders: copies and repeats clipped to the
// limit; full() ends the decoding loop.
class Sink {
public:
    Sink(TQFile& src, TQFile& dst, int64_t limit) : src_(src), dst_(dst), limit_(limit) {}

    bool Done(int64_t n, int64_t count) const { return n >= count - 1 || src_.Eof() || dst_.Size() >= limit_; }

    void Copy(int64_t k)
    {
        if (k <= 0)
            return;
        // Checked before anything is written, so a short source leaves dst as it was.
        if (src_.Remaining() < k)
            throw EReadError();
        const int64_t room = limit_ - dst_.Size();
        dst_.CopyFrom(src_, std::min(k, room));
        // The part of the run beyond the limit is still passed over, leaving src at the next code.
        if (k > room)
            src_.Skip(k - room);
    }

    void Repeat(int64_t k, int64_t times)
    {
        const int64_t room = limit_ - dst_.Size();
        // Rounded up so that the last group stays whole: room for 10 bytes and a k of 4 give 3
        // groups. Dividing first avoids the overflow that room + k - 1 could meet when the limit
        // is kNoLimit.
        Replicate(dst_, src_, k, std::min(times, room / k + (room % k ? 1 : 0)));
    }

    void Put(uint8_t v, int64_t times = 1)
    {
        times = std::min(times, limit_ - dst_.Size());
        for (int64_t t = 0; t < times; ++t)
            dst_.WriteByte(v);
    }

    uint8_t Code() { return src_.ReadByte(); }
    uint16_t WordBE() { return src_.ReadWordBE(); }

private:
    TQFile& src_;
    TQFile& dst_;
    int64_t limit_;
};

// Escape-coded runs: the escape byte, then a count and a value (in the
// format's order), stand for the value repeated; other bytes for themselves.
void UnpackEscaped(Sink& s, int64_t count, uint8_t escape, bool valueFirst, bool zeroCountEnds)
{
    for (int64_t n = 0; !s.Done(n, count);) {
        const uint8_t c = s.Code();
        if (c != escape) {
            s.Put(c);
            n += 1;
            continue;
        }
        uint8_t len = s.Code(), v = s.Code();
        if (valueFirst)
            std::swap(len, v);
        // Both bytes are read by now, so src stands just past the end mark.
        if (len == 0 && zeroCountEnds)
            return;
        s.Put(v, len);
        // A run moves the counter by 2 although three bytes were read, so count is not a tally of
        // source bytes here.
        n += 2;
    }
}

} // namespace

void UnpackRleC2(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    UnpackEscaped(s, count, 0xC2, false, true);
}

void UnpackRleEsc(TQFile& src, TQFile& dst, int64_t count, uint8_t escape, int64_t limit)
{
    dst.WriteByte(0x20); // room for the format's two-byte load address
    dst.WriteByte(0x20);
    // The two bytes already in dst use up part of the limit but none of count.
    Sink s(src, dst, limit);
    UnpackEscaped(s, count, escape, false, false);
}

void UnpackRleFE(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    UnpackEscaped(s, count, 0xFE, true, false);
}

void UnpackRleC0(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        const uint8_t c = s.Code();
        // The low six bits hold the run length, so C5 41 gives five bytes of 41. A plain byte of
        // C0 or more has to be coded as a run of one, such as C1 C5.
        if ((c & 0xC0) == 0xC0) {
            s.Repeat(1, c & 0x3F);
            n += 2;
        } else {
            s.Put(c);
            n += 1;
        }
    }
}

void UnpackPackBitsN(TQFile& src, TQFile& dst, int64_t count, int group, int64_t limit)
{
    // Repeat divides by the group size, so 0 must not reach it.
    group = std::max(group, 1);
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        // Read as signed: FD is -3 and repeats the next group 4 times, 02 copies 3 groups, and 80
        // (-128) only moves the counter.
        const int c = int8_t(s.Code());
        if (c == -128) {
            n += 1;
        } else if (c < 0) {
            s.Repeat(group, 1 - c);
            n += group + 1;
        } else {
            s.Copy(int64_t(c + 1) * group);
            n += int64_t(c + 1) * group + 1;
        }
    }
}

void UnpackRleSgi(TQFile& src, TQFile& dst, int64_t count, int group, int64_t limit)
{
    group = std::max(group, 1);
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        const int c = s.Code();
        // 80 itself is still a run, of 128 groups, while 83 copies 3 groups as they are. A code of
        // 0 writes nothing and is no end mark.
        if (c <= 128) {
            s.Repeat(group, c);
            n += group + 1;
        } else {
            s.Copy(int64_t(c - 128) * group);
            n += int64_t(c - 128) * group + 1;
        }
    }
}

void UnpackPackBits(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        const int c = int8_t(s.Code());
        if (c >= 0) {
            s.Copy(c + 1);
            n += c + 2;
        } else if (c == -128) {
            n += 1;
        } else {
            s.Repeat(1, 1 - c);
            n += 2;
        }
    }
}

void UnpackRleTga(TQFile& src, TQFile& dst, int64_t count, int pixelSize, int64_t limit)
{
    pixelSize = std::max(pixelSize, 1);
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        const int c = s.Code();
        if (c & 0x80) {
            // 80 stands for one pixel and FF for 128, so a run is never empty.
            s.Repeat(pixelSize, c - 127);
            n += pixelSize + 1;
        } else {
            s.Copy(int64_t(c + 1) * pixelSize);
            n += int64_t(c + 1) * pixelSize + 1;
        }
    }
}

void UnpackRle80(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    for (int64_t n = 0; !s.Done(n, count);) {
        const int c = s.Code();
        // The length has no bias here: 83 repeats a byte 3 times, and 00 copies nothing.
        if (c & 0x80) {
            s.Repeat(1, c - 128);
            n += 2;
        } else {
            s.Copy(c);
            n += c + 1;
        }
    }
}

void UnpackRle80W(TQFile& src, TQFile& dst, int64_t count, int64_t limit)
{
    Sink s(src, dst, limit);
    // The counter also ends decoding once it passes 9000, whatever count says.
    for (int64_t n = 0; !s.Done(n, count) && n <= 9000;) {
        const int c = s.Code();
        // The codes 80 and 00 take their length from the next two bytes: 80 01 2C copies 300 bytes
        // and moves the counter by 303.
        if (c == 0x80) {
            const int w = s.WordBE();
            n += 2;
            s.Copy(w);
            n += w + 1;
        } else if (c > 0x80) {
            s.Copy(c - 128);
            n += c - 128 + 1;
        } else if (c == 0) {
            const int w = s.WordBE();
            n += 2;
            s.Repeat(1, w);
            n += 2;
        } else {
            s.Repeat(1, c);
            n += 2;
        }
    }
}

int64_t UnpackPackBitsRow(std::span<const uint8_t> src, std::span<uint8_t> row)
{
    const int64_t n = int64_t(src.size()), m = int64_t(row.size());
    int64_t i = 0, o = 0;
    while (o < m && i < n) {
        const int c = int8_t(src[size_t(i++)]);
        if (c >= 0) {
            // k is the run cut to the source, put the same run cut to the row as well. i moves by
            // k, so literals that did not fit the row still count as used.
            const int64_t k = std::min<int64_t>(c + 1, n - i), put = std::min(k, m - o);
            std::memcpy(row.data() + o, src.data() + i, size_t(put));
            o += put;
            i += k;
        } else if (c != -128 && i < n) {
            const int64_t put = std::min<int64_t>(1 - c, m - o);
            std::memset(row.data() + o, src[size_t(i++)], size_t(put));
            o += put;
        }
    }
    std::memset(row.data() + o, 0, size_t(m - o));
    return i;
}

int64_t UnpackSgiRow(std::span<const uint8_t> src, std::span<uint8_t> row, int sampleBytes)
{
    // A trailing piece of a sample is ignored, so each sample read below is whole. sampleBytes
    // must be at least 1.
    const int64_t n = int64_t(src.size()) - int64_t(src.size()) % sampleBytes, m = int64_t(row.size());
    const uint8_t* in = src.data();
    uint8_t* out = row.data();
    int64_t i = 0, o = 0;
    while (o < m && i < n) {
        const int code = in[i + sampleBytes - 1];
        i += sampleBytes;
        // Clipped to a row that still has room, so k is 0 only for a count of 0, the end mark.
        int64_t k = std::min<int64_t>(code & 0x7F, m - o);
        if (k == 0)
            break;
        if (code & 0x80) {
            // Literals stop at the last whole sample, and those clipped off by the row are not
            // counted as used.
            k = std::min(k, (n - i) / sampleBytes);
            if (sampleBytes == 1)
                std::memcpy(out + o, in + i, size_t(k));
            else
                for (int64_t j = 0; j < k; ++j)
                    out[o + j] = in[i + j * sampleBytes];
            i += k * sampleBytes;
        } else {
            if (i == n)
                break;
            std::memset(out + o, in[i], size_t(k));
            i += sampleBytes;
        }
        o += k;
    }
    std::memset(out + o, 0, size_t(m - o));
    return i;
}

int64_t UnpackSunRle(std::span<const uint8_t> src, std::span<uint8_t> out)
{
    const int64_t n = int64_t(src.size()), m = int64_t(out.size());
    int64_t i = 0, o = 0;
    while (o < m && i < n) {
        const uint8_t c = src[size_t(i++)];
        if (c != 0x80) {
            out[size_t(o++)] = c;
        } else if (i < n && src[size_t(i)] == 0) {
            out[size_t(o++)] = 0x80;
            ++i;
        } else if (i + 1 < n) {
            const int64_t k = std::min<int64_t>(src[size_t(i)] + 1, m - o);
            std::memset(out.data() + o, src[size_t(i + 1)], size_t(k));
            o += k;
            i += 2;
        } else {
            // An escape cut off by the end of the input writes nothing and uses up the rest.
            i = n;
        }
    }
    std::memset(out.data() + o, 0, size_t(m - o));
    return i;
}

} // namespace pelk
