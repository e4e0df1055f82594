// Calculator and phone pictures: one case per layout and edge, the
// writers' files read back, real files from phone tools, and the files that
// netpbm and ImageMagick write read as those tools decode them.
#include <gtest/gtest.h>

#include <string>

#include "formats/calc_phone.h"
#include "formats/read_dispatcher.h"
#include "formats/retro/retro_common.h"
#include "formats/save_as.h"
#include "tests/formats/retro_cases.h"

namespace pelk {
namespace {

using test::B;
using test::Bytes;
using test::Concat;
using test::Repeat;
using test::Sized;

TEST(CalcPhone, CalculatorPictures)
{
    // 92I header: height and width big-endian at 88 and 90, rows from 92.
    const Bytes ti92 = Sized(92 + 3 * 2, {{0, B("**TI92**")}, {88, B("\0\x03\0\x0A")}, {92, B("\x80\xFF\0\0\x01\x40")}});
    // 9XI of the Plus kind with a full 240 x 128 screen in its header.
    const Bytes plus = Sized(92 + 30 * 128 + 3, {{0, B("**TI92P*")}, {88, B("\0\x80\0\xF0")}, {92 + 30 * 127, B("\x80")}});
    // Rows are found from the end in several kinds: 63 rows of 12 bytes and two more make 758, so
    // in a file of 830 bytes they start at 72, and in one of 2000 at 1242. The 85I has rows of 16
    // bytes, and 1100 - 1010 gives 90. V2I works the same way with 30 * 103 + 3 = 3093 bytes. In
    // the 92I picture the second byte of row 0 is FF, but only its top two bits are pixels 8 and
    // 9.
    test::CheckCases({
        {"73I rows 758 bytes before the end", "73I", Sized(830, {{0, B("**TI73**")}, {72, B("\x80")}, {72 + 12, B("\x01")}}),
         kReadOk, 96, 63, {{0, 0, kBlack}, {1, 0, kWhite}, {7, 1, kBlack}, {95, 62, kWhite}}},
        {"82I", "82I", Sized(800, {{0, B("**TI82**")}, {42, B("\xC0")}}), kReadOk, 96, 63, {{1, 0, kBlack}}},
        {"83 Plus of any length", "8XI", Sized(2000, {{0, B("**TI83F*")}, {2000 - 758, B("\x40")}}), kReadOk, 96, 63,
         {{0, 0, kWhite}, {1, 0, kBlack}}},
        {"83I takes both signatures", "83I", Sized(830, {{0, B("**TI83**")}}), kReadOk, 96, 63},
        {"83I with another model's signature", "83I", Sized(830, {{0, B("**TI82**")}}), kUnreadable},
        {"83I shorter than its rows", "83I", Sized(700, {{0, B("**TI83**")}}), kUnreadable},
        {"85I rows of 16 bytes", "85I", Sized(1100, {{0, B("**TI85**")}, {90 + 16, B("\x01")}}), kReadOk, 128, 63,
         {{7, 1, kBlack}, {8, 1, kWhite}}},
        {"86I", "86I", Sized(1100, {{0, B("**TI86**")}}), kReadOk, 128, 63, {{0, 0, kWhite}}},
        {"92I ten wide uses two bytes a row, the rest dropped", "92I", ti92, kReadOk, 10, 3,
         {{0, 0, kBlack}, {1, 0, kWhite}, {8, 0, kBlack}, {9, 0, kBlack}, {9, 1, kWhite}, {7, 2, kBlack}, {9, 2, kBlack}}},
        {"92I with another signature", "92I", Sized(98, {{0, B("**TI92P*")}, {88, B("\0\x03\0\x0A")}}), kUnreadable},
        {"92I of no size", "92I", Sized(98, {{0, B("**TI92**")}}), kUnreadable},
        {"9XI of the fixed size", "9XI", Sized(92 + 30 * 102 + 3, {{0, B("**TI92**")}, {92 + 30, B("\x80")}}), kReadOk, 240,
         102, {{0, 1, kBlack}}},
        {"9XI of the Plus kind keeps its header's size", "9XI", plus, kReadOk, 240, 128, {{0, 127, kBlack}}},
        {"V2I counted from the end", "V2I", Sized(3093 + 100, {{0, B("**TI92P*")}, {100, B("\x80")}}), kReadOk, 240, 103,
         {{0, 0, kBlack}, {1, 0, kWhite}}},
    });
}

// HP 48 graphic object: "HPHP48-R", the prolog 02B1E, the length, height and
// width as five nibbles each, low nibble first.
Bytes Grob(int height, int width, const Bytes& rows)
{
    // The prolog reads 1E 2B 0 in the file because the low nibble comes first. The length nibbles
    // stay zero in all of these cases, so the reader can't depend on them here.
    Bytes b = B("HPHP48-R\x1E\x2B\0\0\0");
    b[10] = 0;                                  // prolog's last nibble and the length's first
    b.push_back(uint8_t(height));               // 13: height nibbles 0-1
    b.push_back(uint8_t(height >> 8));          // 14: nibbles 2-3
    // Height and width share this byte. Its low half, the top nibble of the height, is left 0, so
    // heights have to stay below 65536. A width of 10 puts A0 here and zeros in the next two
    // bytes.
    b.push_back(uint8_t((width & 15) << 4));    // 15: height nibble 4, width nibble 0
    b.push_back(uint8_t(width >> 4));           // 16
    b.push_back(uint8_t(width >> 12));          // 17
    return Concat({b, rows});
}

TEST(CalcPhone, GraphicObjects)
{
    // With width 0 the reader must work it out: four row bytes over two rows make two bytes a row,
    // or 16 pixels. With a width in the header, extra bytes at the end must not be spread over the
    // rows in that way. Unlike the calculator screens, bit 0 is the leftmost pixel, so 02 in the
    // second byte is pixel 9.
    test::CheckCases({
        {"width from the header, leftmost pixel in bit 0", "GRO", Grob(2, 10, B("\x01\x02\x00\x03")), kReadOk, 10, 2,
         {{0, 0, kBlack}, {1, 0, kWhite}, {9, 0, kBlack}, {0, 1, kWhite}, {8, 1, kBlack}, {9, 1, kBlack}}},
        {"trailing bytes do not skew the rows", "GRB", Concat({Grob(2, 8, B("\x01\x80")), B("\0\0\0")}), kReadOk, 8, 2,
         {{0, 0, kBlack}, {7, 1, kBlack}}},
        {"no width: the rows fill the file", "GRO", Grob(2, 0, B("\x01\0\0\x80")), kReadOk, 16, 2,
         {{0, 0, kBlack}, {15, 1, kBlack}}},
        {"no height", "GRO", Grob(0, 8, B("\x01")), kUnreadable},
        {"not a graphic object", "GRB", Concat({B("GRIB"), Repeat(0, 40)}), kUnreadable},
    });
}

TEST(CalcPhone, NokiaLogos)
{
    // Width 3 is at offset 6 and height 2 at 8, low byte first, with the pixels from 16 as one
    // character each. The digits sit in a literal of their own because a 1 or 0 right after \0
    // would be read as part of an octal escape.
    const Bytes ngg = Concat({B("NGG\0\x01\0\x03\0\x02\0\x01\0\x01\0\0\0"), B("100011")});
    // The same fields come four bytes later than in NGG: width at 10, height at 12 and the digits
    // from 20.
    const Bytes nol = Concat({B("NOL\0\x01\0\xF4\0\x01\0\x03\0\x02\0\x01\0\x01\0\0\0"), B("100011")});
    // Only the version byte changes, so any difference in the result comes from it.
    Bytes negative = nol;
    negative[4] = 0;
    // 84 wide: rows of 11 bytes.
    const Bytes nlm = Sized(10 + 11 * 48, {{0, B("NLM \x01\x02\0\x54\x30\x01")}, {10 + 10, B("\xF0")}, {10 + 11, B("\x80")}});
    // Two sizes test two different refusals. 88 13 is 5000, a side that is allowed but needs far
    // more digits than 40 bytes hold, so the file is unreadable; FF 7F is 32767, which is too big
    // whatever follows. In the NLM picture the byte F0 at the end of row 0 covers pixels 80 to 83,
    // and its low four bits are padding. NPM has a text of 3 characters before its size, so the
    // fields after it move with the text length.
    test::CheckCases({
        {"NGG digits, 1 black", "NGG", ngg, kReadOk, 3, 2, {{0, 0, kBlack}, {1, 0, kWhite}, {0, 1, kWhite}, {2, 1, kBlack}}},
        {"NGG without its signature", "NGG", Concat({B("NGX"), Sized(20)}), kUnreadable},
        {"NOL digits, 1 black", "NOL", nol, kReadOk, 3, 2, {{0, 0, kBlack}, {1, 0, kWhite}, {2, 1, kBlack}}},
        {"NOL of version 0 is a negative", "NOL", negative, kReadOk, 3, 2, {{0, 0, kWhite}, {1, 0, kBlack}}},
        {"NOL promising more digits than it holds", "NOL", Sized(40, {{0, B("NOL\0")}, {10, B("\x88\x13\x88\x13")}}),
         kUnreadable},
        {"NOL beyond every picture's size", "NOL", Sized(40, {{0, B("NOL\0")}, {10, B("\xFF\x7F\xFF\x7F")}}), kTooBig},
        {"NLM start-up logo, rows of whole bytes", "NLM", nlm, kReadOk, 84, 48,
         {{80, 0, kBlack}, {83, 0, kBlack}, {79, 0, kPhoneGreen}, {0, 1, kBlack}, {1, 1, kPhoneGreen}}},
        {"NLM without its signature", "NLM", Sized(20, {{0, B("NLMX")}}), kUnreadable},
        {"NPM after its text", "NPM", B("NPM\0\x03" "abc\0\x08\x02\x01\x01\0\x81\x01"), kReadOk, 8, 2,
         {{0, 0, kBlack}, {1, 0, kWhite}, {7, 0, kBlack}, {7, 1, kBlack}, {6, 1, kWhite}}},
        {"NPM without its signature", "NPM", B("NPX\0\0\0\x08\x01\0\0\0\xFF"), kUnreadable},
    });
}

TEST(CalcPhone, OverTheAirAndWapBitmaps)
{
    // 72 pixels take nine bytes, so 28 rows are 252 bytes; the 80 that closes the first literal is
    // the first of them.
    const Bytes otb = Concat({B("\0\x48\x1C\x01\x80"), Repeat(0, 9 * 28 - 1)});
    // This spells out the same bytes as text. The loop starts at 1 because the 80 is already here.
    std::string hex = "00 48 1C 01 80";
    // Every sixteenth byte is preceded by a line break instead of a space, so the reader has to
    // skip both.
    for (int i = 1; i < 9 * 28; ++i)
        hex += i % 16 ? " 00" : "\r\n00";
    // An info byte of 10 makes each size two bytes, high byte first: 01 00 is 256. WBMP sizes
    // carry seven bits a byte, with the top bit set on all but the last, so 81 00 is 1 * 128 + 0.
    // The row 8F FF 7F claims 262143 pixels each way, with one data byte to back it, and has to be
    // refused as unreadable.
    test::CheckCases({
        {"OTB", "OTB", otb, kReadOk, 72, 28, {{0, 0, kBlack}, {1, 0, kPhoneGreen}}},
        {"OTB as hexadecimal text", "OTB", Bytes(hex.begin(), hex.end()), kReadOk, 72, 28,
         {{0, 0, kBlack}, {1, 0, kPhoneGreen}}},
        {"OTB ten wide, rows of two bytes", "OTB", B("\0\x0A\x02\x01\x00\x40\x80\x00"), kReadOk, 10, 2,
         {{9, 0, kBlack}, {0, 1, kBlack}, {9, 1, kPhoneGreen}}},
        {"OTB of the large kind: 16-bit sizes", "OTB", Concat({B("\x10\x01\x00\0\x01\x01\x80"), Repeat(0, 31)}), kReadOk,
         256, 1, {{0, 0, kBlack}, {1, 0, kPhoneGreen}}},
        {"OTB with an info byte and no depth 1", "OTB", B("\x01\x08\x01\x02\xFF"), kUnreadable},
        {"WBMP rows, a set bit white", "WBMP", B("\0\0\x0A\x02\x80\x40\x00\xFF"), kReadOk, 10, 2,
         {{0, 0, kWhite}, {1, 0, kBlack}, {9, 0, kWhite}, {0, 1, kBlack}}},
        {"WBMP width 81 00 is 128", "WAP", Concat({B("\0\0\x81\0\x01"), Repeat(0xFF, 16)}), kReadOk, 128, 1,
         {{127, 0, kWhite}}},
        {"WBMP whose first bytes are not zero", "WBM", B("\x01\0\x08\x01\xFF"), kUnreadable},
        {"WBMP promising more rows than it holds", "WBMP", B("\0\0\x8F\xFF\x7F\x8F\xFF\x7F\xFF"), kUnreadable},
    });
}

// "FORM", the length less six, then chunks of a name and a 16-bit length.
Bytes Nsl(const Bytes& chunks)
{
    // The six bytes left out are FORM and the length itself. The field is 16 bits, high byte
    // first, so the chunks must stay below 65536 bytes.
    const size_t length = chunks.size();
    return Concat({B("FORM"), Bytes{uint8_t(length >> 8), uint8_t(length)}, chunks});
}

TEST(CalcPhone, StartupLogos)
{
    // A byte is eight pixels of one column with the top one in bit 0, and a set bit is white. So
    // 01 lights (0, 0), the 80 beside it lights (1, 7), and byte 84 opens the second band of rows
    // at (0, 8).
    const Bytes logo = Sized(504, {{0, B("\x01\x80")}, {84, B("\x01")}});
    // The chunk length picks the size: 504 is 84 * 6 bands, 864 is 96 * 9 bands of which 65 rows
    // show, and 768 is 96 * 8 with 60 rows shown. Any other length tested here falls back to 84 x
    // 40, and pixels beyond the stored bytes stay black. The VERS chunk in the first row proves
    // that foreign chunks are stepped over.
    test::CheckCases({
        {"NSLD of 504 bytes: 84 x 48 in columns", "NSL",
         Nsl(Concat({B("VERS\0\x02\x01\x00NSLD\x01\xF8"), logo})), kReadOk, 84, 48,
         {{0, 0, kWhite}, {0, 1, kBlack}, {1, 7, kWhite}, {1, 6, kBlack}, {0, 8, kWhite}}},
        {"NSLD of 864 bytes: 96 x 65", "NSL", Nsl(Concat({B("NSLD\x03\x60"), Sized(864)})), kReadOk, 96, 65,
         {{95, 64, kBlack}}},
        {"NSLD of 768 bytes: 96 x 60", "NSL", Nsl(Concat({B("NSLD\x03\x00"), Sized(768)})), kReadOk, 96, 60},
        {"other lengths: 84 x 40", "NSL", Nsl(Concat({B("NSLD\0\x02\xFF\xFF")})), kReadOk, 84, 40,
         {{0, 7, kWhite}, {2, 0, kBlack}}},
        {"length not the file's", "NSL", Concat({Nsl(B("NSLD\0\0")), B("x")}), kUnreadable},
        {"no picture chunk", "NSL", Nsl(B("COMM\0\x01x")), kUnreadable},
    });
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(CalcPhone, CiscoImages)
{
    // Three bytes of this data matter most. E4 is 11 10 01 00, which read from the low bits gives
    // levels 0, 1, 2, 3; 03 holds the fifth pixel alone, since each row starts on a new byte; 0F
    // then begins row 1.
    const std::string lines = "<CiscoIPPhoneImage>\n<Title>t</Title>\n<Width>5</Width>\n<Height>2</Height>\n"
                              "<Depth>2</Depth>\n<Data>E4030F00</Data>\n</CiscoIPPhoneImage>\n";
    std::string crlf;
    for (char c : lines)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // 1B is 00 01 10 11, so from the low bits it runs from white down to black. Depth 1 is a valid
    // document of a kind that isn't supported, which is why it gets another code than a document
    // with a different root or one whose data is too short.
    test::CheckCases({
        {"two-bit greys, the first pixel in the low bits, rows of whole bytes", "CIP", Text(lines), kReadOk, 5, 2,
         {{0, 0, Grey(0)}, {1, 0, Grey(85)}, {2, 0, Grey(170)}, {3, 0, Grey(255)}, {4, 0, Grey(255)},
          {0, 1, Grey(255)}, {1, 1, Grey(255)}, {4, 1, Grey(0)}}},
        {"lines ending in CR LF", "CIP", Text(crlf), kReadOk, 5, 2, {{3, 0, Grey(255)}}},
        {"all on one line after a declaration", "CIP",
         Text("<?xml version=\"1.0\"?><CiscoIPPhoneImage><Width>4</Width><Height>1</Height><Depth>2</Depth>"
              "<Data>1B</Data></CiscoIPPhoneImage>"),
         kReadOk, 4, 1, {{0, 0, Grey(255)}, {1, 0, Grey(170)}, {3, 0, Grey(0)}}},
        {"depth 1", "CIP", Text("<CiscoIPPhoneImage>\n<Width>4</Width>\n<Height>1</Height>\n<Depth>1</Depth>\n"),
         kUnsupportedSubformat},
        {"another document", "CIP", Text("<CiscoIPPhoneText>\n<Depth>2</Depth>\n"), kUnreadable},
        {"no data for its size", "CIP",
         Text("<CiscoIPPhoneImage><Width>5000</Width><Height>5000</Height><Depth>2</Depth><Data>00</Data>"), kUnreadable},
    });
}

// A Palm database of one ImageViewer record at recordAt: its name, packing,
// type, and big-endian width and height 54 bytes in.
Bytes Palm(const std::string& name, int64_t recordAt, uint8_t packing, uint8_t type, int width, int height,
           const Bytes& rows)
{
    // The single record entry takes eight bytes from 78, so 86 is the lowest place for a record.
    // The offset is written as two bytes and each side as one, which limits recordAt to 65535 and
    // width and height to 255.
    Bytes b = Sized(recordAt + 58, {{0, Text(name)}, {60, B("vIMGView")}, {76, B("\0\x01")},
                                    {78, Bytes{0, 0, uint8_t(recordAt >> 8), uint8_t(recordAt)}},
                                    {recordAt + 32, Bytes{packing, type}},
                                    {recordAt + 54, Bytes{0, uint8_t(width), 0, uint8_t(height)}}});
    return Concat({b, rows});
}

TEST(CalcPhone, PalmImages)
{
    // Levels run backwards, 0 being white, so 1B gives 255, 170, 85, 0. The packed case unpacks as
    // follows: 00 copies the one byte C8, 81 repeats the next byte 00 twice, and 00 copies 1F. The
    // result C8 00 00 1F is two rows of two bytes, so the repeated stretch crosses from one row
    // into the next.
    test::CheckCases({
        {"two-bit greys, 0 white", "PDB", Palm("x.pdb", 86, 0, 0, 4, 1, B("\x1B")), kReadOk, 4, 1,
         {{0, 0, Grey(255)}, {1, 0, Grey(170)}, {2, 0, Grey(85)}, {3, 0, Grey(0)}}},
        {"the record where its offset says", "PDB", Palm("picture", 120, 0, 0, 4, 1, B("\xC0")), kReadOk, 4, 1,
         {{0, 0, Grey(0)}, {1, 0, Grey(255)}}},
        {"four bits", "PDB", Palm("x.PDB", 86, 0, 2, 2, 1, B("\x0F")), kReadOk, 2, 1, {{0, 0, Grey(255)}, {1, 0, Grey(0)}}},
        {"one bit, packed", "PDB", Palm("x.pdb", 86, 1, 0xFF, 16, 2, B("\x00\xC8\x81\x00\x00\x1F")), kReadOk, 16, 2,
         {{0, 0, Grey(0)}, {2, 0, Grey(255)}, {4, 0, Grey(0)}, {8, 0, Grey(255)}, {11, 1, Grey(0)}, {10, 1, Grey(255)}}},
        {"a type of its own", "PDB", Palm("x.pdb", 86, 0, 7, 4, 1, B("\0")), kUnsupportedSubformat},
        {"no ImageViewer database", "PDB", Sized(200), kUnreadable},
    });
}

// The readers of these formats show clear pixels as phone green, so white does not come back as
// white.
TColor PhoneShown(TColor reduced) { return IsWhite(reduced) ? kPhoneGreen : kBlack; }

TEST(CalcPhone, WrittenFilesReadBack)
{
    auto same = test::SameOpaque;
    // OTB and NLM keep each side in one byte, and 248 is the largest multiple of 8 that fits,
    // giving 31 bytes a row. NGG and NOL spend a whole character on every pixel, so their size is
    // the header plus width times height.
    test::CheckRoundTrips(
        {
            {"OTB", 4 + 31 * 248, 248, 248, 1, PhoneShown},
            {"NLM", 10 + 31 * 248, 248, 248, 1, PhoneShown},
            {"NGG", 16 + 648 * 480, 648, 480, 1, same},
            {"NOL", 20 + 648 * 480, 648, 480, 1, same},
        },
        {test::Ramp(200, 150), test::Flat(3, 2, 200)});
}

TEST(CalcPhone, RealFilesFromOtherPrograms)
{
    if (test::SamplesDir().empty())
        GTEST_SKIP() << "no sample folder";
    test::ExpectSampleMatches("calc_phone/input.wbmp", test::Match::Exact);
    const struct {
        const char* sample;
        int width, height;
        TColor topLeft;
    } rows[] = {
        {"calc_phone/BartSimpson.8xi", 96, 63, kWhite}, {"calc_phone/Pic1.8xi", 96, 63, kBlack},
        {"calc_phone/aliens.nlm", 72, 28, kBlack},      {"calc_phone/family.nlm", 72, 14, kPhoneGreen},
        {"calc_phone/startup.nlm", 84, 48, kPhoneGreen}, {"calc_phone/gammu__startup.nlm", 84, 48, kPhoneGreen},
        {"calc_phone/picture1.nlm", 72, 28, kPhoneGreen}, {"calc_phone/picture3.nlm", 72, 28, kPhoneGreen},
        {"calc_phone/picture5.nlm", 72, 28, kPhoneGreen}, {"calc_phone/gnokii.nol", 72, 14, kWhite},
        {"calc_phone/gnokii2.nol", 72, 14, kWhite},
    };
    // The files of one format differ in size and in the colour of their first pixel, so a wrong
    // header offset would show up in at least one row.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sample);
        TQBitmap image;
        // An unreadable sample ends the test, since the checks below would have no picture to look
        // at.
        ASSERT_EQ(ReadImageFile(test::SamplesDir() + "/" + r.sample, image), kReadOk);
        EXPECT_EQ(image.Width, r.width);
        EXPECT_EQ(image.Height, r.height);
        EXPECT_EQ(image.GetPixel(0, 0), r.topLeft);
    }
    // The Tux of gnokii's operator logo is drawn in black: its eye row.
    TQBitmap logo;
    ASSERT_EQ(ReadImageFile(test::SamplesDir() + "/calc_phone/gnokii.nol", logo), kReadOk);
    EXPECT_EQ(logo.GetPixel(16, 0), kBlack);
    EXPECT_EQ(logo.GetPixel(15, 0), kWhite);
    // The extension grb is also used for GRIB weather data, which must not be opened as an HP
    // graphic object. Any error code will do.
    TQBitmap grib;
    EXPECT_NE(ReadImageFile(test::SamplesDir() + "/collisions/WAlaska.wind.7days.grb", grib), kReadOk);
}

// Files netpbm and ImageMagick write, read here and by the tool's own
// decoder (or compared with the picture the tool was given): black must
// be where the tool has black.
class CalcPhoneTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests below can count on
        // the source pictures being there.
        if (!test::HaveProgram("pbmtonokia") || !test::HaveProgram("pbmtowbmp") || !test::HaveProgram("convert"))
            GTEST_SKIP() << "netpbm or ImageMagick is not installed";
        // Odd widths, so that rows end inside a byte.
        test::WriteAll(dir_.File("src.pbm"), test::WriteAs("PBM", test::Ramp(37, 11)));
        // 300 does not fit in one byte: WBMP has to write it as 82 2C (2 * 128 + 44), and OTB has
        // to turn to its 16-bit sizes.
        test::WriteAll(dir_.File("wide.pbm"), test::WriteAs("PBM", test::Ramp(300, 9)));
        test::WriteAll(dir_.File("grey.pgm"), test::WriteAs("PGM", FourGreys(36, 5)));
    }

