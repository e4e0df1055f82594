// The colour information panel: a small white panel that follows the mouse
// over the picture and shows the pixel under it, with pictures that copy
// its RGB and HTML forms. F4 freezes it where it is.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace pelk::app {

class TImageView;
class TPicture;

struct TColourTexts {
    QString Position; // "X: 10, Y: 20"
    QString Rgb;      // "RGB: 255, 128, 0"
    QString Html;     // "HTML: #FF8000"
};

TColourTexts ColourTexts(int x, int y, QRgb colour);

class TColourPanel : public QWidget {
    Q_OBJECT
public:
    explicit TColourPanel(QWidget* parent);
    static constexpr QSize kSize{153, 100};

    // "Show Color Information": flips whether the panel follows the
    // pointer, with the pipette cursor over the view, and unfreezes it.
    void ToggleShown(TImageView& view);
    bool Shown() const { return shown_; }
    void ToggleFrozen() { frozen_ = !frozen_; }
    // The pointer at `at`, in view pixels: shown, the panel is visible over
    // the picture and hidden outside it; visible, it follows the pointer.
    void Follow(const TImageView& view, QPoint at);

    void SetTexts(const TColourTexts& texts);
    QString Text(int line) const; // 0 position, 1 RGB, 2 HTML, 3 the hint
    TPicture* CopyRgb() const { return copyRgb_; }
    TPicture* CopyHtml() const { return copyHtml_; }
    TPicture* Close() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lines_[4] = {};
    TPicture* copyRgb_ = nullptr;
    TPicture* copyHtml_ = nullptr;
    TPicture* close_ = nullptr;
    bool shown_ = false;
    bool frozen_ = false;
};

} // namespace pelk::app
