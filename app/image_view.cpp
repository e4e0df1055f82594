/*
 * Shows a picture in a scroll area, scaled and scrolled, with an optional frame on top. Prepare
 * turns an image into the forms that get drawn, SetPicture takes them over, and paintEvent picks
 * the way to draw by zoom. Painting and mouse handling both go through Origin and scale_, so
 * screen and picture coordinates agree. The scroll bars hold the scroll position, so
 * UpdateScrollBars has to run after the picture or zoom changes and before a new position is set.
 */
#include "app/image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <cmath>

#include "app/bitmap32.h"
#include "app/layout.h"

namespace pelk::app {

TImageView::TImageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // With this attribute Qt does not clear the viewport first, so paintEvent has to cover every
    // pixel of the dirty area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    SetBackground(background_);
}

void TImageView::SetImage(QImage image) { SetPicture(Prepare(std::move(image))); }

// When the image is opaque, Display owns no pixels: it points into Image's buffer, so the two must
// be kept and replaced together. Moving the struct leaves that buffer where it is.
TViewPicture TImageView::Prepare(QImage image, QSize reducedSize)
{
    TViewPicture p;
    p.Image = image.format() == QImage::Format_ARGB32 ? std::move(image) : image.convertToFormat(QImage::Format_ARGB32);
    p.Opaque = IsOpaque(p.Image);
    // An opaque picture is drawn from its own pixels; drawing ignores the
    // alpha byte of RGB32, which is 255 here anyway.
    p.Display = p.Opaque ? QImage(p.Image.constBits(), p.Image.width(), p.Image.height(), p.Image.bytesPerLine(),
                                  QImage::Format_RGB32)
                         : p.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!reducedSize.isEmpty())
        p.Reduced = p.Display.scaled(reducedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return p;
}

void TImageView::SetPicture(TViewPicture picture)
{
    preview_ = {};
    image_ = std::move(picture.Image);
    opaque_ = picture.Opaque;
    display_ = std::move(picture.Display);
    reduced_ = std::move(picture.Reduced);
    // Zero marks the reduced copy as stale. It is accepted only further down, because ReducedSize
    // needs the new image_ and an empty preview_ to give the right size.
    reducedScale_ = 0;
    UpdateScrollBars();
    // A copy made for another zoom is made again when needed.
    if (!reduced_.isNull() && reduced_.size() == ReducedSize())
        reducedScale_ = scale_;
    viewport()->update();
}

QSize TImageView::ReducedSize() const { return scale_ < 1 && smooth_ ? ScaledSize() : QSize(); }

void TImageView::FillBlack()
{
    // An opaque display_ points at the pixels that are about to be overwritten, so it is dropped
    // first.
    display_ = reduced_ = {};
    QImage black = std::move(image_);
    black.fill(0xFF000000);
    SetImage(std::move(black));
}

void TImageView::SetPreview(QImage preview, QSize fullSize)
{
    // With image_ empty, ScaledSize falls back to previewSize_, so the scroll bars behave as for
    // the full picture.
    image_ = display_ = reduced_ = {};
    preview_ = std::move(preview);
    previewSize_ = fullSize;
    opaque_ = true;
    UpdateScrollBars();
    viewport()->update();
}

// Each side is rounded but stays at least one pixel: 3 pixels at scale 0.1 give 0.3, which rounds
// to 0 and becomes 1.
QSize TImageView::ScaledSize() const
{
    const QSize s = image_.isNull() && !preview_.isNull() ? previewSize_ : image_.size();
    if (s.width() <= 0 || s.height() <= 0)
        return {0, 0};
    return {std::max(1, int(std::lround(s.width() * scale_))), std::max(1, int(std::lround(s.height() * scale_)))};
}

// Each axis is on its own: a picture 500 wide in a view 800 wide starts at 150, while one 1200
// wide scrolled by 300 starts at -300.
QPoint TImageView::Origin() const
{
    const QSize s = ScaledSize(), v = viewport()->size();
    return {s.width() < v.width() ? (v.width() - s.width()) / 2 : -horizontalScrollBar()->value(),
            s.height() < v.height() ? (v.height() - s.height()) / 2 : -verticalScrollBar()->value()};
}

