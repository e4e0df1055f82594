// "Create Screen Saver": a Windows screen saver (.scr) made of the projector
// program, the picture as a 32-bit top-down BMP after it, and the BMP's
// length as the last four bytes, by which the projector finds the picture
// at the end of its own file. The window downloads the projector from the
// maker's host (kProjectorPath) and hands its bytes over; they must pass
// the checks below, the digest being a setting as the plugin package's is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/bitmap.h"
#include "tools/tool_result.h"

namespace pelk {

inline constexpr char kProjectorPath[] = "/blog/Projector.exe";
inline constexpr char kScreenSaverFilter[] = "Screen Saver|*.scr";
inline constexpr char kScreenSaverExtension[] = ".scr";
// Shown for any failed download, a refused projector included.
inline constexpr char kProjectorMissing[] = "Could not download required compontents";

// A download announcing more than this is no projector: the window may stop
// it there.
inline constexpr int64_t kMaxProjectorSize = int64_t(16) << 20;

enum class TProjectorCheck {
    Ok,
    WrongSize,   // empty, too short for a program header, or above kMaxProjectorSize
    NotAProgram, // no MZ header leading to a PE signature
    NoDigest,    // no expected digest set: nothing downloaded is trusted
    WrongDigest,
};

// The SHA-256 of the bytes, 64 lower-case hex digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

// expectedDigest: SHA-256 in hex, any case, surrounding blanks ignored.
TProjectorCheck CheckProjector(std::span<const uint8_t> projector, const std::string& expectedDigest);

// The BMP's file and info headers for the picture: "BM", 54 + 4 W H, 0, 54,
// 40, W, -H, 1 plane, 32 bits, no compression, 4 W H, zeros; the pixels
// follow as they lie in memory, B G R A from the top row down.
constexpr size_t kScreenSaverHeaderSize = 54;
std::array<uint8_t, kScreenSaverHeaderSize> ScreenSaverImageHeader(const TQBitmap& image);

// Checks the projector and writes the screen saver whole under fileName,
// replacing a file of that name; a refused projector fails with
// kProjectorMissing and writes nothing.
TToolResult WriteScreenSaver(const std::string& fileName, std::span<const uint8_t> projector,
                             const std::string& expectedDigest, const TQBitmap& image);

} // namespace pelk
