// "Resize Canvas": the canvas's new size, in pixels or percent, and where
// the picture lies on it, chosen in a 3 x 3 grid of squares. The unit is
// kept between uses; every opening starts at the centre.
#pragma once

#include <QString>
#include <vector>

#include "app/pop_dialog.h"

namespace pelk::app {

class TSizeFields;

class TResizeCanvasPop : public TPopDialog {
    Q_OBJECT
public:
    explicit TResizeCanvasPop(QWidget* parent);

    // The fields for the picture's size and the centre square, then shown
    // (modal); `accepted` follows "OK".
    void Open(QSize picture);
    QSize PixelSize() const;
    const QString& Anchor() const { return anchor_; }

    TSizeFields* Fields() const { return fields_; }
    // The squares in the anchors' order, top row first; each is named
    // after its anchor.
    const std::vector<QPushButton*>& Squares() const { return squares_; }
    QPushButton* Ok() const { return ok_; }

private:
    void Select(const QString& anchor);

    TSizeFields* fields_;
    std::vector<QPushButton*> squares_;
    QString anchor_;
    QPushButton* ok_;
};

} // namespace pelk::app
