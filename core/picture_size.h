// What a header may claim. A reader learns its picture's width and height
// from a few bytes that cost nothing to forge; the bytes behind them decide
// what the picture may cost. Readers size their picture through one of the
// two calls below instead of SetSize, and return kUnreadable when it fails:
//
//   if (!SetSizeForRaster(image, width, height, rowBytes, file.Size() - pixelsAt))
//       return kUnreadable;
//
//  - SetSizeForRaster for pixels stored as they are (rowBytes bytes a row;
//    text formats count the fewest bytes a sample can take): a
//    half-downloaded file still opens, padded as the format says, but a bare
//    header claiming a gigapixel does not.
//  - SetSizeForPacked for run-length and other compressed data, given the
//    most pixels one byte of the format's stream can stand for.
//
// Any picture of at most kFreePixels passes, so short and header-only files
// of ordinary sizes open as before. A picture beyond the cap on every
// picture (MaxPixels) raises EImageTooLarge first, as SetSize does, so that
// it reads as too big whatever its data. Decoders that size through a
// library use the checks RasterFits and PackedFits with TrySetSize. Files
// that are read whole are bounded before they are read (TQFile's maxSize,
// MaxPictureFileSize).
#pragma once

#include <cstdint>

#include "core/bitmap.h"

namespace pelk {

// 4096 x 4096, 64 MiB of pixels: the most a header alone may make a reader
// allocate and fill.
constexpr int64_t kFreePixels = int64_t(1) << 24;

// A raw raster may hold as little as a quarter of its bytes.
constexpr int64_t kRasterShortfall = 4;

// The densest stream of the library codecs (deflate, LZW, JPEG's Huffman
// codes): deflate's 1032 bytes from one, at 8 one-bit pixels a byte.
constexpr int64_t kCodecPixelsPerByte = 8256;

// True when width x height is at most kFreePixels, or its raster of height
// rows of rowBytes bytes is at most kRasterShortfall times bytesPresent.
bool RasterFits(int64_t width, int64_t height, int64_t rowBytes, int64_t bytesPresent);

// True when width x height is at most kFreePixels, or at most pixelsPerByte
// times bytesPresent.
bool PackedFits(int64_t width, int64_t height, int64_t pixelsPerByte, int64_t bytesPresent);

// SetSize (SetSizeUncleared when clear is false) after the cap and then the
// check above; false, with the image untouched, when the check fails.
bool SetSizeForRaster(TQBitmap& image, int64_t width, int64_t height, int64_t rowBytes, int64_t bytesPresent,
                      bool clear = true);
bool SetSizeForPacked(TQBitmap& image, int64_t width, int64_t height, int64_t pixelsPerByte, int64_t bytesPresent,
                      bool clear = true);

// The largest picture file worth reading whole: the pixel cap at 8 bytes a
// pixel (16-bit RGBA, the fattest raw layout a codec reads), and room for
// headers. A larger file holds no picture that could be opened.
int64_t MaxPictureFileSize();

} // namespace pelk