void TImageView::UpdateScrollBars()
{
    // maximumViewportSize is the room without any bars, so the outcome does not depend on which
    // bars show now, and a resize caused by a bar appearing does not flip it back.
    const QSize s = ScaledSize(), full = maximumViewportSize();
    bool needH = s.width() > full.width(), needV = s.height() > full.height();
    // One bar takes room from the other direction and may make the second necessary. If
    // kScrollBarSize were 10, a 795 x 900 picture in an 800 x 600 area would need the vertical
    // bar, which leaves a width of 790, so the horizontal one too; the ranges would end at 5 and
    // 310.
    if (needH && !needV)
        needV = s.height() > full.height() - kScrollBarSize;
    if (needV && !needH)
        needH = s.width() > full.width() - kScrollBarSize;
    // Style sheets cost the start a millisecond: the scroll bars get theirs
    // when first needed.
    if ((needH || needV) && !scrollBarsStyled_)
        StyleScrollBars();
    const int vw = full.width() - (needV ? kScrollBarSize : 0), vh = full.height() - (needH ? kScrollBarSize : 0);
    // A range of 0 is what Fits tests. setRange also pulls a value that is now too large back into
    // range.
    horizontalScrollBar()->setRange(0, needH ? s.width() - vw : 0);
    horizontalScrollBar()->setPageStep(vw);
    horizontalScrollBar()->setSingleStep(std::max(1, vw / 20));
    verticalScrollBar()->setRange(0, needV ? s.height() - vh : 0);
    verticalScrollBar()->setPageStep(vh);
    verticalScrollBar()->setSingleStep(std::max(1, vh / 20));
}

void TImageView::SetScale(double scale, bool smooth)
{
    const QSize v = viewport()->size();
    // The picture point at the view's centre, which needs the old scale and scroll position, so it
    // comes before scale_ changes. In a view 800 wide scrolled to 600 at scale 1 it is 1000; at
    // scale 2 the new value is 1000 * 2 - 400 = 1600.
    const QPointF centre = (QPointF(v.width() / 2.0, v.height() / 2.0) - Origin()) / scale_;
    scale_ = scale;
    smooth_ = smooth;
    UpdateScrollBars();
    // Set after UpdateScrollBars, since the old range could cut off the new values.
    horizontalScrollBar()->setValue(int(std::lround(centre.x() * scale_ - v.width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(centre.y() * scale_ - v.height() / 2.0)));
    viewport()->update();
}

void TImageView::ScrollVertically(int pixels) { verticalScrollBar()->setValue(verticalScrollBar()->value() + pixels); }

bool TImageView::Fits() const { return horizontalScrollBar()->maximum() == 0 && verticalScrollBar()->maximum() == 0; }

void TImageView::ScrollByPart(double dx, double dy)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setValue(h->value() + int(std::lround(dx * h->pageStep())));
    v->setValue(v->value() + int(std::lround(dy * v->pageStep())));
}

void TImageView::SetBackground(QColor colour)
{
    background_ = colour;
    // Transparent parts show a checkerboard a little off the background.
    const QColor a = colour.lightness() > 128 ? colour.darker(108) : colour.lighter(135);
    const QColor b = colour.lightness() > 128 ? colour.darker(120) : colour.lighter(170);
    checker_ = QPixmap(16, 16);
    QPainter p(&checker_);
    p.fillRect(0, 0, 16, 16, a);
    p.fillRect(0, 0, 8, 8, b);
    p.fillRect(8, 8, 8, 8, b);
    viewport()->update();
}

