// Playback of animated GIF and PNG files. It is not built yet: every file
// opens as a still picture, so the player keeps only what the other parts
// read, and opening stops it.
#pragma once

namespace pelk::app {

class TAnimationPlayer {
public:
    // 0 a still picture, 1 a GIF animation, 2 an animated PNG.
    int AnimationKind() const { return kind_; }
    // Before another file opens.
    void Stop() { kind_ = 0; }

private:
    int kind_ = 0;
};

} // namespace pelk::app
