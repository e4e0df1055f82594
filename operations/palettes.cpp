// The presets of the palette dialog and the reduction to a given palette.
#include "operations/palettes.h"

#include <algorithm>

#include "operations/quantize.h"

namespace pelk {

namespace {

// clang-format off
constexpr TPresetPalette kPresets[] = {
    {"15p-dx", "6e3232,bb5735,df9245,ecd274,83a816,277224,173b47,046894,17a1a9,81dbcd,fdf9f1,c7b295,87715b,463f3c,201708"},
    {"2 bpp Grayscale", "000000,676767,b6b6b6,ffffff"},
    {"A64", "0b0b0b,566262,8d8d85,a7b5ba,f0e9cf,d39f80,b0703e,5a4142,d1d15b,a7d254,58a23c,7ac2e0,786aff,3e489d,8363ad,c14867"},
    {"Afternoon", "2a2445,331b31,3c2c58,4e2146,352c58,3f2d6a,4f6185,731615,8b1514,a04a26,a32535,a33425,ba4c29,ba292b,8068bd,8d75ca,ec547b,fda69a,a599e3,ffe8dc"},
    {"Ammo-8", "040c06,112318,1e3a29,305d42,4d8061,89a257,bedc7f,eeffcc"},
    {"Amstrad CPC", "040404,808080,ffffff,800000,ff0000,ff8080,ff7f00,ffff80,ffff00,808000,008000,01ff00,80ff00,80ff80,01ff80,008080,01ffff,80ffff,0080ff,0000ff,00007f,7f00ff,8080ff,ff80ff,ff00ff,ff0080,800080"},
    {"Velt-16", "000000,493c2b,be2633,e06f8b,9d9d9d,a46422,eb8931,f7e26b,ffffff,1b2632,2f484e,44891a,a3ce27,005784,31a2f2,b2dcef"},
    {"Arq4", "ffffff,6772a9,3a3277,000000"},
    {"Blessing", "74569b,96fbc7,f7ffae,ffb3cb,d8bfd8"},
    {"CGA palette-0-high", "000000,55ff55,ff5555,ffff55"},
    {"Colodore (C64)", "000000,4a4a4a,7b7b7b,b2b2b2,ffffff,813338,c46c71,553800,8e5029,edf171,a9ff9f,56ac4d,75cec8,706deb,2e2c9b,8e3c97"},
    {"Commodore VIC 20", "000000,ffffff,a8734a,e9b287,772d26,b66862,85d4dc,c5ffff,a85fb4,e99df5,559e4a,92df87,42348b,7e70ca,bdcc71,ffffb0"},
    {"Commodore 64", "000000,626262,898989,adadad,ffffff,9f4e44,cb7e75,6d5412,a1683c,c9d487,9ae29b,5cab5e,6abfc6,887ecb,50459b,a057a3"},
    {"Darchangel-22", "b4b884,849a78,5c7c68,205e64,585e5c,144054,404068,142858,c87c94,b49ab8,e4d4dc,e4d488,e4b884,e49a80,907c68,885e54,6c3444,142230,5c7c90,849aac,b4d4e0,e8f0dc"},
    {"Ega-com-extended", "292929,52575c,94999e,deeedc,7b2d2f,d04043,cb8f21,e6c439,6c4b37,8c6946,538a6a,63b465,2c4267,38668b,775780,f4a66c,576e54,82e8e8,9d446a,eb7272"},
    {"En4", "fbf7f3,e5b083,426e5d,20283d"},
    {"Equpix15", "523c4e,2a2a3a,3e5442,84545c,38607c,5c7a56,101024,b27e56,d44e52,55a894,80ac40,ec8a4b,8bd0ba,ffcc68,fff8c0"},
    {"Eroge-copper", "0d080d,4f2b24,825b31,c59154,f0bd77,fbdf9b,fff9e4,bebbb2,7bb24e,74adbb,4180a0,32535f,2a2349,7d3840,c16c5b,e89973"},
    {"Famicube", "000000,e03c28,ffffff,d7d7d7,a8a8a8,7b7b7b,343434,151515,0d2030,415d66,71a6a1,bdffca,25e2cd,0a98ac,005280,00604b,20b562,58d332,139d08,004e00,172808,376d03,6ab417,8cd612,beeb71,eeffa9,b6c121,939717,cc8f15,ffbb31,ffe737,f68f37,ad4e1a,231712,5c3c0d,ae6c37,c59782,e2d7b5,4f1507,823c3d,da655e,e18289,f5b784,ffe9c5,ff82ce,cf3c71,871646,a328b3,cc69e4,d59cfc,fec9ed,e2c9ff,a675fe,6a31ca,5a1991,211640,3d34a5,6264dc,9ba0ef,98dcff,5ba8ff,0a89ff,024aca,00177d"},
    {"Firestorm", "1b2032,46344a,f95e3e,fd4b35,ec6756,ff845f,ffa15f,fdde85,ffecb3"},
    {"Froste-16", "f2a2a2,e6a0a0,d9a7a7,cca4a4,bfa1a1,b39f9f,a69c9c,999999,666666,595963,4d4d61,40405e,33335b,262662,1a1a60,0d0d5d"},
    {"Gameboy Pocket Grayscale", "2b2b26,706b66,a89f94,e0dbcd"},
    {"Grapefruit", "65296c,b76591,f4b26b,fff5dd"},
    {"Impromptu-15", "eee0b7,debb59,b48d6c,c0624d,a34646,6d4859,4a3e4f,39373f,404269,4d5d75,7b9096,7fb8b5,8fab62,6e8a6c,70755a"},
    {"Ink", "1f1f29,413a42,596070,96a2b3,eaf0d8"},
    {"Jb4", "daf3ec,00bff3,ed008c,260016"},
    {"Gameboy", "332c50,46878f,94e344,e2f3e4"},
    {"Links-awakening-sgb", "5a3921,6b8c42,7bc67b,ffffb5"},
    {"Macintosh II", "ffffff,ffff00,ff6500,dc0000,ff0097,360097,0000ca,0097ff,00a800,006500,653600,976536,b9b9b9,868686,454545,000000"},
    {"Megaman-v-sgb", "102533,42678e,6f9edf,cecece"},
    {"Mother Eearth", "eeeec7,dec26d,cd9957,bd6b44,ac4136,6c3434,3e2d2e,6e4c49,94725d,bfa17a,ddcf95,96c083,5fa367,4a806b,3e625e,384d52,4c547a,676786,b1b0bf,8e8897,786072,5a444e"},
    {"MSX", "000000,cacaca,ffffff,b75e51,d96459,fe877c,cac15e,ddce85,3ca042,40b64a,73ce7c,5955df,7e75f0,64daee,b565b3"},
    {"Night-16", "0f0f1e,fff8bc,0c2133,48586d,79a0b0,b0ce9d,657f49,3f4536,b99d6a,ffdd91,dd945b,9a5142,644b48,333033,767088,c5a3b3"},
    {"Super Gameboy", "331e50,a63725,d68e49,f7e7c6"},
    {"Nopal-12", "e2e4df,c5cfc4,a8b5ae,92929c,ffeced,fbd4d2,f1b4b4,cca3a3,f1eab6,e4dba0,cac18a,aba47b"},
    {"Nyx8", "08141e,0f2a3f,20394f,f6d6bd,c3a38a,997577,816271,4e495f"},
    {"Oil-6", "fbf5ef,f2d3ab,c69fa5,8b6d9c,494d7e,272744"},
    {"Petite-8", "0a0a10,181b22,272f3b,47534e,7b8046,c5af63,efd98d,f8f4e4"},
    {"Pico-8", "000000,5F574F,C2C3C7,FFF1E8,FFEC27,FFA300,FFCCAA,AB5236,FF77A8,FF004D,83769C,7E2553,29ADFF,1D2B53,008751,00E436"},
    {"Pokemon sgb", "181010,84739c,f7b58c,ffefff"},
    {"Psygnosia", "000000,1b1e29,362747,443f41,52524c,64647c,736150,77785b,9ea4a7,cbe8f7,e08b79,a2324e,003308,084a3c,546a00,516cbf"},
    {"Rustic-gb", "2c2137,764462,edb4a1,a96868"},
    {"Simplejpc-16", "050403,221f31,543516,9b6e2d,e1b047,f5ee9b,fefefe,8be1e0,7cc264,678fcb,316f23,404a68,a14d3f,a568d4,9a93b7,ea9182"},
    {"Softy-15", "d9f6ea,f1da04,22172c,3ec9ee,bed3dc,d0a841,9cb31a,0ea84a,9fb8ae,bd6666,657140,99119c,156090,40136d,5c3411"},
    {"Steam-lords", "213b25,3a604a,4f7754,a19f7c,77744f,775c4f,603b3a,3b2137,170e19,2f213b,433a60,4f5277,65738c,7c94a1,a0b9ba,c0d1cc"},
    {"Supernova-7", "1a080e,3d203b,543246,773a4d,a75252,cf7862,ffce9c"},
    {"Sweetie-16", "1a1c2c,5d275d,b13e53,ef7d57,ffcd75,a7f070,38b764,257179,29366f,3b5dc9,41a6f6,73eff7,f4f4f4,94b0c2,566c86,333c57"},
    {"The-desert-level", "f4faaf,e3d88f,ccb690,74aec6,ae8d78,8c7d66,6d7073,287051,635751,61444a,3a383c"},
    {"Ykb-22", "cfcfc9,9c9c97,28252a,482e2b,804a3e,b89286,d2b7ae,d2c2ae,e7e5d1,807868,745b41,684a45,4a685d,53a170,a5c787,8da9ae,477e88,404859,ae86b2,cf9db9,8a5f67,a97777"},
    {"Pomek-32", "472d3c,5e3643,7a444a,a05b53,bf7958,eea160,f4cca1,b6d53c,71aa34,397b44,3c5956,302c2e,5a5353,7d7071,a0938e,cfc6b8,dff6f5,8aebf1,28ccdf,3978a8,394778,39314b,564064,8e478c,cd6093,ffaeb6,f4b41b,f47e1b,e6482e,a93b3b,827094,4f546b"},
};
// clang-format on

int HexDigit(char c)
{
    // The digits are consecutive in the character set, so '7' - '0' is 7.
    if (c >= '0' && c <= '9')
        return c - '0';
    // Letters continue after the ten digits: 'c' - 'a' + 10 = 12.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Capitals are needed for the presets too, since the "Pico-8" text is written with them.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Outside 0..15, so the sign alone tells the caller that this was no digit. A blank or a '#'
    // ends here.
    return -1;
}

} // namespace

// A position in this list is the index ConvertToPreset expects, so reordering the presets changes
// what a given index selects.
std::span<const TPresetPalette> PresetPalettes() { return kPresets; }

// Reads one to eight hex digits as a colour and makes it opaque. Nothing is trimmed, so a caller
// has to remove blanks first.
std::optional<TColor> ParseHexColour(std::string_view text)
{
    // Eight digits are as many as 32 bits hold. Shorter texts are accepted and count from the low
    // end: "ff" is a pure blue.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    TColor v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits: "1a" gives 1, then 1 * 16 + 10 = 26.
        v = v << 4 | TColor(d);
    }
    // The upper byte is replaced, so an alpha given in the text is dropped: "80ff8000" and
    // "ff8000" both become 0xFFFF8000.
    return 0xFF000000u | (v & 0xFFFFFFu);
}