std::pair<QString, QString> ScrollBarStyle(QColor handle, QColor groove)
{
    const QString css = QStringLiteral(
                            "QScrollBar{background:%1;border:none;margin:0}"
                            "QScrollBar:vertical{width:%3px}QScrollBar:horizontal{height:%3px}"
                            "QScrollBar::handle{background:%2;border-radius:3px;margin:5px}"
                            "QScrollBar::handle:vertical{min-height:24px}QScrollBar::handle:horizontal{min-width:24px}"
                            "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none}"
                            "QScrollBar::add-page,QScrollBar::sub-page{background:none}")
                            .arg(groove.name(), handle.name())
                            .arg(kScrollBarSize);
    return {css, QStringLiteral("QAbstractScrollArea::corner{background:%1}").arg(groove.name())};
}

void TImageView::SetScrollBarColours(QColor handle, QColor groove)
{
    scrollBarStyle_ = ScrollBarStyle(handle, groove);
    if (scrollBarsStyled_)
        StyleScrollBars();
}

void TImageView::StyleScrollBars()
{
    // Set first, so that an UpdateScrollBars run by a resize while the sheets are applied does not
    // come back here.
    scrollBarsStyled_ = true;
    horizontalScrollBar()->setStyleSheet(scrollBarStyle_.first);
    verticalScrollBar()->setStyleSheet(scrollBarStyle_.first);
    setStyleSheet(scrollBarStyle_.second);
}

// Scales again only when the zoom differs from that of the kept copy, so scrolling and repainting
// reuse it.
const QImage& TImageView::Reduced()
{
    if (reducedScale_ != scale_) {
        reduced_ = display_.scaled(ScaledSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        reducedScale_ = scale_;
    }
    return reduced_;
}

void TImageView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    const QPoint o = Origin();
    const QRect target(o, ScaledSize());
    for (const QRect& r : QRegion(dirty).subtracted(target))
        p.fillRect(r, background_);
    const QRect visible = target & dirty;
    if (!visible.isEmpty()) {
        // The offset ties the pattern to the picture's corner, so pieces painted at different
        // times join and the pattern moves along when scrolling.
        if (!opaque_)
            p.drawTiledPixmap(visible, checker_, visible.topLeft() - o);
        if (!preview_.isNull()) {
            // Small enough to be scaled whole each time.
            p.setClipRect(visible);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, preview_);
        } else if (scale_ == 1) {
            p.drawImage(visible.topLeft(), display_, visible.translated(-o));
        } else if (scale_ < 1 && smooth_) {
            p.drawImage(visible.topLeft(), Reduced(), visible.translated(-o));
        } else {
            // The source pixels under the visible part, one more on each side
            // so that smoothing does not clamp at the edge of the part.
            const QRectF src((visible.left() - o.x()) / scale_, (visible.top() - o.y()) / scale_,
                             visible.width() / scale_, visible.height() / scale_);
            const QRect s = src.toAlignedRect().adjusted(-1, -1, 1, 1) & display_.rect();
            // Worked out from the whole source pixels of s, so it can reach past the visible part,
            // and the clip cuts it back. At scale 4 with the origin at 0, view columns 10 to 29
            // cover source 2.5 to 7.5; in a wide enough picture s becomes columns 1 to 8 and dst
            // runs from 4 to 36.
            const QRectF dst(o.x() + s.x() * scale_, o.y() + s.y() * scale_, s.width() * scale_, s.height() * scale_);
            p.setClipRect(visible);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
            p.drawImage(dst, display_, s);
        }
    }
    if (selectorShown_)
        PaintSelector(p);
}

void TImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Runs when a bar's value changes. The repaint reads the new values through Origin, so code that
// calls setValue needs no update of its own.
void TImageView::scrollContentsBy(int, int) { viewport()->update(); }

void TImageView::wheelEvent(QWheelEvent* event)
{
    // The base class is not called, so the wheel scrolls nothing unless a receiver of the signal
    // does it.
    emit WheelTurned(event);
    event->accept();
}

void TImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

void TImageView::SetBaseCursor(const QCursor& cursor)
{
    baseCursor_ = cursor;
    viewport()->setCursor(cursor);
}

// The result is not limited to the picture: left of it x is negative. With the origin at 150 and
// scale 2, view x 250 is picture x 50, and ToView leads back to 250.
QPointF TImageView::ToPicture(QPointF at) const { return (at - Origin()) / scale_; }

