// A preview of what an effect would make: the picture centred in a fixed
// area and unscaled, so a result larger than the area shows its middle.
// Presses, moves and releases of the left button are reported for panning.
#pragma once

#include <QImage>
#include <QWidget>

namespace pelk::app {

class TPreviewImage : public QWidget {
    Q_OBJECT
public:
    TPreviewImage(QWidget* parent, QSize size);
    void Show(QImage image);
    const QImage& Shown() const { return shown_; }

signals:
    void Pressed(QPoint at);
    void Moved(QPoint at);
    void Released(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage shown_;
};

} // namespace pelk::app
