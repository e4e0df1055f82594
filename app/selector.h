// The crop selection frame: a rectangle in picture coordinates that the
// view draws over the picture. Its corners resize it, its inside moves it,
// and what the mouse does snaps to whole picture pixels.
#pragma once

#include <QRectF>
#include <QSize>

namespace pelk::app {

enum class TGrab { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };

// The handles' reach from a corner, in view pixels.
inline constexpr double kHandleReach = 5;

// What lies under the point `at` of a frame drawn at `onScreen` (both in
// view pixels): a corner's handle, the inside, or nothing.
TGrab GrabAt(const QRectF& onScreen, QPointF at);

// The frame after dragging `grab` from the picture point `from` to `to`:
// edges on whole pixels, at least one pixel wide and high, inside a picture
// of the given size (a corner stops at its edge, the whole frame moved
// stops against it).
QRectF Dragged(const QRectF& frame, TGrab grab, QPointF from, QPointF to, QSize picture);

// The frame inside a picture of that size: no wider or higher than the
// picture, and moved back in where it runs past an edge.
QRectF KeepInside(const QRectF& frame, QSize picture);

// The part of the picture a crop keeps: left and top rounded, the size
// rounded from the unrounded width and height (halves to even).
QRect CropRect(const QRectF& frame);

} // namespace pelk::app