    // Width a multiple of four: ImageMagick's Cisco writer mishandles the rest.
    static TQBitmap FourGreys(int width, int height)
    {
        TQBitmap image;
        image.SetSize(width, height);
        // One step to the right adds 3 modulo 4, so row 0 goes 0, 255, 170, 85. Any four
        // neighbours hold all four levels, and pixels swapped inside a byte can't go unnoticed.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetPixel(x, y, Grey((x * 3 + y) % 4 * 85));
        return image;
    }

    // The make command writes the file under test to its standard output, and reference writes the
    // picture it must match. A failed ASSERT leaves only this function, so the caller goes on with
    // its next format.
    void Check(const char* name, const char* file, const std::string& make, const std::string& reference,
               bool exact = false)
    {
        SCOPED_TRACE(name);
        const std::string cd = "cd " + dir_.Path() + " && ";
        // The braces send the output of a whole command list to the file; without them the
        // redirections would cover just the last command.
        ASSERT_TRUE(test::Run(cd + "{ " + make + "; } > " + file + " 2>/dev/null"));
        ASSERT_TRUE(test::Run(cd + "{ " + reference + "; } > reference.pnm 2>/dev/null"));
        TQBitmap ours, theirs;
        ASSERT_EQ(ReadImageFile(dir_.File(file), ours), kReadOk);
        ASSERT_EQ(ReadImageFile(dir_.File("reference.pnm"), theirs), kReadOk);
        // Only a format that keeps its greys can be compared colour by colour.
        if (exact)
            return test::ExpectSamePixels(ours, theirs);
        // The sizes must agree before the loops start, because both pictures are read at the same
        // coordinates.
        ASSERT_EQ(ours.Width, theirs.Width);
        ASSERT_EQ(ours.Height, theirs.Height);
        int64_t bad = 0;
        // Just the place of black is compared, since a clear pixel may be phone green in one
        // picture and white in the other. The counter goes up on every mismatch, as the && reaches
        // it only then, but no more than three are printed.
        for (int y = 0; y < ours.Height; ++y)
            for (int x = 0; x < ours.Width; ++x)
                if ((ours.GetPixel(x, y) == kBlack) != (theirs.GetPixel(x, y) == kBlack) && bad++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(bad, 0);
    }

    // Each test gets its own fixture object and so its own folder, which lets the tests reuse the
    // same file names.
    test::TempDir dir_;
};

TEST_F(CalcPhoneTools, NetpbmFiles)
{
    Check("WBMP", "file.wbmp", "pbmtowbmp src.pbm", "wbmptopbm file.wbmp");
    Check("wide WBMP", "file.wbmp", "pbmtowbmp wide.pbm", "wbmptopbm file.wbmp");
    // For these three the reference is the source itself: they store one bit per pixel, so nothing
    // may be lost on the way.
    for (const char* format : {"NGG", "NOL", "NPM"}) {
        // The string has to outlive the call, as Check receives a pointer into it.
        const std::string file = std::string("file.") + format;
        Check(format, file.c_str(), std::string("pbmtonokia -fmt ") + format + " src.pbm", "cat src.pbm");
    }
}

TEST_F(CalcPhoneTools, ImageMagickFiles)
{
    Check("WBMP", "file.wbmp", "convert src.pbm wbmp:-", "convert file.wbmp pbm:-");
    Check("OTB", "file.otb", "convert src.pbm otb:-", "convert file.otb pbm:-");
    Check("large OTB", "file.otb", "convert wide.pbm otb:-", "convert file.otb pbm:-");
    // Written to a named file: the database takes its name from it.
    Check("PDB", "file.pdb", "convert src.pbm pdb:made.pdb && cat made.pdb", "convert file.pdb pbm:-");
    // The four greys fit Cisco's two bits without loss, so the picture must return exactly as it
    // was given.
    Check("CIP", "file.cip", "convert grey.pgm cip:-", "cat grey.pgm", true);
}

TEST_F(CalcPhoneTools, ImageMagickReadsTheWriters)
{
    for (const char* key : {"OTB", "NLM"}) {
        SCOPED_TRACE(key);
        const TWriteRow* row = FindWriter(key);
        ASSERT_NE(row, nullptr);
        const TQBitmap source = test::Ramp(90, 60);
        // The reduced picture is what the writer stores, so this one and not the source is the
        // measure for what ImageMagick decodes.
        TQBitmap work = PrepareWorkImage(*row, source);
        test::WriteAll(dir_.File("ours.otb"), test::WriteAs(key, source));
        if (std::string(key) == "NLM") { // the same rows behind a longer header
            Bytes nlm = test::ReadAll(dir_.File("ours.otb"));
            // The OTB header is rebuilt as 00, width, height, 01. NLM keeps its two sizes at 7 and
            // 8 and its rows from 10, so those are the parts carried over.
            test::WriteAll(dir_.File("ours.otb"), Concat({B("\0"), Bytes(nlm.begin() + 7, nlm.begin() + 9), B("\x01"),
                                                          Bytes(nlm.begin() + 10, nlm.end())}));
        }
        // The otb extension tells ImageMagick which decoder to use, which is why the converted NLM
        // file keeps that name.
        ASSERT_TRUE(test::Run("cd " + dir_.Path() + " && convert ours.otb theirs.pbm 2>/dev/null"));
        TQBitmap theirs;
        ASSERT_EQ(ReadImageFile(dir_.File("theirs.pbm"), theirs), kReadOk);
        // ImageMagick gives plain black and white, so the colours can be compared directly,
        // without the green that this program's own reader would show.
        test::ExpectSamePixels(theirs, work);
    }
}

} // namespace
} // namespace pelk
