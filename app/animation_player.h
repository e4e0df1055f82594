// Playback of animated GIF and PNG files. The frame timer `GifTimer` shows
// each frame for its own delay and loops for ever; "Next Frame" and
// "Previous Frame" stop it and step. Frames are composed on a worker, the
// next two while the current one shows, so that neither a large frame nor
// a step back (which composes again from an earlier frame) holds up the
// window, and a composition slowed by a busy machine still comes in time.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <vector>

#include "app/image_view.h"
#include "app/worker.h"

namespace pelk {
class TAnimation;
}

namespace pelk::app {

class TAnimationPlayer : public QObject {
    Q_OBJECT
public:
    explicit TAnimationPlayer(QObject* parent = nullptr);
    ~TAnimationPlayer() override;
    // Where the frames show.
    void SetView(TImageView* view) { view_ = view; }

    // 0 a still picture, 1 a GIF animation, 2 an animated PNG.
    int AnimationKind() const { return kind_; }
    // The frame the view shows.
    int FrameIndex() const { return frameIndex_; }
    int FrameCount() const { return int(delays_.size()); }
    // How long a frame stays, in milliseconds.
    int Delay(int frame) const { return delays_[size_t(frame)]; }
    bool Playing() const { return playing_; }

    // An opened animation whose frame 0 the view shows: it plays.
    void Play(std::shared_ptr<TAnimation> animation);
    // The timer stops until another file opens; the frame buttons still step.
    void Stop();
    // Stop, then show the frame after (after the last, frame 0) or before
    // (before frame 0, the last) the one shown; nothing for a still picture.
    void NextFrame();
    void PreviousFrame();
    // On every open and on closing: the animation is freed.
    void Release();

signals:
    // The view shows another frame.
    void FrameShown();
    // A frame of the file is damaged; the animation has been released.
    void Failed();

private:
    struct TShared;
    struct TComposed {
        int Index = -1;
        bool Ok = false;
        TViewPicture Picture;
    };

    void Compose(int frame);
    void Composed(TComposed composed);
    // Composes the frame after those ready, unless enough are.
    void ComposeAhead();
    void Tick();
    void Show(TComposed composed);
    void ShowNext();
    void Step(int direction);

    TImageView* view_ = nullptr;
    std::shared_ptr<TShared> shared_;
    TWorker<TComposed> worker_{this};
    int kind_ = 0;
    int frameIndex_ = 0;
    std::vector<int> delays_;
    QTimer gifTimer_;
    QElapsedTimer clock_;
    qint64 due_ = 0; // when the frame shown is to give way, on clock_
    bool playing_ = false;
    bool waiting_ = false; // the timer has fired before the next frame was composed
    // The frames after the one shown, composed ahead, in order; and the one
    // being composed to follow them.
    std::deque<TComposed> ahead_;
    int composing_ = -1;
    int wanted_ = -1; // the frame a step asked for, while it is composed
    // The pictures of the last frames shown: once the view has let go of
    // one, the next frame is composed into it.
    std::vector<QImage> shownPictures_;
};

} // namespace pelk::app
