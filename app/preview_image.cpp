/*
 * Paints the last image given to Show() on white and turns mouse events into signals with
 * positions in widget coordinates. It does no panning itself: a listener has to answer the signals
 * with a new image.
 */
#include "app/preview_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace pelk::app {

TPreviewImage::TPreviewImage(QWidget* parent, QSize size) : QWidget(parent) { setFixedSize(size); }

void TPreviewImage::Show(QImage image)
{
    shown_ = std::move(image);
    update();
}

void TPreviewImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // An image larger than the area gets a negative offset: 500 wide in 200 starts at -150, so
    // columns 150 to 349 show.
    p.drawImage(QPoint((width() - shown_.width()) / 2, (height() - shown_.height()) / 2), shown_);
}

void TPreviewImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed(event->position().toPoint());
}

// A move event names no button of its own, so there is no button test here.
void TPreviewImage::mouseMoveEvent(QMouseEvent* event) { emit Moved(event->position().toPoint()); }

void TPreviewImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit Released(event->position().toPoint());
}

} // namespace pelk::app
