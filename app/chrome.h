// The pieces a frameless window draws itself: coloured panels that move
// the window when dragged, picture buttons, and resize grips. Moving and
// resizing are the window system's own; where it offers neither, the
// pieces move and resize the window by hand.
#pragma once

#include <QImage>
#include <QWidget>

namespace pelk::app {

// A panel in one colour; dragging it moves the window, a double click is
// reported. An optional caption is drawn centred.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent, bool movesWindow);
    void SetColours(QColor background, QColor text);
    void SetCaption(const QString& caption);

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool movesWindow_;
    QColor background_, text_;
    QString caption_;
    QPoint dragFrom_; // set while moving by hand
    bool dragging_ = false;
};

// A command picture with its hint. It reports the mouse press and the
// click (a release over the picture); a disabled picture is drawn faint.
class TPicture : public QWidget {
    Q_OBJECT
public:
    TPicture(QWidget* parent, const QString& hint);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void SetHighlight(QColor colour);

signals:
    void Pressed();
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage picture_;
    QColor highlight_{0, 0, 0};
    bool hover_ = false;
    bool down_ = false;
};

// Resizing the window from its bottom right corner after a press on one of
// its parts: the window system's own resize where it offers one, else by
// hand while the mouse drags.
class TCornerResize {
public:
    void Press(QWidget* part, QPoint global);
    void Move(QPoint global);
    void Release() { window_ = nullptr; }

private:
    QWidget* window_ = nullptr; // while resizing by hand
    QPoint from_;
    QSize startSize_;
};

// The dotted corner that resizes the window from its bottom right.
class TGrip : public QWidget {
    Q_OBJECT
public:
    explicit TGrip(QWidget* parent);
    void SetColour(QColor colour);
    static constexpr int kSize = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor colour_{0x80, 0x80, 0x80};
    TCornerResize resize_;
};

} // namespace pelk::app
