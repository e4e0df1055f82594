/*
 * Draws the parts of a frameless window and turns mouse events on them into moves, resizes and
 * signals. A press first asks the window system to do the move or resize; if it agrees, no drag
 * state is kept and later mouse moves change nothing here. Otherwise the starting point is stored,
 * and each mouse move works out the window's place or size from it until the release. Setters
 * store a value and ask for a repaint, and the paint handlers read what is stored.
 */
#include "app/chrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace pelk::app {

TPanel::TPanel(QWidget* parent, bool movesWindow) : QWidget(parent), movesWindow_(movesWindow)
{
    // Qt skips erasing the background because paintEvent fills the whole rectangle; a paintEvent
    // that left gaps would show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetColours(QColor background, QColor text)
{
    background_ = background;
    text_ = text;
    QPalette pal = palette();
    // Child widgets without a text colour of their own inherit this one through the palette; the
    // caption is drawn with text_ instead.
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
    update();
}

void TPanel::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (!caption_.isEmpty()) {
        p.setPen(text_);
        p.drawText(rect(), Qt::AlignCenter, caption_);
    }
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    if (!movesWindow_ || event->button() != Qt::LeftButton)
        return;
    QWindow* w = window()->windowHandle();
    if (w && w->startSystemMove())
        return;
    dragging_ = true;
    // The grip point inside the window stays fixed during the drag: a press at (130, 90) with the
    // window at (100, 50) gives (30, 40), so a mouse at (200, 100) puts the window at (170, 60).
    dragFrom_ = event->globalPosition().toPoint() - window()->pos();
}

void TPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        window()->move(event->globalPosition().toPoint() - dragFrom_);
}

void TPanel::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

void TPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

TPicture::TPicture(QWidget* parent, const QString& hint) : QWidget(parent)
{
    setToolTip(hint);
    setAccessibleName(hint);
    setCursor(Qt::PointingHandCursor);
}

void TPicture::SetPicture(const QImage& picture)
{
    picture_ = picture;
    setFixedSize(picture.size());
    update();
}

void TPicture::SetHighlight(QColor colour)
{
    highlight_ = colour;
    update();
}

void TPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isEnabled())
        p.setOpacity(0.3);
    p.drawImage(0, 0, picture_);
    if (isEnabled() && (hover_ || down_)) {
        // A soft rounded wash in the scheme's text colour.
        QColor wash = highlight_;
        wash.setAlpha(down_ ? 64 : 36);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        // An eighth of the shorter side, but at least 2 pixels: a 32 x 32 picture gets 4, a 12 x
        // 12 one gets 2.
        const int inset = std::max(2, std::min(width(), height()) / 8);
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
    }
}

void TPicture::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void TPicture::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

void TPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    down_ = true;
    update();
    emit Pressed();
    // A menu opened by the press takes the mouse: neither the release nor
    // the leaving reaches the picture any more.
    if (QApplication::activePopupWidget())
        down_ = hover_ = false;
}

void TPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !down_)
        return;
    down_ = false;
    update();
    // Qt keeps sending mouse events to the pressed widget while the button is held, so a release
    // outside also arrives here and must be told apart.
    if (rect().contains(event->position().toPoint()))
        emit Clicked();
}

void TPicture::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A disabled widget gets no mouse release, so a press under way is dropped here; otherwise
        // the picture would look pressed when enabled again.
        down_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

TGrip::TGrip(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setCursor(Qt::SizeFDiagCursor);
}

void TGrip::SetColour(QColor colour)
{
    colour_ = colour;
    update();
}

void TGrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    // Six dots in a triangle against the corner.
    for (int row = 0; row < 3; ++row)
        for (int col = 2 - row; col < 3; ++col)
            p.drawEllipse(QPointF(4.5 + col * 4, 4.5 + row * 4), 1.2, 1.2);
}

void TGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        resize_.Press(this, event->globalPosition().toPoint());
}

void TGrip::mouseMoveEvent(QMouseEvent* event) { resize_.Move(event->globalPosition().toPoint()); }

void TGrip::mouseReleaseEvent(QMouseEvent*) { resize_.Release(); }

void TCornerResize::Press(QWidget* part, QPoint global)
{
    QWindow* w = part->window()->windowHandle();
    if (w && w->startSystemResize(Qt::RightEdge | Qt::BottomEdge))
        return;
    window_ = part->window();
    from_ = global;
    startSize_ = window_->size();
}

void TCornerResize::Move(QPoint global)
{
    // The whole distance from the press is added to the starting size: 400 x 300 with the mouse 25
    // right and 10 up gives 425 x 290. Adding small steps to the current size would drift once a
    // minimum size held the window back.
    if (window_)
        window_->resize(startSize_ + QSize(global.x() - from_.x(), global.y() - from_.y()));
}

} // namespace pelk::app
