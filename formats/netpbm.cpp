// Portable maps as the netpbm definitions give them: any whitespace and
// comments between header items, maxval up to 65535 (two-byte big-endian
// samples), plain samples up to the very end of the file. A raw file whose
// header ends in CR LF still starts its raster after the LF. Short files
// keep what they hold; missing samples count as 0, as long as the file
// holds enough of its raster for the size it claims (core/picture_size.h).
#include "formats/netpbm.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/decode.h"
#include "core/picture_size.h"
#include "formats/extension.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Reads the header items of a portable map from the whole file's bytes.
class Scanner {
public:
    explicit Scanner(TQFile& f) : file_(f), p_(f.Data()), n_(f.Data() ? f.Size() : 0) {}

    int64_t pos = 0;

    int64_t Size() const { return n_; }
    const uint8_t* At(int64_t i) const { return p_ + i; }
    // The bytes before offset are done with (TQFile::DropBefore).
    void DropBefore(int64_t offset) { file_.DropBefore(offset); }
    int Peek() const { return pos < n_ ? p_[pos] : -1; }

    void SkipSpace()
    {
        while (pos < n_) {
            if (IsSpace(p_[pos])) {
                ++pos;
            } else if (p_[pos] == '#') {
                while (pos < n_ && p_[pos] != '\n' && p_[pos] != '\r')
                    ++pos;
            } else {
                break;
            }
        }
    }

    // An unsigned decimal number after optional whitespace and comments;
    // values are capped so that overflowing digits stay a large number.
    bool Number(uint32_t& v)
    {
        SkipSpace();
        if (pos >= n_ || !IsDigit(p_[pos]))
            return false;
        uint64_t x = 0;
        for (; pos < n_ && IsDigit(p_[pos]); ++pos)
            x = std::min<uint64_t>(x * 10 + (p_[pos] - '0'), 0xFFFFFFFFull);
        v = uint32_t(x);
        return true;
    }

    std::string Word()
    {
        SkipSpace();
        const int64_t start = pos;
        while (pos < n_ && !IsSpace(p_[pos]))
            ++pos;
        return std::string(reinterpret_cast<const char*>(p_ + start), size_t(pos - start));
    }

    // The single whitespace byte that ends a raw header. A CR LF pair counts
    // as one when the raster then fits exactly in what follows.
    void EndRawHeader(int64_t rasterBytes)
    {
        if (pos < n_ && IsSpace(p_[pos]))
            ++pos;
        if (pos < n_ && p_[pos - 1] == '\r' && p_[pos] == '\n' && n_ - pos - 1 >= rasterBytes)
            ++pos;
    }

private:
    TQFile& file_;
    const uint8_t* p_;
    int64_t n_;
};

// Sample value to 8 bits as netpbm scales it: rounded, values above maxval
// treated as maxval.
class Scale {
public:
    explicit Scale(uint32_t maxval) : maxval_(maxval ? maxval : 255), lut_(size_t(maxval_) + 1)
    {
        for (uint32_t v = 0; v <= maxval_; ++v)
            lut_[v] = uint8_t((uint64_t(v) * 255 + maxval_ / 2) / maxval_);
    }
    uint8_t operator()(uint32_t v) const { return lut_[std::min(v, maxval_)]; }
    bool Wide() const { return maxval_ > 255; }

private:
    uint32_t maxval_;
    std::vector<uint8_t> lut_;
};

constexpr TColor kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
TColor Grey(uint8_t g) { return 0xFF000000u | uint32_t(g) * 0x010101u; }

void ReadPlainBits(Scanner& s, TQBitmap& image)
{
    TColor* out = image.Data();
    for (int64_t i = 0, total = image.PixelCount(); i < total; ++i) {
        s.SkipSpace();
        const int c = s.Peek();
        if (c < 0 || !IsDigit(uint8_t(c)))
            break;
        ++s.pos;
        out[i] = c == '0' ? kWhite : kBlack;
    }
}

