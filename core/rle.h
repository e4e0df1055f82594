// Run-length decoders of the format families. Each reads codes from src at
// its position and appends plain bytes to dst, advancing a counter by the
// format's own rule while counter < count - 1. Decoding also stops when src
// is used up or dst reaches limit bytes, so no hostile stream can make one
// loop long or grow without bound. A literal run reaching past the end of
// src raises EReadError, as TQFile::CopyFrom does.
#pragma once

#include <cstdint>
#include <span>

#include "core/file.h"

namespace pelk {

constexpr int64_t kNoLimit = INT64_MAX;

void UnpackRleC2(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);
void UnpackRleEsc(TQFile& src, TQFile& dst, int64_t count, uint8_t escape, int64_t limit = kNoLimit);
void UnpackRleFE(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);
void UnpackRleC0(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);
void UnpackPackBitsN(TQFile& src, TQFile& dst, int64_t count, int group, int64_t limit = kNoLimit);
void UnpackRleSgi(TQFile& src, TQFile& dst, int64_t count, int group, int64_t limit = kNoLimit);
void UnpackPackBits(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);
void UnpackRleTga(TQFile& src, TQFile& dst, int64_t count, int pixelSize, int64_t limit = kNoLimit);
void UnpackRle80(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);
void UnpackRle80W(TQFile& src, TQFile& dst, int64_t count, int64_t limit = kNoLimit);

// Decoders straight into a buffer, for rows decoded in place: runs are
// clipped to the buffer, the bytes the codes leave unset are zeroed, and
// the result is how many bytes of src were used.

// One SGI row: a count whose low seven bits are the run (0 ends the row),
// its high bit set for that many literal samples, clear for one sample
// repeated. Samples, and the count, are one byte or a big-endian word (the
// count then in the low byte); the row keeps the first byte of each sample.
int64_t UnpackSgiRow(std::span<const uint8_t> src, std::span<uint8_t> row, int sampleBytes);

// Sun raster byte encoding: 0x80, n, v stands for n + 1 copies of v; 0x80,
// 0 for one 0x80; any other byte for itself.
int64_t UnpackSunRle(std::span<const uint8_t> src, std::span<uint8_t> out);

// One PackBits-coded row straight into its buffer, for formats that code
// every row on its own: runs are clipped to the row, and the bytes the codes
// leave unset are zeroed. Returns how many bytes of src were used.
int64_t UnpackPackBitsRow(std::span<const uint8_t> src, std::span<uint8_t> row);

} // namespace pelk
