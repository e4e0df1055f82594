/*
 * Plays a GIF or APNG by drawing its frames in order onto one canvas. Opening fills source_, then
 * Start scans it, sizes the canvas, spaces the key canvases and shows frame 0. ShowFrame picks the
 * place to resume from and calls Advance until index_ reaches the wanted frame. Since a frame is
 * drawn over what earlier ones left, canvas_, index_ and disposed_ must change together.
 */
#include "formats/animation.h"

#include <algorithm>
#include <exception>

#include "core/picture_size.h"
#include "formats/read_dispatcher.h"
#include "formats/result_codes.h"

namespace pelk {

namespace {

// What the key canvases for stepping backwards may cost together.
constexpr int64_t kKeyBudget = int64_t(64) << 20;
constexpr int kDefaultDelay = 100;

struct TRegion {
    int X0, Y0, X1, Y1;
    int Width() const { return X1 - X0; }
    int Height() const { return Y1 - Y0; }
};

// A frame's region within the canvas.
TRegion Clip(const TFrameRecord& f, const TQBitmap& canvas)
{
    auto clamp = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, 0, limit)); };
    // Summed in 64 bits so that a position plus a size cannot overflow. A frame wholly outside the
    // canvas gets an empty region.
    return {clamp(f.X, canvas.Width), clamp(f.Y, canvas.Height), clamp(int64_t(f.X) + f.Width, canvas.Width),
            clamp(int64_t(f.Y) + f.Height, canvas.Height)};
}

// Copies rows of width pixels between pictures.
void CopyRows(const TQBitmap& from, int fromX, int fromY, TQBitmap& to, int toX, int toY, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const TColor* row = from.Row(fromY + y) + fromX;
        std::copy(row, row + width, to.Row(toY + y) + toX);
    }
}

} // namespace

int TAnimation::Open(const std::string& fileName)
{
    if (!FileExistsPlain(fileName))
        return kFileMissing;
    return source_.OpenFile(fileName) ? Start() : kUnreadable;
}

int TAnimation::OpenBytes(std::span<const uint8_t> bytes)
{
    source_.SetBytes(bytes);
    return Start();
}

int TAnimation::Delay(int frame) const
{
    const bool known = frame >= 0 && frame < FrameCount();
    return known && Frames()[size_t(frame)].Delay > 0 ? Frames()[size_t(frame)].Delay : kDefaultDelay;
}

int TAnimation::Start()
{
    // Cleared before anything can fail, so that a refused file leaves no earlier animation to
    // show.
    kind_ = None;
    gif_ = {};
    png_ = {};
    keys_.clear();
    index_ = -1;
    disposed_ = true;
    if (source_.Size() > MaxPictureFileSize())
        return kFileTooLarge;
    int width = 0, height = 0;
    if (ScanGIF(source_, gif_))
        kind_ = GIF, width = gif_.Width, height = gif_.Height;
    else if (png_.Load(source_))
        kind_ = APNG, width = png_.Width, height = png_.Height;
    if (kind_ == None || width < 1 || height < 1 || !PackedFits(width, height, kCodecPixelsPerByte, source_.Size()) ||
        !TrySetSize(canvas_, width, height)) {
        kind_ = None;
        return kUnreadable;
    }
    canvas_.Fill(0);
    // Spreads the keys that fit the budget evenly. At 1920 x 1080 a canvas takes 8,294,400 bytes,
    // so 8 keys fit; 100 frames then give an interval of (100 + 8) / 9 = 12, with keys at frames
    // 12, 24 and on to 96.
    const int64_t keys = kKeyBudget / (canvas_.PixelCount() * 4), count = FrameCount();
    keyInterval_ = keys >= count - 1 ? 1 : int((count + keys) / (keys + 1));
    keys_.resize(size_t((count - 1) / keyInterval_));
    return ShowFrame(0);
}

void TAnimation::Dispose(const TFrameRecord& frame)
{
    const TRegion r = Clip(frame, canvas_);
    if (frame.Dispose == TDispose::Background)
        for (int y = r.Y0; y < r.Y1; ++y)
            std::fill(canvas_.Row(y) + r.X0, canvas_.Row(y) + r.X1, 0);
    else if (frame.Dispose == TDispose::Previous)
        CopyRows(saved_, 0, 0, canvas_, r.X0, r.Y0, r.Width(), r.Height());
}

// Disposes of the frame shown and draws the next one.
bool TAnimation::Advance()
{
    if (!disposed_)
        Dispose(Frames()[size_t(index_)]);
    const int next = index_ + 1;
    // Saved after the disposal and before the drawing: a key holds the backdrop of its frame, not
    // the frame itself.
    if (next > 0 && next % keyInterval_ == 0 && !keys_[size_t(next / keyInterval_ - 1)])
        keys_[size_t(next / keyInterval_ - 1)] = canvas_;
    const TFrameRecord& frame = Frames()[size_t(next)];
    // The region is kept as it is before the frame is drawn, for Dispose to put back.
    if (frame.Dispose == TDispose::Previous) {
        const TRegion r = Clip(frame, canvas_);
        if (!TrySetSize(saved_, r.Width(), r.Height()))
            return false;
        CopyRows(canvas_, r.X0, r.Y0, saved_, 0, 0, r.Width(), r.Height());
    }
    index_ = next;
    disposed_ = false;
    return kind_ == GIF ? DrawGIFFrame(source_, frame, canvas_) : png_.DrawFrame(source_, frame, canvas_);
}

int TAnimation::ShowFrame(int frame)
{
    if (kind_ == None || frame < 0 || frame >= FrameCount())
        return kUnreadable;
    try {
        // The latest backdrop kept at or before the frame; frame 0's is the
        // empty canvas.
        int key = frame / keyInterval_;
        while (key > 0 && !keys_[size_t(key - 1)])
            --key;
        const int keyFrame = key * keyInterval_;
        // Restarts from the key when stepping back, or when the key lies beyond the next frame and
        // spares drawing those between.
        if (frame < index_ || keyFrame > index_ + 1) {
            if (key == 0)
                canvas_.Fill(0);
            else
                CopyRows(*keys_[size_t(key - 1)], 0, 0, canvas_, 0, 0, canvas_.Width, canvas_.Height);
            // Advance then draws keyFrame itself. The frame before it is already disposed of in
            // this backdrop, which must not happen twice.
            index_ = keyFrame - 1;
            disposed_ = true;
        }
        bool drawn = true;
        while (drawn && index_ < frame)
            drawn = Advance();
        if (drawn)
            return kReadOk;
    } catch (const std::exception&) {
    }
    // A failed frame may leave the canvas half drawn, so it is emptied and the position put back
    // before frame 0.
    canvas_.Fill(0);
    index_ = -1;
    disposed_ = true;
    return kUnreadable;
}

} // namespace pelk
