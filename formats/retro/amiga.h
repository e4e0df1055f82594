// Amiga IFF pictures: ILBM (interleaved bit planes, plain or ByteRun1
// packed, with hold-and-modify, extra half-brite and true-colour planes),
// PBM (a byte a pixel), ACBM (contiguous planes) and DEEP (chunky true
// colour).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "formats/format_table.h"
#include "formats/retro/retro_common.h"

namespace pelk {

const TFormatFamily& AmigaFamily();

// An ILBM, PBM or ACBM picture in an IFF file: kUnreadable when the file is
// no FORM, kUnsupportedSubformat for a FORM of another kind. The PIC reader
// hands the files that start with "FORM" here.
int ReadIffPicture(TQFile& file, TQBitmap& image);

int ReadDeep(const TReadRow& row, const std::string& fileName, TQFile& file, TQBitmap& image);

// IFF: "FORM", a big-endian length, a four-letter type, then chunks of an
// identifier, a big-endian length and the data, padded to an even length.
constexpr uint32_t IffId(const char (&id)[5])
{
    return uint32_t(uint8_t(id[0])) << 24 | uint32_t(uint8_t(id[1])) << 16 | uint32_t(uint8_t(id[2])) << 8 |
           uint8_t(id[3]);
}

struct TIffChunk {
    uint32_t Id;
    int64_t Start, Size; // the data; Size no more than the file still holds
};

// The form's type and its chunks: chunk headers within the form's declared
// length, their data within the file. False when the file is no FORM.
bool ReadIffForm(const TByteView& bytes, uint32_t& type, std::vector<TIffChunk>& chunks);

// The first chunk of that identifier, or null.
const TIffChunk* FindChunk(const std::vector<TIffChunk>& chunks, uint32_t id);

// ByteRun1 makes at most 128 bytes of two.
constexpr int64_t kByteRun1Expansion = 64;

// The data of a chunk, unpacked with ByteRun1 when packed, at most limit
// bytes. A stream that ends early gives what it holds.
void ChunkData(TQFile& file, const TIffChunk& chunk, bool packed, int64_t limit, TQFile& out);

} // namespace pelk
