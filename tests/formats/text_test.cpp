// Pictures as text: comma-separated grey values, HTML tables, VRML pixel
// textures and GIMP's C headers, written and read, and text that does not
// keep to the rules: lines that never end, a million columns, numbers that
// do not parse, files that end mid-row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/write_dispatcher.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;

// Checks formats that hold pictures as text, mostly by giving the reader short handwritten files
// and naming the result code, the size and a few telling pixels. Damaged input falls into two
// groups: files that still give a picture, with the missing part black, and files refused with a
// specific code. Later tests compare the writers' text and read it back against the prepared
// picture, then try tables made by netpbm and files beyond the size limit. The string helpers here
// build the input, and the colour helpers the expected pixels.
Bytes T(const std::string& s) { return Bytes(s.begin(), s.end()); }

TColor Grey(int g) { return RGBAToColor(g, g, g, 255); }
TColor Rgb(int r, int g, int b) { return RGBAToColor(r, g, b, 255); }
// Takes alpha first, in contrast to RGBAToColor, which takes it last; swapping the order in a call
// would still compile.
TColor Argb(int a, int r, int g, int b) { return RGBAToColor(r, g, b, a); }

// Repeats the separator along with the value, so a caller wanting no trailing separator appends
// the last item itself: 3000 times "1," plus "1" is 3001 values.
std::string Times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(Text, CommaSeparatedGrey)
{
    // The first line fixes the width; later lines are cut or filled with black to match it. CR LF
    // counts as one line end, and a line end at the end of the file adds no row. Values keep only
    // their low byte, so 300 gives 300 - 256 = 44, whereas a number too large for 32 bits becomes
    // 0. A space, sign or decimal point makes the whole file unreadable. With 3000 as the limit on
    // each side, 3001 values or lines give kTooBig rather than kUnreadable.
    test::CheckCases({
        {"rows by lines", "CSV", T("1,2,3\r\n4,5,6\r\n"), kReadOk, 3, 2, {{0, 0, Grey(1)}, {2, 1, Grey(6)}}},
        {"LF and a lone CR end lines too", "CSV", T("1,2\n3,4\r5,6"), kReadOk, 2, 3,
         {{1, 1, Grey(4)}, {0, 2, Grey(5)}}},
        {"a value of 300 gives grey 44", "CSV", T("300\r\n"), kReadOk, 1, 1, {{0, 0, Grey(44)}}},
        {"a shorter second line ends in black", "CSV", T("1,2,3\r\n4\r\n"), kReadOk, 3, 2,
         {{0, 1, Grey(4)}, {1, 1, Grey(0)}, {2, 1, Grey(0)}}},
        {"values beyond the first line's width are dropped", "CSV", T("1,2\r\n3,4,5\r\n"), kReadOk, 2, 2,
         {{1, 1, Grey(4)}}},
        {"empty values are black", "CSV", T("9,,9"), kReadOk, 3, 1, {{1, 0, Grey(0)}, {2, 0, Grey(9)}}},
        {"a number beyond 32 bits counts as 0", "CSV", T("99999999999,7"), kReadOk, 2, 1,
         {{0, 0, Grey(0)}, {1, 0, Grey(7)}}},
        {"a file that ends mid-row", "CSV", T("1,2,3\r\n4,5"), kReadOk, 3, 2, {{1, 1, Grey(5)}, {2, 1, Grey(0)}}},
        {"a space after a comma", "CSV", T("1, 2\r\n"), kUnreadable},
        {"a minus sign", "CSV", T("-5,3\r\n"), kUnreadable},
        {"a decimal point", "CSV", T("1.5\r\n"), kUnreadable},
        {"an empty first line", "CSV", T("\r\n1,2\r\n"), kUnreadable},
        {"3001 values in the first line", "CSV", T(Times("1,", 3000) + "1\r\n"), kTooBig},
        {"a million columns", "CSV", T(Times("0,", 1000000) + "0"), kTooBig},
        {"3001 lines", "CSV", T(Times("1\n", 3001)), kTooBig},
    });
}

// Four cells in two rows, none of them closed. They cover a bare attribute, a quoted one, a colour
// inside a style and a cell with no colour, which must come out black.
const std::string kCells = "<table border=0>\r\n<TR><TD BGCOLOR=#FF0000><td bgcolor=\"#00ff00\">"
                           "<tr><td style=\"background:#0000Ff\"><td>";

