// Bit fields, byte order, string helpers for text formats and colour-space
// conversions shared by the format readers. Strings are byte strings;
// positions in them count from 1, so that a position of 0 means not found.
#pragma once

#include <cstdint>
#include <string>

#include "core/bitmap.h"

namespace pelk {

uint32_t Bits(uint32_t value, uint32_t shift, uint32_t count);
uint32_t SwapLong(uint32_t l);
float SwapSingle(uint32_t l);

int32_t StrToIntDef0(const std::string& s);
uint32_t HexToInt(const std::string& s);
bool FindText(const std::string& sub, const std::string& s, int64_t& p);
int64_t FindTextFrom(const std::string& sub, const std::string& s, int64_t from);
std::string CopyTail(const std::string& s, int64_t from);
std::string TrimChars(const std::string& s, const std::string& chars);
std::string Translate(const std::string& s, const std::string& from, const std::string& to);
std::string PadLeft(const std::string& s, size_t len, const std::string& pad);

// Round to nearest, halves to the even neighbour.
int64_t Nearest(double x);

TColor YCbCrToColor(int y, int cb, int cr);
void CMYKToRGB(int c, int m, int y, int k, int& r, int& g, int& b);
void LabToRGB(int l, int a, int b, int& r, int& g, int& bl);

// A field of 4 to 8 bits widened to 8 by repeating its top bits, so that
// the field's largest value becomes 255.
inline uint32_t WidenBits(uint32_t v, int bits) { return v << (8 - bits) | v >> (2 * bits - 8); }

// Rows of three-byte pixels to opaque colours: red first, or blue first.
void RgbToColors(const uint8_t* p, TColor* out, int64_t n);
void BgrToColors(const uint8_t* p, TColor* out, int64_t n);
// Grey bytes to opaque grey colours.
void GreyToColors(const uint8_t* p, TColor* out, int64_t n);
// Colours to three bytes each, red first; alpha is dropped.
void ColorsToRgb(const TColor* in, uint8_t* out, int64_t n);

} // namespace pelk
