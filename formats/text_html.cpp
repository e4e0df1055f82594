// HTML tables of one cell per pixel. The rows and cells are those of the
// first table itself: tables nested in its cells (netpbm's pamtohtmltbl
// puts one in every cell) and their rows and cells do not count. A cell's
// colour is the "#" and six hex digits in its tag, in any case; a row with
// fewer cells than the first ends in black.
#include <algorithm>
#include <cstdio>
#include <string>

#include "formats/result_codes.h"
#include "formats/text_units.h"

namespace pelk {

namespace {

bool NameAt(std::string_view t, size_t pos, std::string_view name)
{
    if (pos + name.size() > t.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (Lower(t[pos + i]) != name[i])
            return false;
    // The name must end there: "<td" is not "<tdx".
    const size_t end = pos + name.size();
    return end == t.size() || !((Lower(t[end]) >= 'a' && Lower(t[end]) <= 'z') || IsDigit(t[end]));
}

size_t FindTable(std::string_view t)
{
    for (size_t i = 0; i + 6 <= t.size(); ++i)
        if (t[i] == '<' && NameAt(t, i + 1, "table"))
            return i;
    return std::string_view::npos;
}

// The colour of a cell tag that runs from pos to its ">": opaque black
// without one.
TColor CellColour(std::string_view t, size_t pos, size_t end)
{
    for (size_t i = pos; i + 7 <= end; ++i) {
        if (t[i] != '#')
            continue;
        uint32_t rgb = 0;
        int k = 0;
        for (; k < 6 && HexDigit(t[i + 1 + size_t(k)]) >= 0; ++k)
            rgb = rgb << 4 | uint32_t(HexDigit(t[i + 1 + size_t(k)]));
        if (k == 6)
            return 0xFF000000u | rgb;
    }
    return 0xFF000000u;
}

// Walks the first table's own tags; onRow() at each row, onCell(colour) at
// each cell.
template <typename Row, typename Cell>
void WalkTable(std::string_view t, size_t start, Row onRow, Cell onCell)
{
    int depth = 0;
    for (size_t i = start; i < t.size(); ++i) {
        if (t[i] != '<')
            continue;
        const bool closing = i + 1 < t.size() && t[i + 1] == '/';
        const size_t name = i + 1 + (closing ? 1 : 0);
        size_t end = t.find('>', name);
        if (end == std::string_view::npos)
            end = t.size();
        if (NameAt(t, name, "table")) {
            depth += closing ? -1 : 1;
            if (depth == 0)
                return;
        } else if (depth == 1 && !closing && NameAt(t, name, "tr")) {
            if (!onRow())
                return;
        } else if (depth == 1 && !closing && NameAt(t, name, "td")) {
            if (!onCell(CellColour(t, name, end)))
                return;
        }
        i = end;
    }
}

int ReadHTML(const std::string_view t, TQBitmap& image)
{
    const size_t table = FindTable(t);
    if (table == std::string_view::npos)
        return kUnreadable;
    int64_t rows = 0, columns = 0;
    WalkTable(
        t, table, [&] { return ++rows <= kMaxReaderSide; },
        [&](TColor) {
            if (rows == 1)
                ++columns;
            return columns <= kMaxReaderSide;
        });
    if (rows > kMaxReaderSide || columns > kMaxReaderSide)
        return kTooBig;
    if (rows == 0 || columns == 0)
        return kUnreadable;
    image.SetSize(columns, rows);
    image.Fill(0xFF000000u);
    int y = -1, x = 0;
    WalkTable(
        t, table,
        [&] {
            ++y;
            x = 0;
            return true;
        },
        [&](TColor c) {
            if (y >= 0 && x < image.Width)
                image.SetPixelFast(x, y, c);
            ++x;
            return true;
        });
    return kReadOk;
}

} // namespace

int ReadHTML(const TReadRow&, const std::string&, TQFile& file, TQBitmap& image)
{
    return ReadHTML(TextOf(file), image);
}

// The document: a style sheet that makes every cell one pixel, then the
// rows of cells, a line end after every twentieth cell.
void WriteHTML(const TWriteRow&, const TQBitmap&, TQBitmap& work, TQFile& out)
{
    static const char* const kPrologue[] = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
        "<html lang=\"en\">",
        "<head>",
        "<title>Image</title>",
        "<style type=\"text/css\">",
        "table {",
        "\tborder-collapse: collapse;",
        "}",
        "td {",
        "\twidth: 1px;",
        "\theight: 1px;",
        "\tborder: 0;",
        "\tpadding: 0;",
        "}",
        "</style>",
        "</head>",
        "<body>",
    };
    for (const char* line : kPrologue)
        out.WriteString(std::string(line) + "\r\n");
    out.WriteString("<table class=\"img" + std::to_string(work.Width) + "x" + std::to_string(work.Height) + "\">\r\n");
    std::string text;
    int64_t cells = 0;
    char cell[32];
    for (int y = 0; y < work.Height; ++y) {
        text = "<tr>";
        for (int x = 0; x < work.Width; ++x) {
            const TColor c = work.GetPixel(x, y);
            std::snprintf(cell, sizeof cell, "<td bgcolor=\"#%.2x%.2x%.2x\">", RedOf(c), GreenOf(c), BlueOf(c));
            text += cell;
            if (++cells % 20 == 0)
                text += "\r\n";
        }
        out.WriteString(text);
    }
    out.WriteString("</table></body></html>");
}

} // namespace pelk
