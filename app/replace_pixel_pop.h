// "Replace Pixel": every pixel within a threshold of the "Find" colour
// takes the "Replace" colour. The fields keep their texts between uses.
#pragma once

#include "app/pop_dialog.h"
#include "core/bitmap.h"

class QLineEdit;
class QSpinBox;

namespace pelk::app {

class TReplacePop : public TPopDialog {
    Q_OBJECT
public:
    explicit TReplacePop(QWidget* parent);

    // Shown (modal); `accepted` follows "OK".
    void Open();
    TColor Find() const;
    // The replacement colour, opaque: the colour texts carry no alpha, and
    // a replacement that made the pixels invisible would erase them.
    TColor Replacement() const;
    int Threshold() const;

    QLineEdit* FindField() const { return find_; }
    QLineEdit* ReplaceField() const { return replace_; }
    QSpinBox* ThresholdField() const { return threshold_; }
    QPushButton* Ok() const { return ok_; }

private:
    QLineEdit* find_;
    QLineEdit* replace_;
    QSpinBox* threshold_;
    QPushButton* ok_;
};

} // namespace pelk::app
