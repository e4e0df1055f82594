// Atari 8-bit pictures: screen dumps of graphics modes 7 to 10 and 15,
// paint-program files in four colours or sixteen luminances, character-mode
// pictures, player/missile shapes and one-bit bitmaps of fixed sizes.
#pragma once

#include <span>

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& Atari8Family();

// The family's rows by unit, joined into Atari8Family.
std::span<const TReadRow> Atari8Readers();
std::span<const TReadRow> Atari8MonoReaders();
std::span<const TWriteRow> Atari8Writers();

} // namespace pelk