void ReadPlainSamples(Scanner& s, TQBitmap& image, const Scale& scale, int channels)
{
    TColor* out = image.Data();
    uint32_t v[3] = {};
    for (int64_t i = 0, total = image.PixelCount(); i < total; ++i) {
        for (int c = 0; c < channels; ++c)
            if (!s.Number(v[c]))
                return;
        out[i] = channels == 1 ? Grey(scale(v[0])) : RGBAToColor(scale(v[0]), scale(v[1]), scale(v[2]), 255);
    }
}

// The eight pixels of each byte value, first bit first.
using TEightPixels = std::array<TColor, 8>;
const std::array<TEightPixels, 256>& BitPixels()
{
    static const std::array<TEightPixels, 256> table = [] {
        std::array<TEightPixels, 256> t {};
        for (int b = 0; b < 256; ++b)
            for (int k = 0; k < 8; ++k)
                t[size_t(b)][size_t(k)] = b >> (7 - k) & 1 ? kBlack : kWhite;
        return t;
    }();
    return table;
}

// Whole bytes through the table, the rest of a row bit by bit; rows
// missing from a short file stay white.
void ReadRawBits(Scanner& s, TQBitmap& image)
{
    const auto& table = BitPixels();
    const int64_t stride = (int64_t(image.Width) + 7) / 8;
    for (int y = 0; y < image.Height; ++y) {
        TColor* out = image.Row(y);
        const int64_t at = s.pos + y * stride;
        const int64_t whole = std::clamp<int64_t>(s.Size() - at, 0, image.Width / 8);
        for (int64_t i = 0; i < whole; ++i)
            std::memcpy(out + 8 * i, table[*s.At(at + i)].data(), sizeof(TEightPixels));
        for (int64_t x = 8 * whole; x < image.Width; ++x) {
            const int64_t byte = at + x / 8;
            out[x] = byte < s.Size() && (*s.At(byte) >> (7 - x % 8) & 1) ? kBlack : kWhite;
        }
        s.DropBefore(at);
    }
}

// Raw tuples of depth samples, one or two bytes each, as colour (samples
// 0..2) or grey (sample 0), with alpha from sample alphaAt when it is not
// negative. Writes every pixel: a short file ends in opaque black.
void ReadRawTuples(Scanner& s, TQBitmap& image, const Scale& scale, int64_t depth, bool colour, int64_t alphaAt)
{
    const int bytes = scale.Wide() ? 2 : 1;
    const int64_t pixelBytes = bytes * depth;
    const int64_t total = image.PixelCount();
    const int64_t whole = std::min(total, std::max<int64_t>(s.Size() - s.pos, 0) / pixelBytes);
    TColor* out = image.Data();
    const bool identity = bytes == 1 && scale(255) == 255 && scale(1) == 1;
    // n pixels from p into out.
    auto convert = [&](const uint8_t* p, TColor* out, int64_t n) {
        if (identity && alphaAt < 0 && depth == 3 && colour) {
            RgbToColors(p, out, n);
        } else if (identity && alphaAt < 0 && depth == 1) {
            GreyToColors(p, out, n);
        } else {
            auto sample = [&](int64_t c) { return scale(bytes == 1 ? p[c] : uint32_t(p[2 * c] << 8 | p[2 * c + 1])); };
            for (int64_t i = 0; i < n; ++i, p += pixelBytes) {
                const TColor a = alphaAt < 0 ? 255 : sample(alphaAt);
                out[i] = a << 24 | (colour ? TColor(sample(0)) << 16 | TColor(sample(1)) << 8 | sample(2)
                                           : sample(0) * 0x010101u);
            }
        }
    };
    // A megabyte of the file at a time, which is then given back.
    const int64_t chunk = std::max<int64_t>(1, (int64_t(1) << 20) / pixelBytes);
    for (int64_t i = 0; i < whole; i += chunk) {
        const int64_t n = std::min(chunk, whole - i);
        convert(s.At(s.pos + i * pixelBytes), out + i, n);
        s.DropBefore(s.pos + (i + n) * pixelBytes);
    }
    std::fill(out + whole, out + total, kBlack);
}

