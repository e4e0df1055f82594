// Palette files in three text formats, told apart by their first line:
// paint.net (";paint.net", AARRGGBB lines), GIMP ("GIMP Palette", R G B
// name lines) and JASC ("JASC-PAL", version, count, R G B lines). Every
// line and the number of colours are bounded, so any bytes give a palette
// or nothing.
#include <algorithm>
#include <filesystem>

#include "core/file.h"
#include "operations/palettes.h"

namespace pelk {

const char kPaletteFileFilter[] = "All Files|*.*|All Supported Palletes|*.GPL;*.TXT;*.PAL|paint.net Palette|*.TXT|"
                                  "Gimp Palette|*.GPL|JASC Palette|*.PAL";
const char kInvalidPaletteFile[] = "Invalid Palette File";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Walks the lines of a text, ended by CR, LF or CR LF.
class TLines {
public:
    explicit TLines(std::string_view text) : text_(text) {}

    // The next line; false at the end and for a line longer than
    // kMaxPaletteLine, which no palette file has.
    bool Next(std::string_view& line)
    {
        if (pos_ >= text_.size())
            return false;
        size_t end = text_.find_first_of("\r\n", pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        if (end - pos_ > size_t(kMaxPaletteLine)) {
            tooLong_ = true;
            return false;
        }
        line = text_.substr(pos_, end - pos_);
        pos_ = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        return true;
    }
    bool TooLong() const { return tooLong_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    bool tooLong_ = false;
};

// The blank-separated words of a line, at most max of them (the rest of
// the line is dropped).
std::vector<std::string_view> Words(std::string_view line, size_t max)
{
    std::vector<std::string_view> words;
    line = Trim(line);
    while (!line.empty() && words.size() < max) {
        size_t end = 0;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        words.push_back(line.substr(0, end));
        line = Trim(line.substr(end));
    }
    return words;
}

// A channel written in decimal, 0..255.
std::optional<int> Channel(std::string_view s)
{
    if (s.empty() || s.size() > 3)
        return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v <= 255 ? std::optional<int>(v) : std::nullopt;
}

std::optional<TColor> DecimalColour(std::string_view r, std::string_view g, std::string_view b)
{
    const auto red = Channel(r), green = Channel(g), blue = Channel(b);
    if (!red || !green || !blue)
        return std::nullopt;
    return RGBAToColor(*red, *green, *blue, 255);
}

enum class TLine { Skip, Colour, Bad };

// paint.net: comments begin with ";", every other line is one colour text.
TLine PaintNetLine(std::string_view line, TColor& c)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';')
        return TLine::Skip;
    const auto colour = ParseHexColour(line);
    return colour ? (c = *colour, TLine::Colour) : TLine::Bad;
}

// GIMP: "R G B name" lines after the header; "Name:" and "Columns:" are
// header lines and "#" starts a comment.
TLine GimpLine(std::string_view line, TColor& c)
{
    line = Trim(line);
    if (line.empty() || line.front() == '#' || line.starts_with("Name:") || line.starts_with("Columns:"))
        return TLine::Skip;
    const std::vector<std::string_view> w = Words(line, 3);
    const auto colour = w.size() == 3 ? DecimalColour(w[0], w[1], w[2]) : std::nullopt;
    return colour ? (c = *colour, TLine::Colour) : TLine::Bad;
}

// JASC: "R G B" lines after the version and the count; a line of fewer
// than three words is passed over.
TLine JascLine(std::string_view line, TColor& c)
{
    const std::vector<std::string_view> w = Words(line, 4);
    if (w.size() < 3)
        return TLine::Skip;
    const auto colour = w.size() == 3 ? DecimalColour(w[0], w[1], w[2]) : std::nullopt;
    return colour ? (c = *colour, TLine::Colour) : TLine::Bad;
}

bool IsPaintNetHeader(std::string_view line)
{
    if (!line.starts_with(';'))
        return false;
    line = Trim(line.substr(1)); // files written by paint.net have "; paint.net"
    return line.size() >= 9 && std::equal(line.begin(), line.begin() + 9, "paint.net",
                                           [](char a, char b) { return (a | 0x20) == b; });
}

const struct {
    bool (*Header)(std::string_view line0);
    size_t FirstColourLine;
    TLine (*Line)(std::string_view line, TColor& c);
} kKinds[] = {
    {IsPaintNetHeader, 1, PaintNetLine},
    {[](std::string_view l) { return l.starts_with("GIMP Palette"); }, 1, GimpLine},
    {[](std::string_view l) { return l.starts_with("JASC-PAL"); }, 3, JascLine},
};

} // namespace

std::optional<TPaletteColours> PaletteFromText(std::span<const uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) // a UTF-8 byte order mark
        text.remove_prefix(3);
    TLines lines(text);
    std::string_view line;
    if (!lines.Next(line))
        return std::nullopt;
    for (const auto& kind : kKinds) {
        if (!kind.Header(line))
            continue;
        TPaletteColours colours;
        for (size_t i = 1; lines.Next(line); ++i) {
            TColor c;
            switch (i < kind.FirstColourLine ? TLine::Skip : kind.Line(line, c)) {
            case TLine::Skip:
                break;
            case TLine::Colour:
                if (colours.size() == size_t(kMaxPaletteEntries))
                    return std::nullopt;
                colours.push_back(c);
                break;
            case TLine::Bad:
                return std::nullopt;
            }
        }
        if (lines.TooLong() || colours.empty())
            return std::nullopt;
        return colours;
    }
    return std::nullopt;
}

std::optional<TPaletteColours> LoadPaletteFile(const std::string& fileName)
{
    // Only a plain file: opening a pipe would wait for a writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return std::nullopt;
    try {
        const TQFile file(fileName, "r", kMaxPaletteFileBytes);
        return PaletteFromText(std::span(file.Data(), size_t(file.Size())));
    } catch (const EFOpenError&) {
        return std::nullopt;
    }
}

} // namespace pelk
