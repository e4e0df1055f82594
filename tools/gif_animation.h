// Animated GIF through giflib for the conversions: the frames of a file as
// they show one after another, and a writer of frames with their delays.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "operations/quantize.h"
#include "tools/pending_file.h"

namespace pelk {

// Each frame is composed on the logical screen over what the frames before
// it left, by the disposal the frame before asks for. The screen starts as
// the background colour of the global colour table (black without one),
// opaque, as are all its pixels; it grows to hold the first frame like the
// single-frame decoder's, and later frames are clipped to it.
class TGifFrames {
public:
    TGifFrames();
    ~TGifFrames();
    TGifFrames(const TGifFrames&) = delete;
    TGifFrames& operator=(const TGifFrames&) = delete;

    // Walks the file once to count its frames without decoding them. False
    // for bytes that are not a GIF, a damaged one, one without frames, or a
    // screen its bytes cannot stand for. The bytes must outlive the object.
    bool Open(std::span<const uint8_t> bytes);
    int Width() const { return canvas_.Width; }
    int Height() const { return canvas_.Height; }
    // In hundredths of a second, 0 where a frame has none.
    const std::vector<int>& Delays() const { return delays_; }
    int Count() const { return int(delays_.size()); }

    // Composes the next frame; false after the last one or when the frame
    // is damaged.
    bool Next();
    const TQBitmap& Canvas() const { return canvas_; }

private:
    bool Scan(std::span<const uint8_t> bytes);

    struct TDecoder;
    std::unique_ptr<TDecoder> decoder_;
    std::span<const uint8_t> bytes_;
    std::vector<int> delays_;
    TQBitmap canvas_, saved_;
    TColor background_ = 0xFF000000;
    int disposal_ = 0, left_ = 0, top_ = 0, right_ = 0, bottom_ = 0; // the last frame's
};

// A GIF89a that loops for ever, each frame with its own colour table at the
// top left of the screen, which grows to the largest frame.
class TGifWriter {
public:
    TGifWriter();
    ~TGifWriter();
    TGifWriter(const TGifWriter&) = delete;
    TGifWriter& operator=(const TGifWriter&) = delete;

    bool Open(TPendingFile& out, int width, int height);
    // delay in hundredths of a second.
    bool Add(const TIndexedPicture& frame, int delay);
    // The trailer, and the screen's final size in the header.
    bool Close();

private:
    struct TEncoder;
    std::unique_ptr<TEncoder> encoder_;
};

} // namespace pelk
