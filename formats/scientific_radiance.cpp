// Radiance RGBE pictures. The header is text lines in any order (the
// "#?RADIANCE" mark, FORMAT, EXPOSURE, comments, the commands that made the
// picture) ended by an empty line, or by the resolution line itself; the
// resolution line gives the order of the scanlines ("-Y 480 +X 640" is top
// to bottom, left to right; any signs and either axis first). Scanlines are
// flat, in the adaptive run-length coding (2, 2, width, then each channel
// in runs) or in the old coding (1, 1, 1, n repeats the last pixel, n
// shifted by 8 more for each repeat that follows a repeat). Every channel
// shows as nearest(mantissa x 2^(exponent - 136) x 255), clamped to 255.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/scientific_units.h"

namespace pelk {

namespace {

// The 8-bit value of each mantissa at each exponent.
const std::array<std::array<uint8_t, 256>, 256>& Tone()
{
    static const auto table = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int e = 1; e < 256; ++e)
            for (int m = 0; m < 256; ++m) {
                const double v = std::nearbyint(std::ldexp(double(m) * 255, e - 136));
                t[size_t(e)][size_t(m)] = uint8_t(v >= 255 ? 255 : v);
            }
        return t;
    }();
    return table;
}

// n pixels whose channels lie step bytes apart and pixels stride bytes apart.
void ToneMap(const uint8_t* p, int64_t n, int64_t step, int64_t stride, TColor* out)
{
    const auto& tone = Tone();
    for (int64_t i = 0; i < n; ++i, p += stride) {
        const auto& t = tone[p[3 * step]];
        out[i] = 0xFF000000u | TColor(t[p[0]]) << 16 | TColor(t[p[step]]) << 8 | t[p[2 * step]];
    }
}

// "-Y 480 +X 640" and its seven other orientations.
struct TResolution {
    bool Major = false;          // the scanlines run along X: the picture is stored by columns
    bool TopDown = true, LeftToRight = true;
    int64_t Width = 0, Height = 0;
};

bool ParseResolution(std::string_view line, TResolution& r)
{
    char sign[2], axis[2];
    int64_t count[2];
    size_t pos = 0;
    for (int k = 0; k < 2; ++k) {
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        if (pos + 2 > line.size() || (line[pos] != '-' && line[pos] != '+') ||
            (line[pos + 1] != 'X' && line[pos + 1] != 'Y'))
            return false;
        sign[k] = line[pos], axis[k] = line[pos + 1];
        pos += 2;
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        int64_t n = 0;
        const size_t digits = pos;
        for (; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos)
            n = std::min<int64_t>(n * 10 + (line[pos] - '0'), INT32_MAX);
        if (pos == digits)
            return false;
        count[k] = n;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\r'))
        ++pos;
    if (pos != line.size() || axis[0] == axis[1])
        return false;
    const int y = axis[0] == 'Y' ? 0 : 1, x = 1 - y;
    r.Major = axis[0] == 'X';
    r.TopDown = sign[y] == '-';
    r.LeftToRight = sign[x] == '+';
    r.Height = count[y];
    r.Width = count[x];
    return true;
}

class TScanlines {
public:
    TScanlines(const TByteView& b, int64_t pos, int64_t n) : b_(b), pos_(pos), n_(n), line_(size_t(4 * n)) {}

    // The next scanline's pixels; false once the data is used up.
    bool Next(TColor* out)
    {
        if (pos_ >= b_.Size())
            return false;
        const int64_t n = n_;
        if (n >= 8 && n <= 0x7FFF && b_[pos_] == 2 && b_[pos_ + 1] == 2 && (b_[pos_ + 2] << 8 | b_[pos_ + 3]) == n) {
            if (!Adaptive())
                return false;
            ToneMap(line_.data(), n, n, 1, out); // four planes of n bytes
            return true;
        }
        if (!Old())
            return false;
        ToneMap(line_.data(), n, 1, 4, out);
        return true;
    }

private:
    // Each channel in runs into a plane of its own.
    bool Adaptive()
    {
        pos_ += 4;
        for (int c = 0; c < 4; ++c) {
            uint8_t* plane = line_.data() + c * n_;
            for (int64_t i = 0; i < n_;) {
                if (pos_ >= b_.Size())
                    return false;
                const int code = b_[pos_++];
                if (code > 128) {
                    const int64_t k = std::min<int64_t>(code - 128, n_ - i);
                    std::memset(plane + i, b_[pos_++], size_t(k));
                    i += k;
                } else {
                    const std::span<const uint8_t> from = b_.From(pos_);
                    const int64_t k = std::min<int64_t>({code, n_ - i, int64_t(from.size())});
                    if (k > 0)
                        std::memcpy(plane + i, from.data(), size_t(k));
                    i += code;
                    pos_ += code;
                }
            }
        }
        return true;
    }

    // Flat pixels, or the old coding's repeats among them.
    bool Old()
    {
        uint8_t* line = line_.data();
        const int64_t n = n_;
        const std::span<const uint8_t> from = b_.From(pos_);
        if (from.size() >= size_t(4 * n) && !HasRepeat(from.data(), n)) {
            std::memcpy(line, from.data(), size_t(4 * n));
            pos_ += 4 * n;
            return true;
        }
        int shift = 0;
        for (int64_t i = 0; i < n;) {
            if (pos_ + 4 > b_.Size()) { // cut short: the rest of the scanline is black
                std::memset(line + 4 * i, 0, size_t(4 * (n - i)));
                return i > 0;
            }
            const uint8_t* p = b_.From(pos_).data();
            pos_ += 4;
            if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
                const int64_t count = std::min<int64_t>(int64_t(p[3]) << shift, n - i);
                for (int64_t k = 0; k < count; ++k, ++i)
                    std::memcpy(line + 4 * i, i ? line + 4 * (i - 1) : last_, 4);
                shift = std::min(shift + 8, 24);
            } else {
                std::memcpy(line + 4 * i++, p, 4);
                shift = 0;
            }
        }
        std::memcpy(last_, line + 4 * (n - 1), 4);
        return true;
    }

    static bool HasRepeat(const uint8_t* p, int64_t n)
    {
        for (int64_t i = 0; i < n; ++i, p += 4)
            if (p[0] == 1 && p[1] == 1 && p[2] == 1)
                return true;
        return false;
    }

    const TByteView& b_;
    int64_t pos_, n_;
    std::vector<uint8_t> line_;
    uint8_t last_[4] = {};
};

} // namespace

