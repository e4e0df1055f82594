// The zoomable, scrollable view of the current picture. Only the visible
// part is drawn; a reduced picture is scaled once per zoom and kept, an
// enlarged one is drawn straight from the visible source pixels. The crop
// selection frame lies over the picture and is moved and resized here; a
// picture larger than the view is panned by dragging it.
#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include "app/selector.h"

namespace pelk::app {

// A picture made ready to be shown: what the view works out from it
// before drawing it.
struct TViewPicture {
    QImage Image;   // ARGB
    QImage Display; // Image as drawn
    bool Opaque = true;
    QImage Reduced; // Display smoothly reduced, for a view that draws it reduced
};

// The thin scroll bars of the window's scroll areas in the theme's colours:
// the style sheet of the bars and that of their area's corner.
std::pair<QString, QString> ScrollBarStyle(QColor handle, QColor groove);

class TImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TImageView(QWidget* parent = nullptr);

    // The current picture, ARGB with alpha honoured when drawn.
    const QImage& Image() const { return image_; }
    void SetImage(QImage image);
    // Prepares a picture on any thread, so that showing it costs the
    // window's thread nothing but the drawing; with a size, also its
    // reduced copy of that size.
    static TViewPicture Prepare(QImage image, QSize reducedSize = {});
    void SetPicture(TViewPicture picture);
    // The size of the reduced copy a picture of the current one's size is
    // drawn from at the present zoom; empty when it is drawn without one.
    QSize ReducedSize() const;
    // Opaque black over the whole picture; the size stays.
    void FillBlack();
    // Shows a reduced look of a picture of fullSize until SetImage; the
    // current picture is empty meanwhile.
    void SetPreview(QImage preview, QSize fullSize);
    bool ShowsPicture() const { return !image_.isNull() || !preview_.isNull(); }

    double Scale() const { return scale_; }
    bool Smooth() const { return smooth_; }
    // Keeps the point at the view's centre in place.
    void SetScale(double scale, bool smooth);
    void ScrollVertically(int pixels);
    // The whole picture shows: there is nothing to scroll.
    bool Fits() const;
    // Scrolls by these parts of the visible width and height.
    void ScrollByPart(double dx, double dy);

    void SetBackground(QColor colour);
    void SetScrollBarColours(QColor handle, QColor groove);
    // The cursor over the view where the frame does not ask for its own.
    void SetBaseCursor(const QCursor& cursor);

    // Between view (viewport) pixels and picture coordinates.
    QPointF ToPicture(QPointF at) const;
    QPointF ToView(QPointF at) const;

    // The crop selection frame, in picture coordinates, always inside the
    // picture; it keeps its last place while hidden.
    void ShowSelector(const QRectF& frame);
    void HideSelector();
    bool SelectorVisible() const { return selectorShown_; }
    const QRectF& Selector() const { return selector_; }

signals:
    void DoubleClicked();
    // Zooming and scrolling by wheel belong to the window.
    void WheelTurned(QWheelEvent* event);
    // The pointer's place in view pixels, whenever it moves over the view.
    void MouseMoved(QPoint at);
    // A click on the frame with Ctrl held.
    void SelectorCtrlClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF SelectorOnScreen() const;
    void PaintSelector(QPainter& painter) const;
    void UpdateCursor(QPointF at);

    void UpdateScrollBars();
    void StyleScrollBars();
    QSize ScaledSize() const;
    QPoint Origin() const; // the picture's top left in viewport coordinates
    const QImage& Reduced();

    QImage image_;
    QImage display_; // image_ as drawn: RGB32 over the same pixels when opaque
    bool opaque_ = true;
    QImage reduced_; // display_ smoothly scaled to scale_, made on first need
    QImage preview_;
    QSize previewSize_;
    double reducedScale_ = 0;
    double scale_ = 1;
    bool smooth_ = false;
    QColor background_{0x1c, 0x1c, 0x1c};
    QPixmap checker_;
    QCursor baseCursor_;
    std::pair<QString, QString> scrollBarStyle_; // the bars' and the corner's
    bool scrollBarsStyled_ = false;

    QRectF selector_;
    bool selectorShown_ = false;
    TGrab grab_ = TGrab::None; // what a drag holds
    QRectF grabFrame_;         // the frame when the drag began
    QPointF grabFrom_;         // where it began, in picture coordinates
    // Dragging a picture larger than the view pans it.
    bool panning_ = false;
    QPoint panFrom_;   // where the drag began, in view pixels
    QPoint panStart_;  // the scroll position then
};

} // namespace pelk::app
