/*
 * Exercises the palette code from text to pixels: single hexadecimal colours, comma-separated
 * lists, the presets, palette files in memory and on disk, and the conversion of a picture to a
 * palette. The parsers answer with an optional, which lets the tests tell a refused text from a
 * palette that was read. FromText hands file contents straight to PaletteFromText, while
 * LoadPaletteFile is tried on real files in a temporary directory. Expected colours are opaque,
 * since neither the alpha digits of a text nor the alpha of a converted picture survives.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "operations/palettes.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

constexpr TColor K = 0xFF000000, W = 0xFFFFFFFF;

// Parsed colours come back with alpha 255, so the tables can list plain RRGGBB numbers and add the
// top byte here: 0x6E3232 becomes 0xFF6E3232.
TColor Opaque(TColor rgb) { return rgb | 0xFF000000u; }

std::optional<TPaletteColours> FromText(const std::string& text)
{
    // The span takes its length from the string and not from a terminator, so texts with NUL bytes
    // inside arrive whole. It refers to the caller's string, which has to outlive the call.
    return PaletteFromText(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(Palettes, PresetsInTheDialogsOrder)
{
    // Name, colour count, first and last colour.
    const struct {
        const char* name;
        size_t count;
        TColor first, last;
    } presets[] = {
        {"15p-dx", 15, 0x6E3232, 0x201708},
        {"2 bpp Grayscale", 4, 0x000000, 0xFFFFFF},
        {"A64", 16, 0x0B0B0B, 0xC14867},
        {"Afternoon", 20, 0x2A2445, 0xFFE8DC},
        {"Ammo-8", 8, 0x040C06, 0xEEFFCC},
        {"Amstrad CPC", 27, 0x040404, 0x800080},
        {"Velt-16", 16, 0x000000, 0xB2DCEF},
        {"Arq4", 4, 0xFFFFFF, 0x000000},
        {"Blessing", 5, 0x74569B, 0xD8BFD8},
        {"CGA palette-0-high", 4, 0x000000, 0xFFFF55},
        {"Colodore (C64)", 16, 0x000000, 0x8E3C97},
        {"Commodore VIC 20", 16, 0x000000, 0xFFFFB0},
        {"Commodore 64", 16, 0x000000, 0xA057A3},
        {"Darchangel-22", 22, 0xB4B884, 0xE8F0DC},
        {"Ega-com-extended", 20, 0x292929, 0xEB7272},
        {"En4", 4, 0xFBF7F3, 0x20283D},
        {"Equpix15", 15, 0x523C4E, 0xFFF8C0},
        {"Eroge-copper", 16, 0x0D080D, 0xE89973},
        {"Famicube", 64, 0x000000, 0x00177D},
        {"Firestorm", 9, 0x1B2032, 0xFFECB3},
        {"Froste-16", 16, 0xF2A2A2, 0x0D0D5D},
        {"Gameboy Pocket Grayscale", 4, 0x2B2B26, 0xE0DBCD},
        {"Grapefruit", 4, 0x65296C, 0xFFF5DD},
        {"Impromptu-15", 15, 0xEEE0B7, 0x70755A},
        {"Ink", 5, 0x1F1F29, 0xEAF0D8},
        {"Jb4", 4, 0xDAF3EC, 0x260016},
        {"Gameboy", 4, 0x332C50, 0xE2F3E4},
        {"Links-awakening-sgb", 4, 0x5A3921, 0xFFFFB5},
        {"Macintosh II", 16, 0xFFFFFF, 0x000000},
        {"Megaman-v-sgb", 4, 0x102533, 0xCECECE},
        {"Mother Eearth", 22, 0xEEEEC7, 0x5A444E},
        {"MSX", 15, 0x000000, 0xB565B3},
        {"Night-16", 16, 0x0F0F1E, 0xC5A3B3},
        {"Super Gameboy", 4, 0x331E50, 0xF7E7C6},
        {"Nopal-12", 12, 0xE2E4DF, 0xABA47B},
        {"Nyx8", 8, 0x08141E, 0x4E495F},
        {"Oil-6", 6, 0xFBF5EF, 0x272744},
        {"Petite-8", 8, 0x0A0A10, 0xF8F4E4},
        {"Pico-8", 16, 0x000000, 0x00E436},
        {"Pokemon sgb", 4, 0x181010, 0xFFEFFF},
        {"Psygnosia", 16, 0x000000, 0x516CBF},
        {"Rustic-gb", 4, 0x2C2137, 0xA96868},
        {"Simplejpc-16", 16, 0x050403, 0xEA9182},
        {"Softy-15", 15, 0xD9F6EA, 0x5C3411},
        {"Steam-lords", 16, 0x213B25, 0xC0D1CC},
        {"Supernova-7", 7, 0x1A080E, 0xFFCE9C},
        {"Sweetie-16", 16, 0x1A1C2C, 0x333C57},
        {"The-desert-level", 11, 0xF4FAAF, 0x3A383C},
        {"Ykb-22", 22, 0xCFCFC9, 0xA97777},
        {"Pomek-32", 32, 0x472D3C, 0x4F546B},
    };
    const auto list = PresetPalettes();
    // The loop indexes both lists, so a difference in length has to end the test here. The order
    // counts as much as the content, because ConvertToPreset picks a palette by its index.
    ASSERT_EQ(list.size(), std::size(presets));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].Name);
        EXPECT_STREQ(list[i].Name, presets[i].name);
        const auto colours = PaletteFromHexList(list[i].Colours);
        // This must be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(colours);
        ASSERT_EQ(colours->size(), presets[i].count);
        EXPECT_EQ(colours->front(), Opaque(presets[i].first));
        EXPECT_EQ(colours->back(), Opaque(presets[i].last));
    }
    // A few entries inside: Pico-8 is stored in upper case.
    EXPECT_EQ(PaletteFromHexList(list[38].Colours)->at(5), Opaque(0xFFA300));
    // Index 18 is the palette of 64 colours, and 32 is the first colour of its second half;
    // checking only the ends would miss a slip in the middle.
    EXPECT_EQ(PaletteFromHexList(list[18].Colours)->at(32), Opaque(0xAD4E1A));
    EXPECT_EQ(PaletteFromHexList(list[5].Colours)->at(11), Opaque(0x01FF00));
}

TEST(Palettes, ColourTexts)
{
    // The digits are read as one number, so "abc" is 0x000ABC and not the doubled AABBCC of web
    // shorthand. Eight digits still fit into 32 bits, and their top two give way to the opaque
    // alpha; nine do not fit. A prefix, a leading blank or a letter past F refuses the whole text.
    const struct {
        const char* text;
        std::optional<TColor> colour;
    } cases[] = {
        {"ff8000", Opaque(0xFF8000)},
        {"FF112233", Opaque(0x112233)}, // AARRGGBB: the last six digits
        {"abc", Opaque(0x000ABC)},
        {"", std::nullopt},
        {"123456789", std::nullopt}, // more than a 32-bit number
        {"12G456", std::nullopt},
        {"$12", std::nullopt},
        {" 123456", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexColour(c.text), c.colour) << c.text;
    EXPECT_EQ(PaletteFromHexList("000000,676767,b6b6b6"), (TPaletteColours {K, Opaque(0x676767), Opaque(0xB6B6B6)}));
    // An empty item refuses the whole list, whether it stands between two commas or after the last
    // one.
    EXPECT_FALSE(PaletteFromHexList("000000,,ffffff"));
    EXPECT_FALSE(PaletteFromHexList("000000,"));
}

TEST(Palettes, ConversionToFourColours)
{
    // "2 bpp Grayscale": 90 is nearest to 67, 200 to b6; the picture
    // becomes opaque.
    const TQBitmap picture = Picture(4, 1, {Grey(90, 0), Grey(200, 128), RGBAToColor(10, 20, 0, 255), Grey(250)});
    // 90 is 13 away from 0x67 (103), and 200 is 18 away from 0xB6 (182) but 55 from white. The
    // dark (10, 20, 0) goes to black. The first pixel has alpha 0 and is still matched by its
    // colour.
    const std::vector<TColor> want = {Opaque(0x676767), Opaque(0xB6B6B6), K, W};
    TQBitmap image = picture;
    // Index 1 is "2 bpp Grayscale". The same four colours spelled out as a list must give the same
    // pixels below.
    ConvertToPreset(image, false, 1);
    EXPECT_EQ(Pixels(image), want);
    image = picture;
    ConvertToPalette(image, *PaletteFromHexList("000000,676767,b6b6b6,ffffff"), false);
    EXPECT_EQ(Pixels(image), want);

    // Serpentine Floyd-Steinberg on grey 128 between black and white: 128
    // goes white (error -127), the next pixel 128 - 55 goes black (error
    // 73), then 128 + 32 white (error -95), then 128 - 41 black.
    image = Flat(4, 1, Grey(128));
    // In a single row only the 7/16 share handed to the next pixel matters: 127 x 7 / 16 = 55.6,
    // 73 x 7 / 16 = 31.9 and 95 x 7 / 16 = 41.6.
    ConvertToPalette(image, TPaletteColours {K, W}, true);
    EXPECT_EQ(Pixels(image), (std::vector<TColor> {W, K, W, K}));
    image = Flat(4, 1, Grey(128));
    // Without dithering each pixel stands alone: 128 is 127 away from white and 128 from black, so
    // all four go white.
    ConvertToPalette(image, TPaletteColours {K, W}, false);
    EXPECT_EQ(Pixels(image), std::vector<TColor>(4, W));

    // Only the first 256 colours take part: a 257th exact match is not used.
    TPaletteColours many(256, K);
    // The 256 blacks fill indexes 0 to 255, which puts the exact match at index 256.
    many.push_back(Opaque(0x123456));
    image = Flat(2, 1, Opaque(0x123456));
    ConvertToPalette(image, many, false);
    EXPECT_EQ(Pixels(image), std::vector<TColor>(2, K));

    // No palette, or an index past the list: nothing changes.
    image = picture;
    ConvertToPalette(image, TPaletteColours {}, true);
    // The list holds 50 presets, so 50 is the first index past its end. The calls share one image
    // with pixels of alpha 0 and 128, so the comparison also shows that it was not made opaque.
    ConvertToPreset(image, false, 50);
    ConvertToPreset(image, false, -1);
    ExpectSamePixels(image, picture);
}

TEST(Palettes, FileKinds)
{
    // The first line decides the format, after a byte order mark if there is one. Blank lines and
    // comments in a paint.net file are skipped, and a GIMP name is ignored even where it would
    // read as a hexadecimal colour. In the JASC case with commas the count line says 2 but one
    // colour comes back, so the count is not enforced.
    const struct {
        const char* name;
        std::string text;
        TPaletteColours colours;
    } cases[] = {
        {"paint.net as the program writes it", "; paint.net Palette File\r\n; Colors are aarrggbb\r\nFF112233\r\n"
                                               "ff445566\r\n",
         {Opaque(0x112233), Opaque(0x445566)}},
        {"paint.net without the blank", ";paint.net\nFFFF8000\n\n;comment\n  00102030  \n",
         {Opaque(0xFF8000), Opaque(0x102030)}},
        {"GIMP with its header lines",
         "GIMP Palette\nName: Test colours\nColumns: 4\n#\n255 128   0\tOrange\n  0   0   0 Black\n",
         {Opaque(0xFF8000), K}},
        {"GIMP name column in hexadecimal", "GIMP Palette\n255 128 0 ff8000\n", {Opaque(0xFF8000)}},
        {"GIMP without names, CR lines", "GIMP Palette\r1 2 3\r4 5 6", {Opaque(0x010203), Opaque(0x040506)}},
        {"JASC", "JASC-PAL\r\n0100\r\n2\r\n255 128 0\r\n1 2 3\r\n", {Opaque(0xFF8000), Opaque(0x010203)}},
        {"JASC line with commas is passed over", "JASC-PAL\n0100\n2\n255,128,0\n1 2 3\n", {Opaque(0x010203)}},
        {"byte order mark", "\xEF\xBB\xBFJASC-PAL\n0100\n1\n9 9 9\n", {Opaque(0x090909)}},
    };
    // An optional equals a plain palette only when it holds the same colours in the same order, so
    // a refused file fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(FromText(c.text), c.colours) << c.name;
}

TEST(Palettes, DamagedFilesGiveNothing)
{
    std::string manyEntries = "JASC-PAL\n0100\n100000\n";
    // The count line agrees with the number of entries, so it gives no other reason for a refusal.
    for (int i = 0; i < 100000; ++i)
        manyEntries += "1 2 3\n";
    std::string mostEntries = ";paint.net\n";
    for (int i = 0; i < kMaxPaletteEntries; ++i)
        mostEntries += "FF000000\n";
    // This text has exactly kMaxPaletteEntries colours. If it did not load, the case with one
    // entry more would prove nothing about the limit.
    ASSERT_TRUE(FromText(mostEntries)) << "the largest palette still loads";

    // One bad field refuses the whole file, even when the format and the other fields are right;
    // the colours read so far are not kept.
    const struct {
        const char* name;
        // Texts with NUL bytes are built with their length, 16 and 17, because a plain literal
        // would end at the first NUL. The long line is a semicolon plus kMaxPaletteLine letters:
        // the limit holds for comments too, and the good colour after it does not help.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated header", "GIMP Pal"},
        {"truncated JASC: the only line lacks blue", "JASC-PAL\r\n0100\r\n16\r\n255 12"},
        {"truncated GIMP line", "GIMP Palette\n255 128"},
        {"header only", "GIMP Palette\nName: x\n"},
        {"wrong header case", "GIMP palette\n1 2 3\n"},
        {"header on the second line", "\nJASC-PAL\n0100\n1\n1 2 3\n"},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
        {"100,000 entries", manyEntries},
        {"one entry too many", mostEntries + "FF000000\n"},
        {"GIMP word for green", "GIMP Palette\n255 abc 0\n"},
        {"JASC word for blue", "JASC-PAL\n0100\n1\n255 128 x\n"},
        {"JASC fourth number", "JASC-PAL\n0100\n1\n255 128 0 7\n"},
        {"channel above 255", "JASC-PAL\n0100\n1\n256 0 0\n"},
        {"negative channel", "GIMP Palette\n-1 0 0\n"},
        {"paint.net non-hexadecimal", ";paint.net\nFFGG0000\n"},
        {"paint.net nine digits", ";paint.net\n1FF000000\n"},
        {"NUL bytes", std::string("GIMP Palette\n\0\0\0\n", 17)},
        {"a line too long", ";paint.net\n;" + std::string(size_t(kMaxPaletteLine), 'x') + "\nFF000000\n"},
    };
    // "header only" must give no value at all, not a palette without colours.
    for (const auto& c : cases)
        EXPECT_FALSE(FromText(c.text)) << c.name;
}

TEST(Palettes, FilesOnDisk)
{
    TempDir dir;
    const std::string good = dir.Write("good.gpl", B("GIMP Palette\nName: two\n0 0 0\n255 255 255\n"));
    EXPECT_EQ(LoadPaletteFile(good), (TPaletteColours {K, W}));
    EXPECT_FALSE(LoadPaletteFile(dir.File("missing.pal")));
    // The path of a directory exists but is refused like a missing file.
    EXPECT_FALSE(LoadPaletteFile(dir.Path()));
    // A pipe is no palette file, and waiting for its writer would hang.
    ASSERT_EQ(mkfifo(dir.File("pipe.gpl").c_str(), 0600), 0);
    // The name ends in .gpl like that of the good file, so the refusal has to come from the kind
    // of file.
    EXPECT_FALSE(LoadPaletteFile(dir.File("pipe.gpl")));
    // Too large to be read at all, though it starts like a palette.
    Bytes large = B(";paint.net\nFF000000\n");
    // The padding is blank lines, which a paint.net palette may contain, and it takes the file one
    // byte past the limit.
    large.resize(size_t(kMaxPaletteFileBytes) + 1, '\n');
    EXPECT_FALSE(LoadPaletteFile(dir.Write("large.txt", large)));
    EXPECT_STREQ(kInvalidPaletteFile, "Invalid Palette File");
}

} // namespace
} // namespace pelk
