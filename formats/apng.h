// Animated PNG through our own chunk walk: the file's layout is read once,
// and each frame is rebuilt on demand as a stand-alone PNG stream (the
// file's header with the frame's size, its palette and transparency, the
// frame's data as IDAT chunks) for the PNG codec, then drawn on the canvas
// with the frame's blend operation. A default image before the first fcTL
// is not part of the animation and is never drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "formats/animation_frame.h"
#include "formats/byte_source.h"

namespace pelk {

class TPNGAnimation {
public:
    // False for bytes that are no PNG, a PNG without acTL or frames, and a
    // file whose control chunks are damaged. A file cut short loses the
    // frame it ends in.
    bool Load(TByteSource& source);
    // Decodes a frame of Frames and draws it onto the canvas; false when
    // its data is damaged.
    bool DrawFrame(TByteSource& source, const TFrameRecord& frame, TQBitmap& canvas);

    int Width = 0, Height = 0; // of IHDR: the canvas
    std::vector<TFrameRecord> Frames;

private:
    uint8_t header_[13] = {};   // the data of IHDR
    std::vector<uint8_t> palette_, transparency_; // the data of PLTE and tRNS
    std::vector<uint8_t> stream_, chunk_;         // kept between frames
    TQBitmap picture_;
};

// A frame's delay in milliseconds: numerator / denominator seconds, a
// denominator of 0 counting as 100, rounded half to even.
int APNGDelay(uint32_t numerator, uint32_t denominator);

// Source-over compositing of straight alpha, in 8-bit steps.
TColor BlendOver(TColor source, TColor backdrop);

} // namespace pelk
