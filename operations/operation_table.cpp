/*
 * Binds each entry of the effects menu to the function that runs it and finds such a function
 * again by its operation code. The picture operations take different arguments, so small adapters
 * give them the one signature of TOperationFn, with the missing piece fixed at compile time where
 * the parameters cannot carry it. The constant table holds these adapters next to the captions,
 * codes and dialog limits. OperationRows hands out that table in menu order, while FindOperation
 * searches an index built from it on first use. A code alone does not hold the amount or level, so
 * a caller passes that in the parameters.
 */
#include "operations/operation_table.h"

#include <algorithm>
#include <unordered_map>

#include "operations/colour_adjust.h"
#include "operations/dither.h"
#include "operations/filters.h"
#include "operations/geometry.h"
#include "operations/highcolor.h"
#include "operations/looks.h"
#include "operations/quantize.h"
#include "operations/scalers.h"

namespace pelk {

namespace {

// The operation is a template argument, so each one gets a function of its own whose address fits
// TOperationFn without storing anything at run time. The parameters stay unnamed because nothing
// in them is read: whatever value a caller passes, the result is the same.
template <void (*Operation)(TQBitmap&)>
void NoValue(TQBitmap& image, const TOperationParams&)
{
    // The operation gets the caller's bitmap by reference, so a resized picture assigned there
    // reaches the caller too.
    Operation(image);
}

// For operations with one number. That number may be a count of levels, a packed bit format such
// as 565, or an amount from the value dialog; the adapter does not tell them apart.
template <void (*Operation)(TQBitmap&, int)>
void WithValue(TQBitmap& image, const TOperationParams& p)
{
    // Value is passed on with no clamping here. The limits in a row's dialog bind only a caller
    // that applies them, so one that dispatches by code alone has to choose a fitting number
    // itself.
    Operation(image, p.Value);
}

// Dithering is a template argument because the parameters have no field for it. That is why the
// plain and the Floyd rows need two codes, -4 and -5, although both end in QuantizeColors.
template <bool Dither>
void Quantize(TQBitmap& image, const TOperationParams& p)
{
    // Value is here the number of bits, not of colours: the "16 colors" rows pass 4, as 2^4 = 16,
    // and the "128 colors" rows pass 7. The gray rows differ, since they pass the count itself, so
    // a value must not be moved from one group to the other.
    QuantizeColors(image, p.Value, Dither);
}

// A look's caption as a template argument, so that one function per look
// names it.
template <size_t N>
struct TLookName {
    // Has to stay public: a class type can be a template argument only if its members are public
    // and themselves usable as such. N counts the closing zero, so "Amaro" gives an array of 6.
    char Text[N];
    // Left implicit so that LookRow<"Amaro"> can turn the literal into a TLookName, with N deduced
    // from it. An array cannot be initialised from another array, hence the element-wise copy; it
    // includes the closing zero, which the later use as a C string depends on.
    constexpr TLookName(const char (&text)[N]) { std::copy_n(text, N, Text); }
};

// The caption given here is the key of the look, separate from the row's caption and the dialog
// title. The title may differ, as in "Lo_fi" beside "Lo Fi" or "X_Pro2" beside "X Pro2", but this
// argument must match the look's name exactly. A misspelt one still compiles and then leaves the
// picture unchanged.
template <TLookName Name>
void LookRow(TQBitmap& image, const TOperationParams& p)
{
    // Text becomes a string_view that ends before the closing zero, so "Amaro" is compared as 5
    // characters. Value is the strength in percent: at 50, a channel of 100 whose curve gives 200
    // becomes 0.5 * 200 + 0.5 * 100 = 150.
    ApplyLook(image, Name.Text, p.Value);
}

// The angle travels in Value; Text and Value2 are ignored. Its row offers -360 to 360 and starts
// at 45.
void RotateRow(TQBitmap& image, const TOperationParams& p) { RotateAnyDegree(image, p.Value); }
// Needs all three parameters, with the width in Value and the height in Value2. Value2 is 0 unless
// the caller sets it, so filling in Value alone, as is enough for the other adapters, does not
// describe a size.
void ResizeImageRow(TQBitmap& image, const TOperationParams& p) { ResizeImage(image, p.Value, p.Text, p.Value2); }
// Takes its parameters in the same order as ResizeImageRow. Both rows are of kind Dialog and carry
// no value dialog, so the numbers and the text must come from the caller, not from the row.
void ResizeCanvasRow(TQBitmap& image, const TOperationParams& p) { ResizeCanvas(image, p.Value, p.Text, p.Value2); }

// The null title is what marks the absence of a dialog; the three zeros are not a range to clamp
// to. Rows with a fixed value use it as well as those that open a dialog of their own.
constexpr TValueDialog kNone{};
// The default stands between the two limits, in the member order of TValueDialog. All three are
// plain ints, so a swapped pair compiles: Amount(-100, 30, 100, ...) means from -100 to 100,
// opening at 30. The title is kept as a pointer and must outlive the table, which a literal does.
constexpr TValueDialog Amount(int minimum, int def, int maximum, const char* title) { return {minimum, def, maximum, title}; }
// Looks share one scale, a strength of 0 to 100 that opens at 100, so accepting the dialog
// untouched applies the curves in full.
constexpr TValueDialog Look(const char* title) { return {0, 100, 100, title}; }

using K = TEntryKind;

// clang-format off
constexpr TOperationRow kRows[] = {
    {"Convert to Binary", "No dither", 22, 0, kNone, "BinaryThreshold", NoValue<BinaryThreshold>},
    {"Convert to Binary", "Halftone", 28, 0, kNone, "BinaryHalftone", NoValue<BinaryHalftone>},
    {"Convert to Binary", "Bayer", 27, 0, kNone, "BinaryBayer", NoValue<BinaryBayer>},
    {"Convert to Binary", "Random", 29, 0, kNone, "BinaryRandom", NoValue<BinaryRandom>},
    {"Convert to Binary", "Floyd Steinberg", 1, 0, kNone, "BinaryFloydSteinberg", NoValue<BinaryFloydSteinberg>},
    {"Convert to Binary", "Burkes", 23, 0, kNone, "BinaryBurkes", NoValue<BinaryBurkes>},
    {"Convert to Binary", "Fan", 24, 0, kNone, "BinaryFan", NoValue<BinaryFan>},
    {"Convert to Binary", "Jarvis", 25, 0, kNone, "BinaryJarvis", NoValue<BinaryJarvis>},
    {"Convert to Binary", "Stucki", 26, 0, kNone, "BinaryStucki", NoValue<BinaryStucki>},
    {"Convert to Binary", "Atkinson", 31, 0, kNone, "BinaryAtkinson", NoValue<BinaryAtkinson>},
    {"Convert to Binary", "Sierra2", 32, 0, kNone, "BinarySierra2", NoValue<BinarySierra2>},
    {"Convert to Binary", "Sierra2_4a", 33, 0, kNone, "BinarySierra2_4A", NoValue<BinarySierra2_4A>},
    {"Convert to Binary", "Sierra3", 34, 0, kNone, "BinarySierra3", NoValue<BinarySierra3>},
    {"Convert to Binary", "ShiauFan4", 35, 0, kNone, "BinaryShiauFan4", NoValue<BinaryShiauFan4>},
    {"Convert to Binary", "ShiauFan5", 36, 0, kNone, "BinaryShiauFan5", NoValue<BinaryShiauFan5>},

    {"Convert to Gray", "4 colors", 2, 4, kNone, "GrayLevels", WithValue<GrayLevels>},
    {"Convert to Gray", "16 colors", 2, 16, kNone, "GrayLevels", WithValue<GrayLevels>},
    {"Convert to Gray", "64 colors", 2, 64, kNone, "GrayLevels", WithValue<GrayLevels>},
    {"Convert to Gray", "128 colors", 2, 128, kNone, "GrayLevels", WithValue<GrayLevels>},
    {"Convert to Gray", "256 colors", 2, 256, kNone, "GrayLevels", WithValue<GrayLevels>},
    {"Convert to Gray", "4 colors (Floyd)", 37, 4, kNone, "GrayLevelsFloyd", WithValue<GrayLevelsFloyd>},
    {"Convert to Gray", "16 colors (Floyd)", 37, 16, kNone, "GrayLevelsFloyd", WithValue<GrayLevelsFloyd>},
    {"Convert to Gray", "64 colors (Floyd)", 37, 64, kNone, "GrayLevelsFloyd", WithValue<GrayLevelsFloyd>},
    {"Convert to Gray", "128 colors (Floyd)", 37, 128, kNone, "GrayLevelsFloyd", WithValue<GrayLevelsFloyd>},
    {"Convert to Gray", "4 colors (Stucki)", 40, 4, kNone, "GrayLevelsStucki", WithValue<GrayLevelsStucki>},
    {"Convert to Gray", "16 colors (Stucki)", 40, 16, kNone, "GrayLevelsStucki", WithValue<GrayLevelsStucki>},
    {"Convert to Gray", "64 colors (Stucki)", 40, 64, kNone, "GrayLevelsStucki", WithValue<GrayLevelsStucki>},
    {"Convert to Gray", "128 colors (Stucki)", 40, 128, kNone, "GrayLevelsStucki", WithValue<GrayLevelsStucki>},
    {"Convert to Gray", "4 colors (Jarvis)", 38, 4, kNone, "GrayLevelsJarvis", WithValue<GrayLevelsJarvis>},
    {"Convert to Gray", "16 colors (Jarvis)", 38, 16, kNone, "GrayLevelsJarvis", WithValue<GrayLevelsJarvis>},
    {"Convert to Gray", "64 colors (Jarvis)", 38, 64, kNone, "GrayLevelsJarvis", WithValue<GrayLevelsJarvis>},
    {"Convert to Gray", "128 colors (Jarvis)", 38, 128, kNone, "GrayLevelsJarvis", WithValue<GrayLevelsJarvis>},

    {"Convert to Colors", "4 colors", -4, 2, kNone, "QuantizeColors", Quantize<false>},
    {"Convert to Colors", "16 colors", -4, 4, kNone, "QuantizeColors", Quantize<false>},
    {"Convert to Colors", "64 colors", -4, 6, kNone, "QuantizeColors", Quantize<false>},
    {"Convert to Colors", "128 colors", -4, 7, kNone, "QuantizeColors", Quantize<false>},
    {"Convert to Colors", "256 colors", -4, 8, kNone, "QuantizeColors", Quantize<false>},
    {"Convert to Colors", "4 colors (Floyd)", -5, 2, kNone, "QuantizeColors", Quantize<true>},
    {"Convert to Colors", "16 colors (Floyd)", -5, 4, kNone, "QuantizeColors", Quantize<true>},
    {"Convert to Colors", "64 colors (Floyd)", -5, 6, kNone, "QuantizeColors", Quantize<true>},
    {"Convert to Colors", "128 colors (Floyd)", -5, 7, kNone, "QuantizeColors", Quantize<true>},
    {"Convert to Colors", "256 colors (Floyd)", -5, 8, kNone, "QuantizeColors", Quantize<true>},
    {"Convert to Colors", "From Palette", 0, 0, kNone, "ConvertToPalette", nullptr, K::Dialog},
    {"Convert to Colors", "From Custom Palette", -6, 0, kNone, "ConvertToPaletteFile", nullptr, K::Dialog},
    {"Convert to Colors", "From Custom Palette (Floyd)", -7, 0, kNone, "ConvertToPaletteFile", nullptr, K::Dialog},

    {"Convert to Highcolor", "8 bit (232)", 67, 232, kNone, "HighColor", WithValue<HighColor>},
    {"Convert to Highcolor", "12 bit (444)", 67, 444, kNone, "HighColor", WithValue<HighColor>},
    {"Convert to Highcolor", "15 bit (555)", 67, 555, kNone, "HighColor", WithValue<HighColor>},
    {"Convert to Highcolor", "16 bit (565)", 67, 565, kNone, "HighColor", WithValue<HighColor>},
    {"Convert to Highcolor", "8 bit (232) Floyd", 77, 232, kNone, "HighColorFloyd", WithValue<HighColorFloyd>},
    {"Convert to Highcolor", "12 bit (444) Floyd", 77, 444, kNone, "HighColorFloyd", WithValue<HighColorFloyd>},
    {"Convert to Highcolor", "15 bit (555) Floyd", 77, 555, kNone, "HighColorFloyd", WithValue<HighColorFloyd>},
    {"Convert to Highcolor", "16 bit (565) Floyd", 77, 565, kNone, "HighColorFloyd", WithValue<HighColorFloyd>},

    {"InstaLike", "Amaro", 55, 0, Look("Amaro"), "LookAmaro", LookRow<"Amaro">, K::Valued},
    {"InstaLike", "Brannan", 46, 0, Look("Brannan"), "LookBrannan", LookRow<"Brannan">, K::Valued},
    {"InstaLike", "Brooklyn", 47, 0, Look("Brooklyn"), "LookBrooklyn", LookRow<"Brooklyn">, K::Valued},
    {"InstaLike", "Charmes", 48, 0, Look("Charmes"), "LookCharmes", LookRow<"Charmes">, K::Valued},
    {"InstaLike", "Hefe", 56, 0, Look("Hefe"), "LookHefe", LookRow<"Hefe">, K::Valued},
    {"InstaLike", "Hudson", 57, 0, Look("Hudson"), "LookHudson", LookRow<"Hudson">, K::Valued},
    {"InstaLike", "Kelvin", 49, 0, Look("Kelvin"), "LookKelvin", LookRow<"Kelvin">, K::Valued},
    {"InstaLike", "Lo Fi", 58, 0, Look("Lo_fi"), "LookLoFi", LookRow<"Lo Fi">, K::Valued},
    {"InstaLike", "Mayfair", 50, 0, Look("Mayfair"), "LookMayfair", LookRow<"Mayfair">, K::Valued},
    {"InstaLike", "Nashville", 59, 0, Look("Nashville"), "LookNashville", LookRow<"Nashville">, K::Valued},
    {"InstaLike", "Rise", 60, 0, Look("Rise"), "LookRise", LookRow<"Rise">, K::Valued},
    {"InstaLike", "Sierra", 51, 0, Look("Sierra"), "LookSierra", LookRow<"Sierra">, K::Valued},
    {"InstaLike", "Skyline", 52, 0, Look("Skyline"), "LookSkyline", LookRow<"Skyline">, K::Valued},
    {"InstaLike", "Stinson", 53, 0, Look("Stinson"), "LookStinson", LookRow<"Stinson">, K::Valued},
    {"InstaLike", "Vesper", 54, 0, Look("Vesper"), "LookVesper", LookRow<"Vesper">, K::Valued},
    {"InstaLike", "Valencia", 61, 0, Look("Valencia"), "LookValencia", LookRow<"Valencia">, K::Valued},
    {"InstaLike", "Walden", 62, 0, Look("Walden"), "LookWalden", LookRow<"Walden">, K::Valued},
    {"InstaLike", "X Pro2", 45, 0, Look("X_Pro2"), "LookXPro2", LookRow<"X Pro2">, K::Valued},

    {"Adjust Colors", "Sepia", 3, 0, Amount(20, 30, 40, "Sepia"), "Sepia", WithValue<Sepia>, K::Valued},
    {"Adjust Colors", "Brightness", 15, 0, Amount(-100, 30, 100, "Brightness"), "Brightness", WithValue<Brightness>, K::Valued},
    {"Adjust Colors", "Contast", 4, 0, Amount(-100, 30, 100, "Contrast"), "Contrast", WithValue<Contrast>, K::Valued},
    {"Adjust Colors", "Invert Colors", 7, 0, kNone, "InvertColors", NoValue<InvertColors>},
    {"Adjust Colors", "Enhance Colors", 21, 0, kNone, "EnhanceColors", NoValue<EnhanceColors>},

    {"Swap Channels", "RGB to BGR", 17, 0, kNone, "SwapBGR", NoValue<SwapBGR>},
    {"Swap Channels", "RGB to RBG", 16, 0, kNone, "SwapRBG", NoValue<SwapRBG>},
    {"Swap Channels", "RGB to BRG", 18, 0, kNone, "SwapBRG", NoValue<SwapBRG>},
    {"Swap Channels", "RGB to GRB", 19, 0, kNone, "SwapGRB", NoValue<SwapGRB>},
    {"Swap Channels", "RGB to GBR ", 20, 0, kNone, "SwapGBR", NoValue<SwapGBR>},

    {"Extract Channel", "Red", 63, 0, kNone, "ExtractRed", NoValue<ExtractRed>},
    {"Extract Channel", "Green", 64, 0, kNone, "ExtractGreen", NoValue<ExtractGreen>},
    {"Extract Channel", "Blue", 65, 0, kNone, "ExtractBlue", NoValue<ExtractBlue>},
    {"Extract Channel", "Alpha", 66, 0, kNone, "ExtractAlpha", NoValue<ExtractAlpha>},

    {"Resize", "Resize Image", -1, 0, kNone, "ResizeImage", ResizeImageRow, K::Dialog},
    {"Resize", "Resize Canvas", 79, 0, kNone, "ResizeCanvas", ResizeCanvasRow, K::Dialog},
    {"Resize", "Seam Carving", 0, 0, kNone, "RunConverterEffect", nullptr, K::Converter, "seam_carving"},
    {"Resize", "Nearest Neighbor 2/", 105, 0, kNone, "NearestHalf", NoValue<NearestHalf>},
    {"Resize", "Nearest Neighbor 2x", 106, 0, kNone, "NearestDouble", NoValue<NearestDouble>},
    {"Resize", "Nearest Neighbor 3x", 107, 0, kNone, "NearestTriple", NoValue<NearestTriple>},

    {"Pixel Resize", "Eagle (fast)", 12, 0, kNone, "EagleFast", NoValue<EagleFast>},
    {"Pixel Resize", "Eagle2x", 80, 0, kNone, "Eagle2x", NoValue<Eagle2x>},
    {"Pixel Resize", "Eagle3x", 81, 0, kNone, "Eagle3x", NoValue<Eagle3x>},
    {"Pixel Resize", "Eagle3xB", 82, 0, kNone, "Eagle3xB", NoValue<Eagle3xB>},
    {"Pixel Resize", "SuperEagle", 83, 0, kNone, "SuperEagle", NoValue<SuperEagle>},
    {"Pixel Resize", "Scale2x (fast)", 11, 0, kNone, "Scale2xFast", NoValue<Scale2xFast>},
    {"Pixel Resize", "Scale2x", 84, 0, kNone, "Scale2x", NoValue<Scale2x>},
    {"Pixel Resize", "Scale3x", 85, 0, kNone, "Scale3x", NoValue<Scale3x>},
    {"Pixel Resize", "Scale3x (fast)", 70, 0, kNone, "Scale3xFast", NoValue<Scale3xFast>},
    {"Pixel Resize", "Scale4x (fast)", 71, 0, kNone, "Scale4xFast", NoValue<Scale4xFast>},
    {"Pixel Resize", "AdvInterp2x", 86, 0, kNone, "AdvInterp2x", NoValue<AdvInterp2x>},
    {"Pixel Resize", "AdvInterp3x", 87, 0, kNone, "AdvInterp3x", NoValue<AdvInterp3x>},
    {"Pixel Resize", "DES2", 88, 0, kNone, "DES2", NoValue<DES2>},
    {"Pixel Resize", "SaI2X", 89, 0, kNone, "SaI2X", NoValue<SaI2X>},
    {"Pixel Resize", "SuperSaI", 90, 0, kNone, "SuperSaI", NoValue<SuperSaI>},
    {"Pixel Resize", "EpxC", 91, 0, kNone, "EpxC", NoValue<EpxC>},
    {"Pixel Resize", "EpxB", 92, 0, kNone, "EpxB", NoValue<EpxB>},
    {"Pixel Resize", "Epx3", 93, 0, kNone, "Epx3", NoValue<Epx3>},
    {"Pixel Resize", "2xSCL", 94, 0, kNone, "Scale2xSCL", NoValue<Scale2xSCL>},
    {"Pixel Resize", "Super2XScl", 95, 0, kNone, "Super2xSCL", NoValue<Super2xSCL>},
    {"Pixel Resize", "Ultra2XScl", 96, 0, kNone, "Ultra2xSCL", NoValue<Ultra2xSCL>},
    {"Pixel Resize", "ScanlineHorizontal", 97, 0, kNone, "ScanlineHorizontal", NoValue<ScanlineHorizontal>},
    {"Pixel Resize", "ScanlineVertical", 98, 0, kNone, "ScanlineVertical", NoValue<ScanlineVertical>},
    {"Pixel Resize", "MAME2x", 99, 0, kNone, "MAME2x", NoValue<MAME2x>},
    {"Pixel Resize", "MAME3x", 100, 0, kNone, "MAME3x", NoValue<MAME3x>},
    {"Pixel Resize", "MAME_RGB2x", 101, 0, kNone, "MAMERGB2x", NoValue<MAMERGB2x>},
    {"Pixel Resize", "MAME_RGB3x", 102, 0, kNone, "MAMERGB3x", NoValue<MAMERGB3x>},
    {"Pixel Resize", "Old TV2x", 103, 0, kNone, "OldTV2x", NoValue<OldTV2x>},
    {"Pixel Resize", "Old TV3x", 104, 0, kNone, "OldTV3x", NoValue<OldTV3x>},
    {"Pixel Resize", "Mesh", 0, 0, kNone, "RunConverterEffect", nullptr, K::Converter, "mesh"},

    {"Rotate", "Left", 9, 0, kNone, "RotateLeft", NoValue<RotateLeft>},
    {"Rotate", "Right", 10, 0, kNone, "RotateRight", NoValue<RotateRight>},
    {"Rotate", "180 Degrees", 8, 0, kNone, "Rotate180", NoValue<Rotate180>},
    {"Rotate", "Any Degree", -2, 0, Amount(-360, 45, 360, "Rotate"), "RotateAnyDegree", RotateRow, K::Valued},

    {"Flip", "Horizontal", 6, 0, kNone, "FlipHorizontal", NoValue<FlipHorizontal>},
    {"Flip", "Vertical", 5, 0, kNone, "FlipVertical", NoValue<FlipVertical>},
    {"Flip", "Mirror", 69, 0, kNone, "Mirror", NoValue<Mirror>},
    {"Flip", "Kaleidoscope", 68, 0, kNone, "Kaleidoscope", NoValue<Kaleidoscope>},

    {"Blur and Sharpen", "Blur", -3, 0, Amount(0, 20, 100, "Blur"), "Blur", WithValue<Blur>, K::Valued},
    {"Blur and Sharpen", "Smart Blur", 43, 0, Amount(0, 20, 100, "Smart Blur"), "SmartBlur", WithValue<SmartBlur>, K::Valued},
    {"Blur and Sharpen", "Intelligent Blur", 44, 0, Amount(0, 20, 100, "Intelligent Blur"), "IntelligentBlur", WithValue<IntelligentBlur>, K::Valued},
    {"Blur and Sharpen", "Sharpen", 42, 0, Amount(0, 20, 100, "Sharpen"), "Sharpen", WithValue<Sharpen>, K::Valued},
    {"Blur and Sharpen", "Intelligent Sharpen", 108, 0, Amount(0, 20, 100, "Intelligent Sharpen"), "IntelligentSharpen", WithValue<IntelligentSharpen>, K::Valued},
    {"Blur and Sharpen", "Unsharp Mask", -8, 0, Amount(0, 20, 100, "Unsharp Mask"), "UnsharpMask", WithValue<UnsharpMask>, K::Valued},

    {"Undither", "", 14, 0, kNone, "Undither", NoValue<Undither>},

    {"Edges and Emboss", "Find Edges", 75, 0, kNone, "FindEdges", NoValue<FindEdges>},
    {"Edges and Emboss", "Enhance Edges", 74, 0, kNone, "EnhanceEdges", NoValue<EnhanceEdges>},
    {"Edges and Emboss", "Emboss", 76, 0, kNone, "Emboss", NoValue<Emboss>},
    {"Edges and Emboss", "Enhance Text", 30, 0, kNone, "EnhanceText", NoValue<EnhanceText>},

    {"Noise", "Add Noise", 72, 0, Amount(0, 15, 200, "Noise"), "AddNoise", WithValue<AddNoise>, K::Valued},
    {"Noise", "Add Salt && Pepper", 73, 0, Amount(0, 30, 200, "Salt && Pepper"), "AddSaltPepper", WithValue<AddSaltPepper>, K::Valued},
    {"Noise", "Add Film Grain", 78, 0, Amount(0, 30, 200, "Film Grain"), "AddFilmGrain", WithValue<AddFilmGrain>, K::Valued},
    {"Noise", "Despeckle", 0, 0, kNone, "RunConverterEffect", nullptr, K::Converter, "despeckle"},
};
// clang-format on

} // namespace

// The span refers to a constant array that lives as long as the program, so it may be kept. It
// includes rows whose Run is null, such as the palette and converter entries; a reader has to look
// at Kind and test Run before calling it.
std::span<const TOperationRow> OperationRows() { return kRows; }

// Several rows can share a code when they differ only in their value: code 2 stands for gray with
// 4, 16, 64, 128 or 256 levels. The result is therefore the function alone, and the caller
// supplies the level. Codes whose rows have no function, such as -6 and -7, also give null, so
// test the result before calling it.
TOperationFn FindOperation(int code)
{
    // Built on the first call and constant from then on. The language guarantees that a local
    // static is initialised once even if threads arrive together, and later calls only read it, so
    // no lock is needed.
    static const std::unordered_map<int, TOperationFn> index = [] {
        std::unordered_map<int, TOperationFn> m;
        // Code 0 is skipped because unrelated rows share it, for example "From Palette" and
        // "Mesh", so it identifies none of them. emplace keeps the first row of a repeated code.
        // That is harmless while such rows have the same function, as the four of code 67 do, but
        // a new row reusing a code with another function would never be found through its code.
        for (const TOperationRow& row : kRows)
            if (row.Code != 0 && row.Run)
                m.emplace(row.Code, row.Run);
        return m;
    }();
    // A lookup with find leaves the index as it is when the code is unknown; operator[] would
    // insert an entry and is not available on a constant map.
    auto it = index.find(code);
    // For instance, -5 yields the dithering Quantize, while 39, which has no row, reaches the end
    // and yields null.
    return it == index.end() ? nullptr : it->second;
}

} // namespace pelk
