// The value dialog of the effects with an amount: a crop of the picture
// from its middle, the operation previewed on it live as the amount
// changes, and the crop panned by dragging it. "OK" applies the amount to
// the whole picture, "Cancel" leaves the picture alone. It is not modal:
// the window stays usable, and "OK" works on the picture of that moment.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <functional>

#include "app/pop_dialog.h"
#include "app/preview_image.h"

class QScrollBar;
class QSpinBox;

namespace pelk::app {

class TImageView;

inline constexpr QSize kPreviewSize{447, 225};

// The crop's top-left corner when the dialog opens: centred, never
// negative.
QPoint PreviewOriginFor(QSize picture);
// The crop at an origin: at most the preview's size, inside the picture.
QRect PreviewCrop(QSize picture, QPoint origin);
// The origin after the pointer moved from dragStart to pointer: the
// picture follows the pointer, as far as the picture reaches.
QPoint PannedOrigin(QPoint origin, QPoint dragStart, QPoint pointer, QSize picture);

class TValuePop : public TPopDialog {
    Q_OBJECT
public:
    // `apply` runs the code with the chosen amount on the whole picture.
    using TApply = std::function<void(int code, int value)>;
    TValuePop(QWidget* parent, const TImageView* view, TApply apply);

    void ShowValueDialog(int code, const QString& title, int minimum, int def, int maximum);

    int PendingCode() const { return pendingCode_; }
    QPoint PreviewOrigin() const { return previewOrigin_; }
    // The crop the preview works on; empty while the dialog is closed.
    const QImage& PreviewSource() const { return previewSource_; }
    TPreviewImage* Preview() const { return preview_; }
    QSpinBox* Amount() const { return amount_; }
    QScrollBar* Slider() const { return slider_; }
    QPushButton* Ok() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void Crop();
    void RunPreview();

    const TImageView* view_;
    TApply apply_;
    int pendingCode_ = 0;
    QImage previewSource_;
    QPoint previewOrigin_;
    QPoint dragStart_{-1, -1}; // x = -1: no drag
    TPreviewImage* preview_;
    QSpinBox* amount_;
    QScrollBar* slider_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace pelk::app
