// The boundary between the view and the thumbnail grid: while the grid
// shows, a press within 30 pixels of the view's right edge drags that edge,
// and the pointer shows the horizontal resize shape there.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

namespace pelk::app {

class TImageView;

class TViewEdge : public QObject {
public:
    // `active`: whether the grid shows; `resize` lays the window out with
    // the view this wide.
    TViewEdge(TImageView* view, std::function<bool()> active, std::function<void(int width)> resize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A point of the view's viewport near its right edge.
    bool Near(QPoint at) const;

    TImageView* view_;
    std::function<bool()> active_;
    std::function<void(int)> resize_;
    int startWidth_ = -1; // while dragging
    int fromX_ = 0;       // where the drag began, on the screen
};

} // namespace pelk::app
