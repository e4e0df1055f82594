// AVI files through the FFmpeg libraries for the conversions: a writer of
// pictures at their ticks, and a reader of the pictures shown at given
// frame numbers. Files are opened as AVI only and through our own file
// access, so that a name is never taken for a protocol or another format.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/bitmap.h"

namespace pelk {

// The GIF-to-AVI dialog's "Codec" list. Both are read by every player:
// uncompressed bottom-up BGR rows, the classic AVI of Windows itself, keeps
// a GIF's colours exactly and comes first; Motion JPEG makes much smaller
// files at a small loss.
struct TAviCodec {
    const char* Name;  // for the command line: "none", "mjpg"
    const char* Entry; // as the list shows it
};
std::span<const TAviCodec> AviCodecs();

class TAviWriter {
public:
    TAviWriter();
    ~TAviWriter();
    TAviWriter(const TAviWriter&) = delete;
    TAviWriter& operator=(const TAviWriter&) = delete;

    // A tick lasts tickNum / tickDen seconds, the file's frame time. The
    // file is written under a temporary name until Finish.
    bool Open(const std::string& fileName, int width, int height, int tickNum, int tickDen, int codec,
              std::string& error);
    // A picture of the file's size shown from tick on, ticks increasing;
    // the ticks between two pictures repeat the earlier one.
    bool Add(const TQBitmap& picture, int64_t tick, std::string& error);
    // The index written and the file renamed into place.
    bool Finish(std::string& error);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

class TAviReader {
public:
    TAviReader();
    ~TAviReader();
    TAviReader(const TAviReader&) = delete;
    TAviReader& operator=(const TAviReader&) = delete;

    // The file's first video stream with a decoder for it; false when the
    // file is not an AVI, has none, or its codec is not known.
    bool Open(const std::string& fileName);
    int Width() const;
    int Height() const;
    // Frames a second as rate / scale, and the length in frames.
    int Rate() const;
    int Scale() const;
    int64_t Length() const;

    // The picture shown at frame number index, asked for in increasing
    // order; false when the stream ends before it or cannot be decoded.
    bool Frame(int64_t index, TQBitmap& picture);

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

} // namespace pelk
