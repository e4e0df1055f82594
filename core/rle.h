// Run-length decoders of the format families. Each reads codes from src at
// its position and appends plain bytes to dst, advancing a counter by the
// format's own rule while counter < count - 1. Decoding also stops when src
// is used up or dst reaches limit bytes, so no hostile stream can make one
// loop long or grow without bound. A literal run reaching past the end of
// src raises EReadError, as TQFile::CopyFrom does.
#pragma once

#include <cstdint>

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

} // namespace pelk
