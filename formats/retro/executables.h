// Programs for the C64 and the Atari 8-bit that show a picture when loaded
// and run: a fixed viewer in 6502 machine code put around the unchanged
// bytes of a Koala Painter, Art Studio or graphics 8 picture file. Nothing
// is decoded; the picture file must have its format's exact size.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pelk {

// The picture files the viewers are made for: Koala with its load address,
// Art Studio with its load address, 8000-byte bitmap, 1000-byte screen and
// one more byte, and graphics 8's 192 rows of 40 bytes.
inline constexpr size_t kKoalaFileSize = 10003;
inline constexpr size_t kArtStudioFileSize = 9003;
inline constexpr size_t kGraphics8FileSize = 7680;

// A C64 program (PRG) loading at 0x0801: a BASIC line SYS 2061, the viewer
// and the picture placed where the viewer takes it from. Empty for a file
// of another size.
std::vector<uint8_t> KoalaProgram(std::span<const uint8_t> koala);
std::vector<uint8_t> ArtStudioProgram(std::span<const uint8_t> artStudio);

// An Atari DOS executable (XEX): the picture at 0x2010, a display list and
// the viewer at 0x4000, the run address 0x40CA. Empty for a file of another
// size.
std::vector<uint8_t> Graphics8Executable(std::span<const uint8_t> graphics8);

} // namespace pelk
