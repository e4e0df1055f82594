// The C headers GIMP exports: "static unsigned int width = W;" and the
// height, then either the RGB pixels as string literals, four characters of
// six bits each (code minus 33) per pixel, or, for an indexed picture, a
// colour map of {r,g,b} triples and an array of indices.
#include <string>

#include "core/picture_size.h"
#include "formats/result_codes.h"
#include "formats/text_units.h"

namespace pelk {

namespace {

// The number after "=" on the line that holds key, or 0.
int64_t ValueOf(std::string_view t, std::string_view key)
{
    const size_t at = t.find(key);
    if (at == std::string_view::npos)
        return 0;
    size_t pos = t.find('=', at);
    const size_t line = t.find('\n', at);
    if (pos == std::string_view::npos || pos > line)
        return 0;
    ++pos;
    uint32_t v = 0;
    return ReadNumber(t, pos, v) ? v : 0;
}

// The characters of the string literals from pos on, escapes undone, four
// at a time.
int ReadRgb(std::string_view t, size_t pos, TQBitmap& image)
{
    int chars[4];
    int n = 0;
    int64_t pixel = 0;
    const int64_t total = image.PixelCount();
    bool inString = false;
    for (; pos < t.size() && pixel < total; ++pos) {
        char c = t[pos];
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (!inString)
            continue;
        if (c == '\\' && pos + 1 < t.size())
            c = t[++pos];
        chars[n++] = (uint8_t(c) - 33) & 63;
        if (n == 4) {
            image.Data()[pixel++] = RGBAToColor(chars[0] << 2 | chars[1] >> 4, (chars[1] & 15) << 4 | chars[2] >> 2,
                                                (chars[2] & 3) << 6 | chars[3], 255);
            n = 0;
        }
    }
    return kReadOk;
}

// The numbers inside the braces that follow pos, until the closing brace.
template <typename Each>
void ForBraced(std::string_view t, size_t pos, Each each)
{
    pos = t.find('{', pos);
    if (pos == std::string_view::npos)
        return;
    ++pos;
    for (;;) {
        while (pos < t.size() && (IsBlank(t[pos]) || t[pos] == ',' || t[pos] == '{' || t[pos] == '}')) {
            const bool end = t[pos] == '}' && pos + 1 < t.size() && t[pos + 1] == ';';
            ++pos;
            if (end)
                return;
        }
        uint32_t v = 0;
        if (!ReadNumber(t, pos, v) || !each(v))
            return;
    }
}

int ReadIndexed(std::string_view t, TQBitmap& image)
{
    TColor map[256] = {};
    int entry = 0, channel = 0;
    uint32_t rgb[3] = {};
    ForBraced(t, t.find("header_data_cmap["), [&](uint32_t v) {
        rgb[channel++] = v & 0xFF;
        if (channel == 3) {
            map[entry++] = RGBAToColor(int(rgb[0]), int(rgb[1]), int(rgb[2]), 255);
            channel = 0;
        }
        return entry < 256;
    });
    const size_t data = t.find("header_data[]");
    if (data == std::string_view::npos)
        return kReadOk;
    int64_t pixel = 0;
    ForBraced(t, data, [&](uint32_t v) {
        image.Data()[pixel++] = map[v & 0xFF];
        return pixel < image.PixelCount();
    });
    return kReadOk;
}

} // namespace

int ReadGimpHeader(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const std::string_view t = TextOf(file);
    const std::string_view first = t.substr(0, t.find('\n'));
    if (first.find("GIMP header image file format") == std::string_view::npos)
        return kUnreadable;
    const bool indexed = first.find("(INDEXED)") != std::string_view::npos;
    // The macro that explains the encoding comes before the data and names
    // it too; the data is what the declaration "*header_data" or
    // "header_data[]" starts.
    const size_t data = t.find(indexed ? "header_data_cmap[256]" : "*header_data");
    const int64_t width = ValueOf(t, "int width"), height = ValueOf(t, "int height");
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    // A pixel takes four characters, an index a digit and a comma at least.
    if (width < 1 || height < 1 || data == std::string_view::npos ||
        !SetSizeForRaster(image, width, height, width * (indexed ? 2 : 4), int64_t(t.size() - data)))
        return kUnreadable;
    image.Fill(0xFF000000u);
    return indexed ? ReadIndexed(t.substr(data), image) : ReadRgb(t, data, image);
}

} // namespace pelk
