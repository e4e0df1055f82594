// "Resize": the picture's new size, in pixels or percent, and the kernel
// that resamples it; "Keep Aspect Ratio" makes each field follow the other.
// The unit, the kernel and the tick are kept between uses.
#pragma once

#include "app/pop_dialog.h"

class QCheckBox;
class QComboBox;

namespace pelk::app {

class TSizeFields;

class TResizePop : public TPopDialog {
    Q_OBJECT
public:
    explicit TResizePop(QWidget* parent);

    // The fields for the picture's size, then shown (modal); `accepted`
    // follows "OK".
    void Open(QSize picture);
    QSize PixelSize() const;
    QString Method() const;

    TSizeFields* Fields() const { return fields_; }
    QComboBox* MethodChoice() const { return method_; }
    QCheckBox* KeepAspectRatio() const { return keepAspect_; }
    QPushButton* Ok() const { return ok_; }

private:
    TSizeFields* fields_;
    QComboBox* method_;
    QCheckBox* keepAspect_;
    QPushButton* ok_;
};

} // namespace pelk::app
