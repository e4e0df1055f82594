// The two block codings of Direct3D 11 textures (BPTC): BC7 for colour
// with alpha, BC6H for high dynamic range colour. A block is 16 bytes and
// decodes to 4 x 4 pixels, row by row.
#pragma once

#include <cstdint>

#include "core/bitmap.h"

namespace pelk {

void DecodeBC7Block(const uint8_t* block, TColor* pixels);
// Half floats clamped to 0..1 and scaled to 8 bits, as the other 8-bit
// readers of high dynamic range show them.
void DecodeBC6HBlock(const uint8_t* block, bool isSigned, TColor* pixels);

// The partitions of 4 x 4 pixels into two and into three subsets, shared
// by both codings, and the anchor pixel of each subset after the first.
extern const uint16_t kPartitions2[64];
extern const uint32_t kPartitions3[64];
extern const uint8_t kAnchor2[64];
extern const uint8_t kAnchor3Second[64];
extern const uint8_t kAnchor3Third[64];

} // namespace pelk
