// The eighteen photographic looks of the "InstaLike" menu: three tone
// curves per look, one per channel, applied with a strength. Alpha stays.
#pragma once

#include <span>
#include <string_view>

#include "core/bitmap.h"
#include "operations/colour_adjust.h"

namespace pelk {

// A look's curves as points "in:out, in:out, ..." that lie on the curve,
// inputs ascending from 0 to 255; between them the curve is the straight
// line, rounded (halves to even).
struct TLook {
    const char* Name; // the menu caption
    const char* Red;
    const char* Green;
    const char* Blue;
};

std::span<const TLook> Looks();
const TLook* FindLook(std::string_view name);

TChannelTable CurveFromPoints(std::string_view points);

// strength 100 applies the curves; below it each channel becomes
// x * curve + (1 - x) * channel with x = strength / 100, truncated; 0
// leaves the picture as it is.
void ApplyCurves(TQBitmap& image, const TChannelTable& red, const TChannelTable& green, const TChannelTable& blue,
                 int strength);

// ApplyCurves with the curves of the look of that caption; an unknown name
// changes nothing.
void ApplyLook(TQBitmap& image, std::string_view name, int strength);

} // namespace pelk