QPointF TImageView::ToView(QPointF at) const { return at * scale_ + Origin(); }

void TImageView::ShowSelector(const QRectF& frame)
{
    selector_ = KeepInside(frame, image_.size());
    selectorShown_ = true;
    viewport()->update();
}

void TImageView::HideSelector()
{
    selectorShown_ = false;
    grab_ = TGrab::None;
    viewport()->setCursor(baseCursor_);
    viewport()->update();
}

QRectF TImageView::SelectorOnScreen() const
{
    return QRectF(ToView(selector_.topLeft()), ToView(selector_.bottomRight()));
}

void TImageView::PaintSelector(QPainter& p) const
{
    // A dashed line of two white and two black steps of two pixels each,
    // readable over any picture, with white handles on the corners.
    const QRectF r = SelectorOnScreen().adjusted(0.5, 0.5, -0.5, -0.5);
    // paintEvent may have left the clip on the picture's visible part, which would cut handles
    // that stick out over its edge.
    p.setClipping(false);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(r);
    QPen dashes(Qt::black, 1);
    // Counted in pen widths, here pixels: four black, then four left open where the white line
    // shows. The offset of 4 starts the pattern in an open stretch.
    dashes.setDashPattern({4, 4});
    dashes.setDashOffset(4);
    p.setPen(dashes);
    p.drawRect(r);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    for (const QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
}

void TImageView::UpdateCursor(QPointF at)
{
    // A running drag keeps its own cursor even when the pointer has left the handle.
    const TGrab grab = grab_ != TGrab::None ? grab_
                       : selectorShown_     ? GrabAt(SelectorOnScreen(), at)
                                            : TGrab::None;
    switch (grab) {
    case TGrab::None:
        viewport()->setCursor(baseCursor_);
        break;
    case TGrab::Move:
        viewport()->setCursor(Qt::SizeAllCursor);
        break;
    case TGrab::TopLeft:
    case TGrab::BottomRight:
        viewport()->setCursor(Qt::SizeFDiagCursor);
        break;
    case TGrab::TopRight:
    case TGrab::BottomLeft:
        viewport()->setCursor(Qt::SizeBDiagCursor);
        break;
    }
}

void TImageView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const TGrab grab = selectorShown_ ? GrabAt(SelectorOnScreen(), at) : TGrab::None;
    // Panning starts only off the frame and only when there is something to scroll; a left press
    // on the frame goes on to the drag further down.
    if (event->button() == Qt::LeftButton && grab == TGrab::None && !Fits()) {
        event->accept();
        panning_ = true;
        panFrom_ = at.toPoint();
        panStart_ = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() != Qt::LeftButton || grab == TGrab::None) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        emit SelectorCtrlClicked();
        return;
    }
    // The frame and the point at the start are kept, and each move is worked out from them and not
    // from the last step, so rounding does not add up.
    grab_ = grab;
    grabFrame_ = selector_;
    grabFrom_ = ToPicture(at);
}

void TImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (panning_) {
        const QPoint moved = at.toPoint() - panFrom_;
        // Subtracted, so the picture follows the pointer: 30 pixels to the right lower the value
        // by 30.
        horizontalScrollBar()->setValue(panStart_.x() - moved.x());
        verticalScrollBar()->setValue(panStart_.y() - moved.y());
        emit MouseMoved(at.toPoint());
        return;
    }
    if (grab_ != TGrab::None) {
        const QRectF moved = Dragged(grabFrame_, grab_, grabFrom_, ToPicture(at), image_.size());
        if (moved != selector_) {
            selector_ = moved;
            viewport()->update();
        }
    }
    UpdateCursor(at);
    emit MouseMoved(at.toPoint());
}

void TImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && panning_) {
        panning_ = false;
        UpdateCursor(event->position());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && grab_ != TGrab::None) {
        // Cleared before UpdateCursor, which would otherwise keep the drag's cursor.
        grab_ = TGrab::None;
        UpdateCursor(event->position());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

} // namespace pelk::app