int ReadRadiance(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const std::span<const uint8_t> all = b.From(0);
    const std::string_view text(reinterpret_cast<const char*>(all.data()), all.size());
    // Header lines up to the empty one, then the resolution line; a header
    // that runs straight into its resolution line ends there.
    TResolution r;
    size_t pos = 0;
    bool header = true;
    for (;;) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            return kUnreadable;
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.substr(0, 7) == "FORMAT=" && line.substr(7, 15) != "32-bit_rle_rgbe")
            return kUnsupportedSubformat; // XYZE and other primaries
        if (header && (line.empty() || line == "\r")) {
            header = false;
            continue;
        }
        if (ParseResolution(line, r))
            break;
        if (!header)
            return kUnreadable;
    }
    if (r.Width < 1 || r.Height < 1)
        return kUnreadable;
    if (r.Width > kMaxReaderSide || r.Height > kMaxReaderSide)
        return kTooBig;
    image.SetSize(r.Width, r.Height);
    image.Fill(0xFF000000u);
    const int64_t lines = r.Major ? r.Width : r.Height, length = r.Major ? r.Height : r.Width;
    std::vector<TColor> pixels(static_cast<size_t>(length));
    TScanlines scan(b, int64_t(pos), length);
    for (int64_t s = 0; s < lines; ++s) {
        if (!r.Major && r.LeftToRight) { // the usual order: straight into the row
            if (!scan.Next(image.Row(int(r.TopDown ? s : r.Height - 1 - s))))
                break;
            continue;
        }
        if (!scan.Next(pixels.data()))
            break;
        for (int64_t i = 0; i < length; ++i) {
            int64_t x = r.Major ? s : i, y = r.Major ? i : s;
            x = r.LeftToRight ? x : r.Width - 1 - x;
            y = r.TopDown ? y : r.Height - 1 - y;
            image.SetPixelFast(int(x), int(y), pixels[size_t(i)]);
        }
    }
    return kReadOk;
}

namespace {

// A flat scanline that starts like an adaptive one would be misread; such
// a scanline is written in the adaptive coding, every channel as literals.
bool LooksAdaptive(const uint8_t* line, int64_t n)
{
    return n >= 8 && n <= 0x7FFF && line[0] == 2 && line[1] == 2 && (line[2] << 8 | line[3]) == n;
}

void WriteAdaptive(TQFile& out, const uint8_t* line, int64_t n)
{
    const uint8_t head[4] = {2, 2, uint8_t(n >> 8), uint8_t(n)};
    out.WriteBytes(head, 4);
    std::vector<uint8_t> channel;
    for (int c = 0; c < 4; ++c) {
        channel.clear();
        for (int64_t i = 0; i < n; i += 128) {
            const int64_t k = std::min<int64_t>(128, n - i);
            channel.push_back(uint8_t(k));
            for (int64_t j = 0; j < k; ++j)
                channel.push_back(line[4 * (i + j) + c]);
        }
        out.WriteBytes(channel.data(), channel.size());
    }
}

} // namespace

// Each pixel's red, green and blue bytes as mantissas of exponent 128,
// top to bottom, without run-length coding.
void WriteRadiance(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    out.WriteString("FORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(work.Height) + " +X " +
                    std::to_string(work.Width) + "\n");
    std::vector<uint8_t> line(size_t(work.Width) * 4);
    for (int y = 0; y < work.Height; ++y) {
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x) {
            uint8_t* p = &line[size_t(x) * 4];
            p[0] = uint8_t(RedOf(in[x])), p[1] = uint8_t(GreenOf(in[x])), p[2] = uint8_t(BlueOf(in[x])), p[3] = 128;
        }
        if (LooksAdaptive(line.data(), work.Width))
            WriteAdaptive(out, line.data(), work.Width);
        else
            out.WriteBytes(line.data(), line.size());
    }
}

} // namespace pelk