int ReadPNM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    Scanner s(file);
    if (s.Size() < 2 || *s.At(0) != 'P' || *s.At(1) < '1' || *s.At(1) > '6')
        return kUnreadable;
    const int kind = *s.At(1) - '0';
    s.pos = 2;
    uint32_t width = 0, height = 0, maxval = 1;
    if (!s.Number(width) || !s.Number(height))
        return kUnreadable;
    const bool bits = kind == 1 || kind == 4;
    if (!bits && !s.Number(maxval))
        return kUnreadable;
    if (maxval > 65535)
        return kUnreadable;
    const int channels = kind == 3 || kind == 6 ? 3 : 1;
    const int sampleBytes = maxval > 255 ? 2 : 1;
    // A plain sample takes at least a digit and a separator; a plain bit
    // may go without the separator.
    const int64_t rowBytes = kind == 1   ? width
                             : kind <= 3 ? int64_t(width) * channels * 2
                             : kind == 4 ? (int64_t(width) + 7) / 8
                                         : int64_t(width) * channels * sampleBytes;
    // Raw colour and grey kinds write every pixel below.
    if (!SetSizeForRaster(image, width, height, rowBytes, s.Size() - s.pos, kind != 5 && kind != 6))
        return kUnreadable;
    const Scale scale(maxval);
    if (kind <= 3) // plain files that stop early: white for bitmaps, black otherwise
        image.Fill(bits ? kWhite : kBlack);
    switch (kind) {
    case 1:
        ReadPlainBits(s, image);
        break;
    case 2:
    case 3:
        ReadPlainSamples(s, image, scale, channels);
        break;
    case 4:
        s.EndRawHeader(rowBytes * height);
        ReadRawBits(s, image);
        break;
    default:
        s.EndRawHeader(rowBytes * height);
        ReadRawTuples(s, image, scale, channels, channels == 3, -1);
        break;
    }
    return kReadOk;
}

struct PamHeader {
    uint32_t width = 0, height = 0, depth = 0, maxval = 0;
    bool hasWidth = false, hasHeight = false;
    std::string tupleType;
};

