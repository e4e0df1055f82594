/*
 * Supplies number scanning for text formats, reads and writes CSV itself, and ties the text
 * readers and writers into one family table. CSV reading takes two passes over the same view: the
 * first rejects foreign characters and measures the picture, the second fills pixels and relies on
 * that check to advance. ReadNumber saturates large values, while the CSV path uses CsvValue,
 * which wraps to 8 bits.
 */
#include "formats/text.h"

#include <algorithm>
#include <string>

#include "formats/result_codes.h"
#include "formats/text_units.h"

namespace pelk {

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Leading blanks and commas are skipped even when no number follows, so pos may move on failure;
// value is then left untouched.
bool ReadNumber(std::string_view text, size_t& pos, uint32_t& value)
{
    while (pos < text.size() && (IsBlank(text[pos]) || text[pos] == ','))
        ++pos;
    // The prefix counts only with a hex digit behind it: "0x1F" gives 31, but "0xZ" gives 0 and
    // stops at the x.
    const bool hex = pos + 2 < text.size() && text[pos] == '0' && Lower(text[pos + 1]) == 'x' &&
                     HexDigit(text[pos + 2]) >= 0;
    if (hex)
        pos += 2;
    else if (pos >= text.size() || !IsDigit(text[pos]))
        return false;
    uint64_t v = 0;
    // Clamping at each digit keeps v within 32 bits, so the next multiplication cannot overflow 64
    // bits however long the number.
    for (int d; pos < text.size() && (d = hex ? HexDigit(text[pos]) : IsDigit(text[pos]) ? text[pos] - '0' : -1) >= 0;
         ++pos)
        v = std::min<uint64_t>(v * (hex ? 16 : 10) + uint64_t(d), 0xFFFFFFFFull);
    value = uint32_t(v);
    return true;
}

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Past the line end at pos: CR, LF or CR LF.
size_t NextLine(std::string_view t, size_t pos)
{
    if (pos < t.size() && t[pos] == '\r')
        ++pos;
    else if (pos < t.size() && t[pos] == '\n')
        return pos + 1;
    // Reached after a CR, to take the LF of a CR LF pair; LF LF stays two line ends.
    if (pos < t.size() && t[pos] == '\n')
        ++pos;
    return pos;
}

// A CSV value as a 32-bit integer, of which the low 8 bits count; a value
// beyond 32 bits counts as 0, as the empty value does.
int CsvValue(std::string_view t, size_t& pos)
{
    int64_t v = 0;
    bool overflow = false;
    for (; pos < t.size() && IsDigit(t[pos]); ++pos)
        if (!overflow && (v = v * 10 + (t[pos] - '0')) > INT32_MAX)
            overflow = true;
    // For example, 300 gives 44 and 2147483648 gives 0.
    return overflow ? 0 : int(v & 0xFF);
}

// One line per row of decimal grey values; only digits, commas and line
// ends may occur. The first line fixes the width; missing values are black.
int ReadCSV(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    const std::string_view t = TextOf(file);
    int64_t width = 1, height = 0;
    bool firstLine = true;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ',') {
            // Commas count on the first line only, so "7,8,9" makes width 3 and a trailing comma
            // adds a column.
            width += firstLine;
        } else if (IsLineEnd(c)) {
            ++height;
            firstLine = false;
            // One back, because the loop's own increment follows.
            i = NextLine(t, i) - 1;
        } else if (!IsDigit(c)) {
            return kUnreadable;
        }
    }
    // A last line without a line end still counts as a row.
    if (!t.empty() && !IsLineEnd(t.back()))
        ++height;
    if (t.empty() || IsLineEnd(t[0]))
        return kUnreadable; // an empty first line holds no value
    if (width > kMaxReaderSide || height > kMaxReaderSide)
        return kTooBig;
    image.SetSize(width, height);
    image.Fill(0xFF000000u);
    size_t pos = 0;
    for (int y = 0; y < image.Height && pos < t.size(); ++y) {
        TColor* out = image.Row(y);
        // Each turn must consume a digit or comma; any other character would loop forever, which
        // the first pass rules out.
        for (int x = 0; pos < t.size() && !IsLineEnd(t[pos]);) {
            const int v = CsvValue(t, pos);
            // Values past the width are still consumed, but dropped.
            if (x < image.Width)
                out[x++] = 0xFF000000u | TColor(v) * 0x010101u;
            if (pos < t.size() && t[pos] == ',')
                ++pos;
        }
        pos = NextLine(t, pos);
    }
    return kReadOk;
}

void WriteCSV(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    std::string line;
    for (int y = 0; y < work.Height; ++y) {
        line.clear();
        const TColor* in = work.Row(y);
        for (int x = 0; x < work.Width; ++x) {
            if (x)
                line += ',';
            // The row's Grey reduction makes one channel enough.
            line += std::to_string(BlueOf(in[x]));
        }
        line += "\r\n";
        out.WriteString(line);
    }
}

constexpr TReadRow kReaders[] = {
    {"CSV", ReadCSV},
    {"HTM HTML", ReadHTML},
    {"WRL", ReadVRML},
    {"H", ReadGimpHeader},
};

constexpr TWriteRow kWriters[] = {
    {"HTM", "HTM - HTML Table", kHtmlCanvas, TReduction::None, WriteHTML},
    {"CSV", "CSV - Comma Separated Grayscale", {}, TReduction::Grey, WriteCSV},
    {"WRL", "WRL - VRML v2.0 Texture", {}, TReduction::None, WriteVRML},
};

} // namespace

const TFormatFamily& TextFamily()
{
    static const TFormatFamily family{"text", kReaders, kWriters};
    return family;
}

} // namespace pelk
