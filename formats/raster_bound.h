// The check a reader makes before SetSize when a header gives the picture's
// size: the raster may need at most twice the bytes the file still holds.
// A file cut short still shows what it has; a header that promises a huge
// picture from a few bytes is refused before anything is allocated.
#pragma once

#include <cstdint>

namespace pelk {

inline bool RasterFits(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t bytesPresent)
{
    if (width < 0 || height < 0 || bitsPerPixel < 0 || bytesPresent < 0)
        return false;
    const unsigned __int128 bits = (unsigned __int128)uint64_t(width) * uint64_t(height) * uint64_t(bitsPerPixel);
    return bits <= (unsigned __int128)uint64_t(bytesPresent) * 16;
}

} // namespace pelk