// All or nothing: one bad item rejects the whole list, and a returned list has at least one
// colour.
std::optional<TPaletteColours> PaletteFromHexList(std::string_view text)
{
    TPaletteColours colours;
    // No end condition is needed, because each pass either returns or moves start past another
    // comma.
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // Without a further comma the length is npos - start, still at least what is left, and
        // substr cuts it to the end of the text. An empty item, as in "a,,b" or after a closing
        // comma, fails to parse.
        const std::optional<TColor> c = ParseHexColour(text.substr(start, comma - start));
        if (!c)
            return std::nullopt;
        colours.push_back(*c);
        // Tested only after the colour is stored, or the last one would be lost.
        if (comma == std::string_view::npos)
            return colours;
        start = comma + 1;
    }
}

// Rewrites the pixels in place with colours of the palette; the size of the picture stays.
void ConvertToPalette(TQBitmap& image, std::span<const TColor> palette, bool dither)
{
    // Without a colour there is nothing to map to, so the picture is left alone.
    if (palette.empty())
        return;
    TPalette p;
    // Colours beyond kMaxReductionColours are ignored, so in a longer palette the order decides
    // which ones count.
    p.Colours.assign(palette.begin(), palette.begin() + std::min(palette.size(), kMaxReductionColours));
    // The caller's colours may carry any alpha; here they are made opaque before the matching.
    for (TColor& c : p.Colours)
        c |= 0xFF000000u;
    // One flag per colour, so this must follow the step that settles how many there are.
    p.Taken.assign(p.Colours.size(), true);
    const TIndexedPicture q = MapToPalette(image, p, TMatch::Nearest, dither);
    TColor* pixels = image.Data();
    // Indices run in the order of the pixels in memory, one for each, and are looked up in the
    // palette that came back with them, not in the one passed in.
    for (size_t i = 0; i < q.Indices.size(); ++i)
        pixels[i] = q.Palette.Colours[q.Indices[i]];
}

// The flag comes before the index, and bool and int convert silently: with the two swapped,
// (image, 3, true) would mean dithering with preset 1.
void ConvertToPreset(TQBitmap& image, bool dither, int index)
{
    // An index outside the presets leaves the picture unchanged. The sign is tested before the
    // cast, which would turn a negative index into a huge one.
    if (index < 0 || size_t(index) >= std::size(kPresets))
        return;
    // The stored texts are well-formed; the palettes test parses every one.
    ConvertToPalette(image, PaletteFromHexList(kPresets[index].Colours).value_or(TPaletteColours {}), dither);
}

} // namespace pelk
