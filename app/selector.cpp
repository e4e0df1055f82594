/*
 * Works out the crop frame's geometry in functions that keep no state. GrabAt compares view pixels
 * and names the part under the mouse; Dragged takes that part with two picture points and returns
 * the new frame. A move is brought back in by KeepInside, whereas a corner drag clamps the pointer
 * first.
 */
#include "app/selector.h"

#include <algorithm>
#include <cmath>

namespace pelk::app {

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double Snap(double v) { return std::nearbyint(v); }

bool Near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) <= kHandleReach && std::abs(a.y() - b.y()) <= kHandleReach; }

} // namespace

TGrab GrabAt(const QRectF& onScreen, QPointF at)
{
    // Corners come before the inside, which their reach overlaps. In a tiny frame several corners
    // are near, and the first one tested wins.
    if (Near(at, onScreen.topLeft()))
        return TGrab::TopLeft;
    if (Near(at, onScreen.topRight()))
        return TGrab::TopRight;
    if (Near(at, onScreen.bottomLeft()))
        return TGrab::BottomLeft;
    if (Near(at, onScreen.bottomRight()))
        return TGrab::BottomRight;
    return onScreen.contains(at) ? TGrab::Move : TGrab::None;
}

QRectF KeepInside(const QRectF& frame, QSize picture)
{
    // The size is settled first, since the room for left and top depends on it. The inner std::max
    // keeps the upper limit from dropping below the lower one, which std::clamp does not allow.
    const double width = std::clamp(frame.width(), 1.0, std::max(1.0, double(picture.width())));
    const double height = std::clamp(frame.height(), 1.0, std::max(1.0, double(picture.height())));
    // A frame 40 wide at left 80 in a picture 100 wide moves back to 60.
    const double left = std::clamp(frame.left(), 0.0, std::max(0.0, picture.width() - width));
    const double top = std::clamp(frame.top(), 0.0, std::max(0.0, picture.height() - height));
    return {left, top, width, height};
}

QRectF Dragged(const QRectF& frame, TGrab grab, QPointF from, QPointF to, QSize picture)
{
    if (grab == TGrab::None)
        return frame;
    if (grab == TGrab::Move) {
        const double left = Snap(frame.left() + to.x() - from.x()), top = Snap(frame.top() + to.y() - from.y());
        return KeepInside({left, top, std::max(1.0, Snap(frame.width())), std::max(1.0, Snap(frame.height()))},
                          picture);
    }
    double left = Snap(frame.left()), top = Snap(frame.top()), right = Snap(frame.right()),
           bottom = Snap(frame.bottom());
    // With the right edge at 20, a left corner pulled to 25 stops at 19, so the edges cannot
    // cross.
    const double x = std::clamp(Snap(to.x()), 0.0, double(picture.width()));
    const double y = std::clamp(Snap(to.y()), 0.0, double(picture.height()));
    // The dragged corner stops one pixel short of the opposite one.
    if (grab == TGrab::TopLeft || grab == TGrab::BottomLeft)
        left = std::min(x, right - 1);
    else
        right = std::max(x, left + 1);
    if (grab == TGrab::TopLeft || grab == TGrab::TopRight)
        top = std::min(y, bottom - 1);
    else
        bottom = std::max(y, top + 1);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRect CropRect(const QRectF& frame)
{
    return {int(Snap(frame.left())), int(Snap(frame.top())), int(Snap(frame.width())), int(Snap(frame.height()))};
}

} // namespace pelk::app
