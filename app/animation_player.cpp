#include "app/animation_player.h"

#include <cstring>
#include <mutex>

#include "formats/animation.h"
#include "formats/result_codes.h"

namespace pelk::app {

namespace {

// A tick this late still keeps to the schedule (the next frame comes that
// much sooner); a later one, such as after a frame composed late, starts
// the schedule again from the moment the frame shows.
constexpr qint64 kKeepSchedule = 4;
// Frames composed ahead of the one shown.
constexpr size_t kAhead = 2;
// The pictures kept for composing into: the frame shown and the one the
// view is letting go.
constexpr size_t kPictures = 2;

// The canvas copied into the picture, which is made anew unless it is of
// the canvas's size.
void CopyCanvas(const TQBitmap& canvas, QImage& picture)
{
    if (picture.size() != QSize(canvas.Width, canvas.Height))
        picture = QImage(canvas.Width, canvas.Height, QImage::Format_ARGB32);
    for (int y = 0; y < canvas.Height; ++y)
        std::memcpy(picture.scanLine(y), canvas.Row(y), size_t(canvas.Width) * 4);
}

} // namespace

// One composition at a time: a job whose result is no longer wanted may
// still be running when the next one starts. A job keeps the animation
// alive until it ends, also past Release.
struct TAnimationPlayer::TShared {
    std::mutex Lock;
    std::shared_ptr<TAnimation> Animation;
};

TAnimationPlayer::TAnimationPlayer(QObject* parent) : QObject(parent)
{
    gifTimer_.setParent(this);
    gifTimer_.setObjectName(QStringLiteral("GifTimer"));
    gifTimer_.setSingleShot(true);
    gifTimer_.setTimerType(Qt::PreciseTimer);
    connect(&gifTimer_, &QTimer::timeout, this, &TAnimationPlayer::Tick);
}

TAnimationPlayer::~TAnimationPlayer() { Release(); }

void TAnimationPlayer::Play(std::shared_ptr<TAnimation> animation)
{
    Release();
    kind_ = animation->Kind();
    for (int i = 0; i < animation->FrameCount(); ++i)
        delays_.push_back(animation->Delay(i));
    shared_ = std::make_shared<TShared>();
    shared_->Animation = std::move(animation);
    frameIndex_ = 0;
    playing_ = true;
    clock_.start();
    due_ = delays_[0];
    gifTimer_.start(delays_[0]);
    ComposeAhead();
}

void TAnimationPlayer::Stop()
{
    gifTimer_.stop();
    playing_ = waiting_ = false;
}

void TAnimationPlayer::Release()
{
    Stop();
    worker_.Cancel();
    shared_.reset();
    kind_ = 0;
    frameIndex_ = 0;
    delays_.clear();
    ahead_.clear();
    composing_ = wanted_ = -1;
    shownPictures_.clear();
}

void TAnimationPlayer::NextFrame() { Step(1); }

void TAnimationPlayer::PreviousFrame() { Step(-1); }

void TAnimationPlayer::Step(int direction)
{
    if (kind_ == 0)
        return;
    Stop();
    // Steps pressed before the last one showed go on from it.
    const int from = wanted_ >= 0 ? wanted_ : frameIndex_;
    const int frame = (from + direction + FrameCount()) % FrameCount();
    if (!ahead_.empty() && ahead_.front().Index == frame) {
        wanted_ = -1;
        ShowNext();
        return;
    }
    ahead_.clear();
    composing_ = -1;
    wanted_ = frame;
    Compose(frame);
}

void TAnimationPlayer::ComposeAhead()
{
    if (!playing_ || composing_ >= 0 || wanted_ >= 0 || ahead_.size() >= kAhead)
        return;
    composing_ = ((ahead_.empty() ? frameIndex_ : ahead_.back().Index) + 1) % FrameCount();
    Compose(composing_);
}

void TAnimationPlayer::Compose(int frame)
{
    QImage into;
    for (QImage& p : shownPictures_)
        if (p.isDetached()) {
            into = std::exchange(p, {});
            break;
        }
    std::erase_if(shownPictures_, [](const QImage& p) { return p.isNull(); });
    worker_.Start(
        [shared = shared_, frame, into = std::move(into), reduced = view_->ReducedSize()](const TCancel&) mutable {
            const std::lock_guard lock(shared->Lock);
            TComposed c;
            c.Index = frame;
            c.Ok = shared->Animation->ShowFrame(frame) == kReadOk;
            if (c.Ok) {
                CopyCanvas(shared->Animation->Canvas(), into);
                c.Picture = TImageView::Prepare(std::move(into), reduced);
            }
            return c;
        },
        [this](TComposed c) { Composed(std::move(c)); });
}

void TAnimationPlayer::Composed(TComposed composed)
{
    if (!composed.Ok) {
        Release();
        emit Failed();
        return;
    }
    if (wanted_ >= 0) {
        if (composed.Index == wanted_) {
            wanted_ = -1;
            Show(std::move(composed));
        }
        return;
    }
    composing_ = -1;
    ahead_.push_back(std::move(composed));
    if (waiting_) {
        waiting_ = false;
        Tick();
    }
    ComposeAhead();
}

void TAnimationPlayer::Tick()
{
    if (ahead_.empty()) {
        waiting_ = true;
        return;
    }
    ShowNext();
    // Whoever watches the frames may have stopped or released it.
    if (!playing_)
        return;
    const qint64 now = clock_.elapsed();
    const int delay = Delay(frameIndex_);
    due_ = now - due_ <= kKeepSchedule ? due_ + delay : now + delay;
    gifTimer_.start(int(std::max<qint64>(0, due_ - now)));
    ComposeAhead();
}

void TAnimationPlayer::ShowNext()
{
    TComposed next = std::move(ahead_.front());
    ahead_.pop_front();
    Show(std::move(next));
}

void TAnimationPlayer::Show(TComposed composed)
{
    frameIndex_ = composed.Index;
    if (shownPictures_.size() == kPictures)
        shownPictures_.erase(shownPictures_.begin());
    shownPictures_.push_back(composed.Picture.Image);
    view_->SetPicture(std::move(composed.Picture));
    // At once rather than at the next pass of the event loop, which may be
    // some milliseconds off.
    view_->viewport()->repaint();
    emit FrameShown();
}

} // namespace pelk::app
