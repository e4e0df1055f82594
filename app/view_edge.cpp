/*
 * An event filter on the view's viewport turns a left press near the right edge into a drag, with
 * startWidth_ at -1 whenever none runs. Events that belong to the drag return true and stop here;
 * the others return false and go on to the viewport.
 */
#include "app/view_edge.h"

#include <QMouseEvent>

#include "app/image_view.h"

namespace pelk::app {

namespace {

constexpr int kEdge = 30;

} // namespace

TViewEdge::TViewEdge(TImageView* view, std::function<bool()> active, std::function<void(int width)> resize)
    : QObject(view), view_(view), active_(std::move(active)), resize_(std::move(resize))
{
    view->viewport()->installEventFilter(this);
    // The view sets its own cursor on every move first.
    connect(view, &TImageView::MouseMoved, this, [this](QPoint at) {
        if (startWidth_ < 0 && active_() && Near(at))
            view_->viewport()->setCursor(Qt::SizeHorCursor);
    });
}

bool TViewEdge::Near(QPoint at) const { return view_->viewport()->mapTo(view_, at).x() >= view_->width() - kEdge; }

bool TViewEdge::eventFilter(QObject*, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || !active_() || !Near(mouse->position().toPoint()))
            return false;
        startWidth_ = view_->width();
        fromX_ = qRound(mouse->globalPosition().x());
        return true;
    case QEvent::MouseMove:
        if (startWidth_ < 0)
            return false;
        // Measured on the screen, since the viewport's own coordinates may shift while the layout
        // changes. A view 800 wide, pressed at screen x 1000 and moved to 950, asks for a width of
        // 750.
        resize_(startWidth_ + qRound(mouse->globalPosition().x()) - fromX_);
        return true;
    case QEvent::MouseButtonRelease:
        if (startWidth_ < 0 || mouse->button() != Qt::LeftButton)
            return false;
        startWidth_ = -1;
        return true;
    default:
        return false;
    }
}

} // namespace pelk::app