TEST(Text, HtmlTables)
{
    // Each cell of netpbm's tables holds a table of its own.
    const std::string nested = "<TABLE WIDTH=2 HEIGHT=1 BORDER=0>\n<TR>\n"
                               "<TD BGCOLOR=#102030><TABLE><TR><TD></TD></TR></TABLE></TD>\n"
                               "<TD BGCOLOR=#405060><TABLE><TR><TD></TD></TR></TABLE></TD>\n</TR>\n</TABLE>\n";
    // The inner tables have rows and cells of their own; counting them would make the nested case
    // larger than 2 x 1. The colour in the paragraph after the table must not count either. The
    // widest row sets the size here, and a cell without six hexadecimal digits is still a cell,
    // only black. A tag cut off by the end of the file keeps the colour it already shows.
    test::CheckCases({
        {"colours in any case and any attribute", "HTM", T(kCells), kReadOk, 2, 2,
         {{0, 0, Rgb(255, 0, 0)}, {1, 0, Rgb(0, 255, 0)}, {0, 1, Rgb(0, 0, 255)}, {1, 1, Rgb(0, 0, 0)}}},
        {"nested tables do not count", "HTML", T(nested + "<p>#ffffff</p>"), kReadOk, 2, 1,
         {{0, 0, Rgb(0x10, 0x20, 0x30)}, {1, 0, Rgb(0x40, 0x50, 0x60)}}},
        {"a short row ends in black", "HTM",
         T("<table><tr><td bgcolor=#111111><td bgcolor=#222222><tr><td bgcolor=#333333>"),
         kReadOk, 2, 2, {{0, 1, Rgb(0x33, 0x33, 0x33)}, {1, 1, Rgb(0, 0, 0)}}},
        {"a colour of five digits is none", "HTM", T("<table><tr><td bgcolor=#12345>"), kReadOk, 1, 1,
         {{0, 0, Rgb(0, 0, 0)}}},
        {"a cell tag cut off at the end", "HTM", T("<table><tr><td bgcolor=#abcdef"), kReadOk, 1, 1,
         {{0, 0, Rgb(0xAB, 0xCD, 0xEF)}}},
        {"no table", "HTM", T("<html><body><tr><td bgcolor=#ffffff></body></html>"), kUnreadable},
        {"a table without cells", "HTM", T("<table><tr></tr></table>"), kUnreadable},
        {"3001 rows", "HTM", T("<table>" + Times("<tr><td>", 3001)), kTooBig},
        {"3001 columns", "HTM", T("<table><tr>" + Times("<td>", 3001)), kTooBig},
    });
}

TEST(Text, VrmlTextures)
{
    // Ends inside the open PixelTexture braces, so each case supplies only the image field and may
    // leave the braces unclosed.
    const std::string head = "#VRML V2.0 utf8\nShape { appearance Appearance { texture PixelTexture { ";
    // After the word image come width, height and components, then one number per pixel with the
    // first component in the highest byte: 0x8040 with two components is grey 0x80 and alpha 0x40.
    // Rows run upwards, so in the 2 x 2 case 0x10 and 0x20 fill the bottom row, 0x30 starts the
    // top one and the last pixel stays black. A wrong first line is kUnreadable; a VRML file
    // without a usable image field is kUnsupportedSubformat.
    test::CheckCases({
        {"the lowest row first", "WRL", T(head + "image 1 2 3 0xFF0000 0x00ff00 } } }"), kReadOk, 1, 2,
         {{0, 1, Rgb(255, 0, 0)}, {0, 0, Rgb(0, 255, 0)}}},
        {"decimal grey values on the field's line", "WRL", T(head + "image 2 1 1 0 255 }"), kReadOk, 2, 1,
         {{0, 0, Grey(0)}, {1, 0, Grey(255)}}},
        {"grey and alpha", "WRL", T(head + "image 1 1 2 0x8040 }"), kReadOk, 1, 1,
         {{0, 0, Argb(0x40, 0x80, 0x80, 0x80)}}},
        {"RGBA, four components", "WRL", T(head + "image 2 1 4 0xFF000080, 0x0000FFFF }"), kReadOk, 2, 1,
         {{0, 0, Argb(0x80, 255, 0, 0)}, {1, 0, Argb(255, 0, 0, 255)}}},
        {"a texture that ends mid-row", "WRL", T(head + "image 2 2 1 0x10 0x20 0x30"), kReadOk, 2, 2,
         {{0, 1, Grey(0x10)}, {0, 0, Grey(0x30)}, {1, 0, Grey(0)}}},
        {"a file name is not the field", "WRL", T("#VRML V2.0 utf8\nImageTexture { url \"image.png\" }"),
         kUnsupportedSubformat},
        {"width 0", "WRL", T(head + "image 0 0 3 }"), kUnsupportedSubformat},
        {"five components", "WRL", T(head + "image 1 1 5 0 }"), kUnsupportedSubformat},
        {"above 3000", "WRL", T(head + "image 3001 1 3 0 }"), kTooBig},
        {"not VRML", "WRL", T("#X3D V3.0 utf8\nimage 1 1 1 0"), kUnreadable},
    });
}