// Parses the keyword lines after "P7" up to and including ENDHDR.
bool ReadPamHeader(Scanner& s, PamHeader& h)
{
    while (s.pos < s.Size()) {
        // One line: keyword and value, or a comment.
        while (s.pos < s.Size() && (*s.At(s.pos) == ' ' || *s.At(s.pos) == '\t' || *s.At(s.pos) == '\r' ||
                                    *s.At(s.pos) == '\n'))
            ++s.pos;
        const int64_t start = s.pos;
        while (s.pos < s.Size() && *s.At(s.pos) != '\n' && *s.At(s.pos) != '\r')
            ++s.pos;
        std::string line(reinterpret_cast<const char*>(s.At(start)), size_t(s.pos - start));
        if (s.pos < s.Size() && *s.At(s.pos) == '\r')
            ++s.pos;
        if (s.pos < s.Size() && *s.At(s.pos) == '\n')
            ++s.pos;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t gap = line.find_first_of(" \t");
        const std::string key = UpperCase(line.substr(0, gap));
        const size_t valueAt = gap == std::string::npos ? gap : line.find_first_not_of(" \t", gap);
        std::string value = valueAt == std::string::npos ? "" : line.substr(valueAt);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        auto number = [&](uint32_t& out) {
            TQFile v(std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
            Scanner n(v);
            return n.Number(out);
        };
        if (key == "ENDHDR")
            return true;
        if (key == "WIDTH")
            h.hasWidth = number(h.width);
        else if (key == "HEIGHT")
            h.hasHeight = number(h.height);
        else if (key == "DEPTH")
            number(h.depth);
        else if (key == "MAXVAL")
            number(h.maxval);
        else if (key == "TUPLTYPE" && h.tupleType.empty())
            h.tupleType = UpperCase(value);
    }
    return false;
}

int ReadPAM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    Scanner s(file);
    if (s.Size() < 3 || *s.At(0) != 'P' || *s.At(1) != '7' || (*s.At(2) != '\n' && *s.At(2) != '\r'))
        return kUnreadable;
    s.pos = 2;
    PamHeader h;
    if (!ReadPamHeader(s, h) || !h.hasWidth || !h.hasHeight)
        return kUnreadable;
    const std::string& t = h.tupleType;
    const bool alphaType = t.size() > 6 && t.compare(t.size() - 6, 6, "_ALPHA") == 0;
    const bool knownType = t == "BLACKANDWHITE" || t == "GRAYSCALE" || t == "RGB" || t == "BLACKANDWHITE_ALPHA" ||
                           t == "GRAYSCALE_ALPHA" || t == "RGB_ALPHA";
    uint32_t depth = h.depth;
    if (!depth && knownType)
        depth = (t.rfind("RGB", 0) == 0 ? 3 : 1) + (alphaType ? 1 : 0);
    if (depth < 1 || depth > 4096 || h.maxval > 65535)
        return depth ? kUnreadable : kUnsupportedSubformat;
    if (!h.maxval)
        h.maxval = t.rfind("BLACKANDWHITE", 0) == 0 ? 1 : 255;
    // The tuple type names the channels; without a known type the depth does.
    const bool colour = depth >= 3 && (knownType ? t.rfind("RGB", 0) == 0 : true);
    const bool alpha = knownType ? alphaType && depth >= (colour ? 4u : 2u) : depth == 2 || depth >= 4;
    if (!SetSizeForRaster(image, h.width, h.height, int64_t(h.width) * depth * (h.maxval > 255 ? 2 : 1),
                          s.Size() - s.pos, false))
        return kUnreadable;
    ReadRawTuples(s, image, Scale(h.maxval), depth, colour, alpha ? (colour ? 3 : 1) : -1);
    return kReadOk;
}

int ReadPFM(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    Scanner s(file);
    if (s.Size() < 3 || *s.At(0) != 'P' || (*s.At(1) != 'F' && *s.At(1) != 'f') || !IsSpace(*s.At(2)))
        return kUnreadable;
    const int channels = *s.At(1) == 'F' ? 3 : 1;
    s.pos = 2;
    uint32_t width = 0, height = 0;
    if (!s.Number(width) || !s.Number(height))
        return kUnreadable;
    const std::string scaleText = s.Word();
    char* end = nullptr;
    const double scaleValue = std::strtod(scaleText.c_str(), &end);
    if (scaleText.empty() || *end || scaleValue == 0 || std::isnan(scaleValue))
        return kUnreadable;
    if (s.pos < s.Size())
        ++s.pos; // the one whitespace byte before the samples
    if (!SetSizeForRaster(image, width, height, int64_t(width) * channels * 4, s.Size() - s.pos))
        return kUnreadable;
    // The scale's sign gives the byte order; rows run from the bottom up.
    const bool little = scaleValue < 0;
    const int64_t total = image.PixelCount() * channels;
    const int64_t have = std::min(total, std::max<int64_t>(s.Size() - s.pos, 0) / 4);
    std::vector<float> samples(static_cast<size_t>(have));
    const uint8_t* p = s.At(s.pos);
    float peak = 0;
    for (int64_t i = 0; i < have; ++i, p += 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        if (!little)
            v = __builtin_bswap32(v);
        samples[size_t(i)] = std::bit_cast<float>(v);
        if (samples[size_t(i)] > peak)
            peak = samples[size_t(i)];
    }
    // Most programs store 0..1; some store 0..255. A map that never exceeds
    // 1 is the former.
    const double factor = peak <= 1.0f ? 255.0 : 1.0;
    auto byte = [factor](float v) {
        const double x = v * factor;
        return !(x > 0) ? 0 : x >= 255 ? 255 : int(std::nearbyint(x));
    };
    for (int64_t i = 0; i < image.PixelCount(); ++i) {
        const int64_t at = i * channels;
        const int y = int(image.Height - 1 - i / image.Width), x = int(i % image.Width);
        auto value = [&](int c) { return at + c < have ? byte(samples[size_t(at + c)]) : 0; };
        image.SetPixelFast(x, y, channels == 3 ? RGBAToColor(value(0), value(1), value(2), 255) : Grey(uint8_t(value(0))));
    }
    return kReadOk;
}

