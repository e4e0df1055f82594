// Animated GIF and PNG files played frame by frame on one canvas, as the
// formats define it: each frame drawn on the picture the frames before it
// left (GIF transparency, APNG blend operations), then its region disposed
// of before the next one (left, cleared, or put back). Frames are decoded
// when they are reached, never all at once: what is held is the canvas,
// the region a dispose-previous frame covers, and a few key canvases for
// stepping backwards, within a fixed budget whatever the frame count.
// Playback loops for ever; the files' play counts are not read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/animation_frame.h"
#include "formats/apng.h"
#include "formats/byte_source.h"
#include "formats/codec_gif.h"

namespace pelk {

class TAnimation {
public:
    // The viewer's AnimationKind.
    enum TKind { None = 0, GIF = 1, APNG = 2 };

    TAnimation() = default;
    TAnimation(const TAnimation&) = delete;
    TAnimation& operator=(const TAnimation&) = delete;

    // A GIF or an animated PNG, told apart by their signatures, of at least
    // one frame; the canvas then shows frame 0. The file stays open while
    // the animation lives. kReadOk; kFileMissing; kFileTooLarge beyond
    // what any picture file may be; kUnreadable for anything else that is
    // not such an animation, and when frame 0 is damaged.
    int Open(const std::string& fileName);
    int OpenBytes(std::span<const uint8_t> bytes);

    int Kind() const { return kind_; }
    int FrameCount() const { return int(Frames().size()); }
    int Width() const { return canvas_.Width; }
    int Height() const { return canvas_.Height; }
    // How long a frame stays, in milliseconds; a delay of 0 (also a GIF
    // frame without one, and a frame that is not there) plays as 100.
    int Delay(int frame) const;
    // The frame the canvas shows; -1 after a failed step.
    int FrameIndex() const { return index_; }
    // The whole picture at FrameIndex, with alpha.
    const TQBitmap& Canvas() const { return canvas_; }

    // Composes the picture at a frame: forwards from the frame shown, or
    // from the nearest key canvas before it. kReadOk, or kUnreadable when a
    // frame on the way is damaged (the canvas is then cleared and the next
    // step starts again from frame 0).
    int ShowFrame(int frame);
    // The frame after the one shown; after the last, frame 0 again.
    int Next() { return ShowFrame(index_ + 1 < FrameCount() ? index_ + 1 : 0); }
    // The frame before the one shown; before frame 0, the last.
    int Previous() { return ShowFrame(index_ > 0 ? index_ - 1 : FrameCount() - 1); }

private:
    const std::vector<TFrameRecord>& Frames() const { return kind_ == APNG ? png_.Frames : gif_.Frames; }
    int Start();
    bool Advance();
    void Dispose(const TFrameRecord& frame);

    TByteSource source_;
    int kind_ = None;
    TGIFLayout gif_;
    TPNGAnimation png_;
    TQBitmap canvas_, saved_;
    int index_ = -1;
    bool disposed_ = true; // the frame shown has been disposed of: the canvas is the next frame's backdrop
    // keys_[k] is the backdrop of frame (k + 1) * keyInterval_ once met.
    int keyInterval_ = 1;
    std::vector<std::optional<TQBitmap>> keys_;
};

} // namespace pelk