// The data argument brings its own quotes, so a case can split it into several literals or leave
// the last one open. The macro text holds numbers and the word data before the real pixels, which
// the reader has to get past.
std::string GimpHeader(int width, int height, const std::string& data)
{
    return "/*  GIMP header image file format (RGB): /tmp/x.h  */\n\n"
           "static unsigned int width = " + std::to_string(width) + ";\nstatic unsigned int height = " +
           std::to_string(height) + ";\n\n#define HEADER_PIXEL(data,pixel) {\\\n"
           "pixel[0] = (((data[0] - 33) << 2) | ((data[1] - 33) >> 4)); \\\ndata += 4; \\\n}\n"
           "static char *header_data =\n" + data + ";\n";
}

TEST(Text, GimpHeaders)
{
    // The pixels are a list of decimal indices instead of string literals. Indices 1, 0, 2 pick
    // the second, first and third map entries, so a reader that ignored the map or its order would
    // fail.
    const std::string indexed = "/*  GIMP header image file format (INDEXED): /tmp/x.h  */\n\n"
                                "static unsigned int width = 3;\nstatic unsigned int height = 1;\n\n"
                                "#define HEADER_PIXEL(data,pixel) {\\\n"
                                "pixel[0] = header_data_cmap[(unsigned char)data[0]][0]; \\\ndata ++; }\n\n"
                                "static char header_data_cmap[256][3] = {\n\t{255,255,255},\n\t{ 10, 20, 30},\n"
                                "\t{  0,  0,  0}\n\t};\nstatic char header_data[] = {\n\t1,0,\n\t2\n\t};\n";
    // Four characters carry three bytes, six bits each after subtracting 33. A quote is code 34,
    // so four of them are 1, 1, 1, 1 and give 1 << 2 = 4, 1 << 4 = 16 and (1 << 6) + 1 = 65. They
    // are escaped in the file, and a backslash taken as data would shift everything after it. In
    // the cut-short case the open literal also takes in the closing semicolon and line feed, too
    // few characters for a third pixel.
    test::CheckCases({
        {"four characters of code 33 are black, of code 96 white", "H",
         T(GimpHeader(2, 1, "\t\"!!!!````\"")), kReadOk, 2, 1, {{0, 0, Grey(0)}, {1, 0, Grey(255)}}},
        {"literals over several lines, escapes undone", "H", T(GimpHeader(2, 1, "\t\"!!!!\"\n\t\"\\\"\\\"\\\"\\\"\"")),
         kReadOk, 2, 1, {{0, 0, Grey(0)}, {1, 0, Rgb(4, 16, 65)}}},
        {"indexed: a colour map and indices", "H", T(indexed), kReadOk, 3, 1,
         {{0, 0, Rgb(10, 20, 30)}, {1, 0, Rgb(255, 255, 255)}, {2, 0, Rgb(0, 0, 0)}}},
        {"data cut short ends in black", "H", T(GimpHeader(3, 1, "\t\"````````")), kReadOk, 3, 1,
         {{1, 0, Grey(255)}, {2, 0, Grey(0)}}},
        {"without the signature", "H", T("/* C source */\nstatic unsigned int width = 1;\n"), kUnreadable},
        {"a C array of file bytes", "H",
         T("/*\n  s_h (PNM).\n*/\nstatic const unsigned char\n  MagickImage[] = {0x50};"),
         kUnreadable},
        {"width above 3000", "H", T(GimpHeader(3001, 1, "\"!!!!\"")), kTooBig},
        {"no width", "H", T(GimpHeader(0, 1, "\"!!!!\"")), kUnreadable},
    });
}

