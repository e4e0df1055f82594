// "Resize Selector": the crop frame's width and height typed in. The
// fields keep their values between uses.
#pragma once

#include "app/pop_dialog.h"

class QSpinBox;

namespace pelk::app {

class TResizeSelectorPop : public TPopDialog {
    Q_OBJECT
public:
    explicit TResizeSelectorPop(QWidget* parent);
    static constexpr int kLargest = 2500;

    QSize Size() const;

private:
    QSpinBox* width_;
    QSpinBox* height_;
};

} // namespace pelk::app
