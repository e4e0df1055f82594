// FITS images: 80-character cards in blocks of 2880 bytes up to the END
// card, then the data at the next block. BITPIX 8, 16, 32 and 64 (signed
// big-endian integers, 8 unsigned) and -32, -64 (IEEE floats); physical
// values are BZERO + BSCALE x stored. Shown as 8-bit grey the way
// ImageMagick shows them: DATAMIN to DATAMAX when the header gives them,
// else the integer type's range, or the floats' own range. The lowest row
// comes first. Three planes (NAXIS3 = 3) are red, green and blue, as netpbm
// writes colour pictures.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/picture_size.h"
#include "core/decode.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/scientific_units.h"

namespace pelk {

namespace {

constexpr int64_t kCard = 80, kBlock = 2880;

struct TFitsHeader {
    bool Simple = false;
    int Bitpix = 0, Naxis = -1;
    int64_t Axis[3] = {0, 1, 1};
    double Zero = 0, Scale = 1;
    bool HasMin = false, HasMax = false;
    double Min = 0, Max = 0;
    int64_t Data = 0;
};

std::string Trimmed(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The value field of a card: after "= ", up to a "/" comment outside quotes.
std::string ValueOf(std::string_view card)
{
    if (card.size() < 10 || card[8] != '=')
        return {};
    std::string_view v = card.substr(10);
    bool quoted = false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\'')
            quoted = !quoted;
        else if (v[i] == '/' && !quoted)
            return Trimmed(v.substr(0, i));
    }
    return Trimmed(v);
}

bool Number(const std::string& text, double& value)
{
    std::string t = text;
    std::replace(t.begin(), t.end(), 'D', 'E'); // Fortran's exponent letter
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return !t.empty() && *end == 0 && std::isfinite(value);
}

// A whole-number value; values no picture could have become -1.
int64_t Whole(double v) { return v >= -1e9 && v <= 1e9 ? int64_t(v) : -1; }

int ParseHeader(const TByteView& b, TFitsHeader& h)
{
    for (int64_t at = 0; at + kCard <= b.Size(); at += kCard) {
        const std::string_view card(reinterpret_cast<const char*>(b.From(at).data()), size_t(kCard));
        const std::string key = Trimmed(card.substr(0, 8)), value = ValueOf(card);
        double v = 0;
        const bool number = Number(value, v);
        if (key == "END") {
            h.Data = (at + kCard + kBlock - 1) / kBlock * kBlock;
            return h.Simple ? kReadOk : kUnreadable;
        }
        if (at == 0 && key != "SIMPLE")
            return kUnreadable;
        if (key == "SIMPLE")
            h.Simple = !value.empty();
        else if (key == "BITPIX" && number)
            h.Bitpix = int(Whole(v));
        else if (key == "NAXIS" && number)
            h.Naxis = int(Whole(v));
        else if (key.size() == 6 && key.compare(0, 5, "NAXIS") == 0 && key[5] >= '1' && key[5] <= '3' && number)
            h.Axis[key[5] - '1'] = Whole(v);
        else if (key == "BZERO" && number)
            h.Zero = v;
        else if (key == "BSCALE" && number)
            h.Scale = v;
        else if (key == "DATAMIN" && number)
            h.HasMin = true, h.Min = v;
        else if (key == "DATAMAX" && number)
            h.HasMax = true, h.Max = v;
    }
    return kUnreadable; // no END card
}

// The stored value of sample i as a double.
double Sample(const uint8_t* p, int bitpix, int64_t i)
{
    const int bytes = std::abs(bitpix) / 8;
    uint64_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v = v << 8 | p[i * bytes + k];
    switch (bitpix) {
    case 8:
        return double(v);
    case 16:
        return double(int16_t(v));
    case 32:
        return double(int32_t(v));
    case 64:
        return double(int64_t(v));
    case -32:
        return double(std::bit_cast<float>(uint32_t(v)));
    default:
        return std::bit_cast<double>(v);
    }
}

} // namespace

int ReadFITS(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    TFitsHeader h;
    if (const int code = ParseHeader(b, h); code != kReadOk)
        return code;
    if (h.Bitpix != 8 && h.Bitpix != 16 && h.Bitpix != 32 && h.Bitpix != 64 && h.Bitpix != -32 && h.Bitpix != -64)
        return kUnsupportedSubformat;
    if (h.Naxis < 1)
        return kUnreadable; // a header without a picture
    const int64_t width = h.Axis[0], height = h.Naxis >= 2 ? h.Axis[1] : 1;
    const int planes = h.Naxis >= 3 && h.Axis[2] == 3 ? 3 : 1;
    const int bytes = std::abs(h.Bitpix) / 8;
    if (width < 1 || height < 1 ||
        !SetSizeForRaster(image, width, height, width * planes * bytes, b.Size() - h.Data, false))
        return kUnreadable;
    // The stored samples, zeros where the file ends early.
    const int64_t count = width * height * planes;
    std::vector<uint8_t> data(size_t(count * bytes), 0);
    const std::span<const uint8_t> stored = b.From(h.Data);
    if (!stored.empty())
        std::memcpy(data.data(), stored.data(), std::min(stored.size(), data.size()));

    double lo = 0, hi = h.Bitpix > 0 ? std::ldexp(1.0, h.Bitpix) - 1 : 0;
    if (h.Bitpix < 0) {
        lo = INFINITY, hi = -INFINITY;
        for (int64_t i = 0; i < count; ++i) {
            const double v = h.Zero + h.Scale * Sample(data.data(), h.Bitpix, i);
            if (std::isfinite(v))
                lo = std::min(lo, v), hi = std::max(hi, v);
        }
    }
    if (h.HasMin && h.HasMax && h.Max > h.Min)
        lo = h.Min, hi = h.Max;
    const double range = hi > lo ? hi - lo : INFINITY;
    auto grey = [&](int64_t i) {
        const double v = (h.Zero + h.Scale * Sample(data.data(), h.Bitpix, i) - lo) * 255 / range;
        return v > 0 ? (v >= 255 ? 255 : int(Nearest(v))) : 0;
    };
    const int64_t plane = width * height;
    for (int64_t y = 0; y < height; ++y) {
        TColor* out = image.Row(int(height - 1 - y));
        for (int64_t x = 0; x < width; ++x) {
            const int64_t i = y * width + x;
            out[x] = planes == 3 ? RGBAToColor(grey(i), grey(plane + i), grey(2 * plane + i), 255) : Grey(grey(i));
        }
    }
    return kReadOk;
}

} // namespace pelk