TEST(Text, WritersReadBack)
{
    // HTML: a 1024 x 512 picture becomes 512 x 256 cells.
    const TQBitmap wide = test::Ramp(1024, 512);
    const Bytes html = test::WriteAs("HTM", wide);
    TQBitmap back;
    ASSERT_EQ(test::ReadAs("HTM", html, back), kReadOk);
    // The writer halves the picture, so the text is compared with the prepared picture and not
    // with the 1024 x 512 source.
    test::ExpectSamePixels(back, PrepareWorkImage(*FindWriter("HTM"), wide));
    const std::string text(html.begin(), html.end());
    const std::string doctype =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\r\n";
    EXPECT_EQ(text.rfind(doctype, 0), 0u);
    EXPECT_NE(text.find("<table class=\"img512x256\">\r\n<tr><td bgcolor=\"#"), std::string::npos);
    // The closing tags are 22 characters long, and comparing the very end shows that no line break
    // follows them.
    EXPECT_EQ(text.substr(text.size() - 22), "</table></body></html>");

    // 25 columns are more than the twenty cells after which the writer breaks a line, so one row
    // shows both the break and the row's end.
    const TQBitmap source = test::Ramp(25, 3);
    const Bytes small = test::WriteAs("HTM", source);
    const std::string cells(small.begin(), small.end());
    const size_t first = cells.find("<tr>");
    // Every cell has the same length, so positions in the row can be computed by multiplying.
    const size_t cell = std::string("<td bgcolor=\"#000000\">").size();
    EXPECT_EQ(cells.substr(first + 4 + 20 * cell, 2), "\r\n"); // after the twentieth cell
    // Skips the row's opening tag, 25 cells and the two characters of the break; the next row
    // starts at once, with no closing tag between.
    EXPECT_EQ(cells.substr(first + 4 + 25 * cell + 2, 4), "<tr>");

    // CSV: grey values, CR LF after each row.
    TQBitmap three;
    // A 2 x 2 picture used for both the CSV and the VRML text. Its coloured pixels have unequal
    // channels, so the kind of grey average and the order of the channels show in the output.
    three.SetSize(2, 2);
    three.SetPixel(0, 0, Rgb(30, 60, 90));
    three.SetPixel(1, 0, Rgb(255, 255, 255));
    three.SetPixel(0, 1, Rgb(1, 2, 4));
    three.SetPixel(1, 1, Rgb(0, 0, 0));
    // Grey is the plain average, truncated: (30 + 60 + 90) / 3 = 60 and (1 + 2 + 4) / 3 = 2.
    // Weights for brightness would give a lower value for the first pixel.
    EXPECT_EQ(test::WriteAs("CSV", three), T("60,255\r\n2,0\r\n"));
    const TQBitmap ramp = test::Ramp(31, 17);
    ASSERT_EQ(test::ReadAs("CSV", test::WriteAs("CSV", ramp), back), kReadOk);
    test::ExpectSamePixels(back, PrepareWorkImage(*FindWriter("CSV"), ramp));

    // VRML: the scene, the lowest row first, four values to a line.
    EXPECT_EQ(test::WriteAs("WRL", three),
              T("#VRML V2.0 utf8\rGroup {\r  children [\r    Shape {\r      appearance Appearance {\r"
                "        material Material {\r          diffuseColor 1.0 1.0 1.0\r        }\r"
                "        texture PixelTexture {\r          image 2 2 3\r0x010204 0x000000 0x1e3c5a 0xffffff\r"
                "        }\r      }\r      geometry Box {}\r    }\r  ]\r}"));
    ASSERT_EQ(test::ReadAs("WRL", test::WriteAs("WRL", ramp), back), kReadOk);
    // VRML keeps full colour and the 31 x 17 size, so the source itself is the reference, without
    // PrepareWorkImage.
    test::ExpectSamePixels(back, ramp);
}

TEST(Text, TablesWrittenByNetpbmReadAsTheirPictures)
{
    if (!test::HaveProgram("pamtohtmltbl"))
        GTEST_SKIP() << "netpbm is not installed";
    test::TempDir dir;
    const TQBitmap source = test::Ramp(23, 9);
    test::WriteAll(dir.File("base.ppm"), test::WriteAs("PPM", source));
    // The shell changes into the temporary directory first, so the bare file names resolve there.
    ASSERT_TRUE(test::Run("cd " + dir.Path() + " && pamtohtmltbl base.ppm > x.html"));
    TQBitmap image;
    ASSERT_EQ(ReadImageFile(dir.File("x.html"), image), kReadOk);
    test::ExpectSamePixels(image, source);
}

TEST(Text, LinesBeyondTheReadLimit)
{
    // A 2 GiB line is refused by its size before anything is read.
    test::TempDir dir;
    for (const char* name : {"long.csv", "long.htm", "long.wrl", "long.h"}) {
        // The same opening bytes serve all four names, because the size alone must decide the
        // result.
        const std::string path = dir.Write(name, T("#VRML 1,2,3,"));
        // Growing the file fills it with zero bytes without writing them from the test. The cast
        // matters: 2 << 30 is 2147483648, one more than a signed 32-bit int can hold.
        std::filesystem::resize_file(path, uintmax_t(2) << 30);
        TQBitmap image;
        // kFileTooLarge is about the file's length and differs from kTooBig, which the cases above
        // expect for too many rows or columns.
        EXPECT_EQ(ReadImageFile(path, image), kFileTooLarge) << name;
    }
}

} // namespace
} // namespace pelk
