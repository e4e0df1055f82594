/*
 * Lists the colour reductions as rows of code, name and function for the operation table.
 * Functions that take only a picture, and the quantizer with its extra dither flag, are wrapped in
 * templates so that all rows share one form: a picture and an int. ColourReductionOperations hands
 * out a view of the static array, not a copy.
 */
#include "operations/colour_reduction.h"

#include "operations/dither.h"
#include "operations/highcolor.h"
#include "operations/quantize.h"

namespace pelk {

namespace {

// The operation is a template argument, so each wrapper is a plain function whose address fits a
// row; the int is ignored.
template <void (*Operation)(TQBitmap&)>
void NoValue(TQBitmap& image, int) { Operation(image); }

template <bool Dither>
void Quantize(TQBitmap& image, int bits) { QuantizeColors(image, bits, Dither); }

const TOperationRow kRows[] = {
    {1, "BinaryFloydSteinberg", NoValue<BinaryFloydSteinberg>},
    {2, "GrayLevels", GrayLevels},
    {22, "BinaryThreshold", NoValue<BinaryThreshold>},
    {23, "BinaryBurkes", NoValue<BinaryBurkes>},
    {24, "BinaryFan", NoValue<BinaryFan>},
    {25, "BinaryJarvis", NoValue<BinaryJarvis>},
    {26, "BinaryStucki", NoValue<BinaryStucki>},
    {27, "BinaryBayer", NoValue<BinaryBayer>},
    {28, "BinaryHalftone", NoValue<BinaryHalftone>},
    {29, "BinaryRandom", NoValue<BinaryRandom>},
    {31, "BinaryAtkinson", NoValue<BinaryAtkinson>},
    {32, "BinarySierra2", NoValue<BinarySierra2>},
    {33, "BinarySierra2_4A", NoValue<BinarySierra2_4A>},
    {34, "BinarySierra3", NoValue<BinarySierra3>},
    {35, "BinaryShiauFan4", NoValue<BinaryShiauFan4>},
    {36, "BinaryShiauFan5", NoValue<BinaryShiauFan5>},
    {37, "GrayLevelsFloyd", GrayLevelsFloyd},
    {38, "GrayLevelsJarvis", GrayLevelsJarvis},
    {40, "GrayLevelsStucki", GrayLevelsStucki},
    {67, "HighColor", HighColor},
    {77, "HighColorFloyd", HighColorFloyd},
    {-4, "QuantizeColors", Quantize<false>},
    {-5, "QuantizeColors", Quantize<true>},
};

} // namespace

std::span<const TOperationRow> ColourReductionOperations() { return kRows; }

} // namespace pelk
