// One frame of an animation as its file describes it: where it goes on the
// canvas, how long it stays, and what happens to its region afterwards.
#pragma once

#include <cstdint>

namespace pelk {

// What the frame's region becomes before the next frame is drawn: left as
// drawn, cleared to transparent black, or put back as it was before.
enum class TDispose : uint8_t { None, Background, Previous };
// Source replaces the region's pixels; Over composites the frame's alpha.
enum class TBlend : uint8_t { Source, Over };

struct TFrameRecord {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Delay = 0; // milliseconds, as the file gives them
    TDispose Dispose = TDispose::None;
    TBlend Blend = TBlend::Over;
    int Transparent = -1; // GIF: the colour index that is not drawn
    int64_t DataAt = 0;   // GIF: its image separator; animated PNG: the chunk after its fcTL
};

} // namespace pelk
