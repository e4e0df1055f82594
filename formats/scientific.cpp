#include "core/picture_size.h"
#include "formats/scientific.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/decode.h"
#include "formats/result_codes.h"
#include "formats/retro/retro_common.h"
#include "formats/scientific_units.h"

namespace pelk {

namespace {

// JPEG 2000 test images: "PG ML +8 640 480" (or LM, little-endian; the
// sign written with the depth or apart), the line end, then samples of
// one, two or four bytes by the depth. Signed samples are shifted up by
// half their range, and every sample is scaled from its depth to 8 bits.
int ReadPGX(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const std::span<const uint8_t> all = b.From(0);
    const std::string_view text(reinterpret_cast<const char*>(all.data()), all.size());
    const bool bigEndian = text.substr(0, 6) == "PG ML ";
    if (!bigEndian && text.substr(0, 6) != "PG LM ")
        return kUnreadable;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return kUnreadable;
    std::vector<std::string> words;
    for (size_t i = 6; i < end;) {
        while (i < end && (text[i] == ' ' || text[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < end && text[i] != ' ' && text[i] != '\r')
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    bool isSigned = false;
    if (!words.empty() && (words[0][0] == '+' || words[0][0] == '-')) {
        isSigned = words[0][0] == '-';
        words[0].erase(0, 1);
        if (words[0].empty())
            words.erase(words.begin());
    }
    if (words.size() != 3)
        return kUnreadable;
    const int depth = StrToIntDef0(words[0]);
    const int64_t width = StrToIntDef0(words[1]), height = StrToIntDef0(words[2]);
    if (depth < 1 || depth > 32)
        return kUnsupportedSubformat;
    const int bytes = depth <= 8 ? 1 : depth <= 16 ? 2 : 4;
    const int64_t data = int64_t(end) + 1;
    if (width < 1 || height < 1 || !SetSizeForRaster(image, width, height, width * bytes, b.Size() - data, false))
        return kUnreadable;
    const double top = std::ldexp(1.0, depth) - 1;
    TColor* out = image.Data();
    for (int64_t i = 0; i < image.PixelCount(); ++i) {
        uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= uint64_t(b[data + i * bytes + (bigEndian ? bytes - 1 - k : k)]) << (8 * k);
        v &= (uint64_t(1) << depth) - 1;
        if (isSigned) // two's complement of depth bits, moved to 0 .. 2^depth - 1
            v ^= uint64_t(1) << (depth - 1);
        out[i] = Grey(int(Nearest(double(v) * 255 / top)));
    }
    return kReadOk;
}

// IPLab masks: "iiii", two words, "data", the size at 20 and 24, one byte
// per pixel from 44 on, 255 white and anything else black.
int ReadIPL(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    const std::span<const uint8_t> all = b.From(0);
    if (all.size() < 16 || std::memcmp(all.data(), "iiii", 4) != 0 || std::memcmp(all.data() + 12, "data", 4) != 0)
        return kUnreadable;
    const int64_t width = b.LongLE(20), height = b.LongLE(24);
    if (width < 1 || height < 1 || !SetSizeForRaster(image, width, height, width, b.Size() - 44, false))
        return kUnreadable;
    TColor* out = image.Data();
    for (int64_t i = 0; i < image.PixelCount(); ++i)
        out[i] = b[44 + i] == 255 ? kWhite : kBlack;
    return kReadOk;
}

// Slow-scan pictures: 256 x 240, red, green and blue of 6 bits each.
int ReadHRZ(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const TByteView b(file);
    image.SetSizeUncleared(256, 240);
    TColor* out = image.Data();
    for (int64_t i = 0; i < 256 * 240; ++i)
        out[i] = RGBAToColor(b[3 * i] * 4, b[3 * i + 1] * 4, b[3 * i + 2] * 4, 255);
    return kReadOk;
}

void WriteHRZ(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(work.PixelCount()) * 3);
    for (int64_t i = 0; i < work.PixelCount(); ++i) {
        const TColor c = work.Data()[i];
        bytes.insert(bytes.end(), {uint8_t(RedOf(c) >> 2), uint8_t(GreenOf(c) >> 2), uint8_t(BlueOf(c) >> 2)});
    }
    out.WriteBytes(bytes.data(), bytes.size());
}

constexpr TReadRow kReaders[] = {
    {"FTS FITS FIT", ReadFITS}, {"RAD HDR RGBE", ReadRadiance}, {"YUV", ReadYUV},
    {"RAW", ReadRAW},           {"J6I", ReadJ6I},               {"ITHMB", ReadITHMB},
    {"PGX", ReadPGX},           {"IPL", ReadIPL},               {"411", Read411, nullptr, {4608}},
    {"HRZ", ReadHRZ, nullptr, {184320}},
};

constexpr TWriteRow kWriters[] = {
    {"HRZ", "HRZ - Slowscan", FixedCanvas(256, 240), TReduction::None, WriteHRZ},
    {"RAD", "RAD - Radiance RGBE", {}, TReduction::None, WriteRadiance},
};

} // namespace

const TFormatFamily& ScientificFamily()
{
    static const TFormatFamily family{"scientific", kReaders, kWriters};
    return family;
}

} // namespace pelk
