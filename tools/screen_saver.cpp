/*
 * Joins a checked program, a BMP header, raw pixels and a length into one file. WriteScreenSaver
 * runs CheckProjector first, and only an Ok result lets it build the header with
 * ScreenSaverImageHeader and write the four pieces in that order. The header's numbers and the
 * length are stored byte by byte through PutLe32, so their layout does not depend on the machine's
 * byte order.
 */
#include "tools/screen_saver.h"

#include <memory>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include "core/atomic_file.h"
#include "formats/extension.h"

namespace pelk {

namespace {

// The caller makes sure that four bytes exist from at onwards; nothing is checked here.
uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The DOS header's size, with the offset of the PE header at 0x3C.
constexpr size_t kDosHeaderSize = 64;

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::string Sha256Hex(std::span<const uint8_t> bytes)
{
    struct Freer {
        void operator()(AVSHA* sha) const { av_free(sha); }
    };
    std::unique_ptr<AVSHA, Freer> sha(av_sha_alloc());
    uint8_t digest[32];
    // An empty result means the hash could not be set up. It matches no digest, because
    // CheckProjector turns away an empty expected one before it compares.
    if (!sha || av_sha_init(sha.get(), 256) < 0)
        return "";
    av_sha_update(sha.get(), bytes.data(), bytes.size());
    av_sha_final(sha.get(), digest);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t d : digest)
        hex += kHex[d >> 4], hex += kHex[d & 15];
    return hex;
}

TProjectorCheck CheckProjector(std::span<const uint8_t> projector, const std::string& expectedDigest)
{
    if (projector.size() < kDosHeaderSize || int64_t(projector.size()) > kMaxProjectorSize)
        return TProjectorCheck::WrongSize;
    // The 64-byte minimum above keeps this read in bounds and size() - 4 below from wrapping. The
    // offset is tested before it is followed: in a projector of 64 bytes, pe may be 60 at most.
    const uint32_t pe = Le32(projector, 0x3C);
    if (projector[0] != 'M' || projector[1] != 'Z' || pe > projector.size() - 4 ||
        Le32(projector, pe) != 0x00004550) // "PE\0\0"
        return TProjectorCheck::NotAProgram;
    const std::string expected = LowerCase(Trimmed(expectedDigest));
    if (expected.empty())
        return TProjectorCheck::NoDigest;
    return Sha256Hex(projector) == expected ? TProjectorCheck::Ok : TProjectorCheck::WrongDigest;
}

std::array<uint8_t, kScreenSaverHeaderSize> ScreenSaverImageHeader(const TQBitmap& image)
{
    std::array<uint8_t, kScreenSaverHeaderSize> h {};
    // A picture of 640 by 480 gives 1228800 bytes of pixels and a file size field of 1228854.
    const uint32_t pixels = uint32_t(image.PixelCount() * 4); // the pixel cap keeps it below 2^32
    h[0] = 'B', h[1] = 'M';
    PutLe32(&h[2], uint32_t(kScreenSaverHeaderSize) + pixels);
    PutLe32(&h[10], uint32_t(kScreenSaverHeaderSize));
    PutLe32(&h[14], 40);
    PutLe32(&h[18], uint32_t(image.Width));
    PutLe32(&h[22], uint32_t(-image.Height)); // negative: the top row first
    h[26] = 1;
    h[28] = 32;
    PutLe32(&h[34], pixels);
    return h;
}

TToolResult WriteScreenSaver(const std::string& fileName, std::span<const uint8_t> projector,
                             const std::string& expectedDigest, const TQBitmap& image)
{
    if (CheckProjector(projector, expectedDigest) != TProjectorCheck::Ok)
        return TToolResult::Fail(kProjectorMissing);
    const auto header = ScreenSaverImageHeader(image);
    const TBytes pixels(reinterpret_cast<const uint8_t*>(image.Data()), size_t(image.PixelCount()) * 4);
    uint8_t trailer[4];
    // The length covers header and pixels, but neither the projector nor these four bytes: 1228854
    // for 640 by 480.
    PutLe32(trailer, uint32_t(header.size() + pixels.size()));
    std::string error;
    if (!WriteFileAtomically(fileName, {projector, TBytes(header), pixels, TBytes(trailer)}, error))
        return TToolResult::Fail("Cannot write \"" + BaseName(fileName) + "\": " + error);
    return {};
}

} // namespace pelk