int ReadP7(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    Scanner s(file);
    if (s.Size() < 3 || *s.At(0) != 'P' || *s.At(1) != '7' || !IsSpace(*s.At(2)))
        return kUnreadable;
    s.pos = 2;
    s.Word(); // the "332" of the format
    uint32_t width = 0, height = 0, maxval = 0;
    if (!s.Number(width) || !s.Number(height) || !s.Number(maxval))
        return kUnreadable;
    if (!SetSizeForRaster(image, width, height, width, s.Size() - s.pos))
        return kUnreadable;
    s.EndRawHeader(int64_t(width) * height);
    // 3-3-2 packing, each field scaled to the full 0..255 range.
    const int64_t total = image.PixelCount();
    const int64_t have = std::min(total, std::max<int64_t>(s.Size() - s.pos, 0));
    const uint8_t* p = s.At(s.pos);
    TColor* out = image.Data();
    for (int64_t i = 0; i < have; ++i) {
        const uint8_t b = p[i];
        out[i] = RGBAToColor((b >> 5) * 255 / 7, (b >> 2 & 7) * 255 / 7, (b & 3) * 255 / 3, 255);
    }
    std::fill(out + have, out + total, kBlack);
    return kReadOk;
}

void WriteHeader(TQFile& out, const char* magic, const TQBitmap& work, bool withMaxval)
{
    std::string h = std::string(magic) + "\r" + std::to_string(work.Width) + " " + std::to_string(work.Height) + "\r";
    if (withMaxval)
        h += "255\r";
    out.WriteString(h);
}

void WritePNM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    WriteHeader(out, "P6", work, true);
    std::vector<uint8_t> row(size_t(work.Width) * 3);
    for (int y = 0; y < work.Height; ++y) {
        ColorsToRgb(work.Row(y), row.data(), work.Width);
        out.WriteBytes(row.data(), row.size());
    }
}

void WritePGM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    WriteHeader(out, "P5", work, true);
    std::vector<uint8_t> row(size_t(work.Width));
    for (int y = 0; y < work.Height; ++y) {
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x)
            row[size_t(x)] = uint8_t(in[x] >> 16);
        out.WriteBytes(row.data(), row.size());
    }
}

void WritePBM(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    WriteHeader(out, "P4", work, false);
    std::vector<uint8_t> row((size_t(work.Width) + 7) / 8);
    for (int y = 0; y < work.Height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x)
            if (!(in[x] >> 16 & 1)) // black after the reduction
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        out.WriteBytes(row.data(), row.size());
    }
}

constexpr TReadRow kReaders[] = {
    {"PPM PGM PBM PNM RPPM RPNM RPGM RPBM", ReadPNM},
    {"PAM", ReadPAM},
    {"PFM", ReadPFM},
    {"P7", ReadP7},
};

constexpr TWriteRow kWriters[] = {
    {"PNM", "PNM - Portable Image", {}, TReduction::None, WritePNM},
    // Users name a P6 file .ppm as often as .pnm.
    {"PPM", "PPM - Portable Pixmap", {}, TReduction::None, WritePNM},
    {"PBM", "PBM - Portable Bitmmap", {}, TReduction::BlackWhite, WritePBM},
    {"PGM", "PGM - Portable Grayscale", {}, TReduction::Grey, WritePGM},
};

} // namespace

const TFormatFamily& NetpbmFamily()
{
    static const TFormatFamily family{"netpbm", kReaders, kWriters};
    return family;
}

} // namespace pelk
