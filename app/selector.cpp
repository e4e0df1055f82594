#include "app/selector.h"

#include <algorithm>
#include <cmath>

namespace pelk::app {

namespace {

double Snap(double v) { return std::nearbyint(v); }

bool Near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) <= kHandleReach && std::abs(a.y() - b.y()) <= kHandleReach; }

} // namespace

TGrab GrabAt(const QRectF& onScreen, QPointF at)
{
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

QRectF Dragged(const QRectF& frame, TGrab grab, QPointF from, QPointF to)
{
    if (grab == TGrab::None)
        return frame;
    if (grab == TGrab::Move) {
        const double left = Snap(frame.left() + to.x() - from.x()), top = Snap(frame.top() + to.y() - from.y());
        return {left, top, std::max(1.0, Snap(frame.width())), std::max(1.0, Snap(frame.height()))};
    }
    double left = Snap(frame.left()), top = Snap(frame.top()), right = Snap(frame.right()),
           bottom = Snap(frame.bottom());
    const double x = Snap(to.x()), y = Snap(to.y());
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
