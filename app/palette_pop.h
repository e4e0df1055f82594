// "Convert to Palette-based": the fifty preset palettes in a list with a
// live preview on the picture stretched to 251 x 251, and Floyd-Steinberg
// dithering to choose. The selection and the tick are kept between uses.
// Also the file filters of "From Custom Palette".
#pragma once

#include <QImage>
#include <QStringList>

#include "app/pop_dialog.h"

class QCheckBox;
class QListWidget;

namespace pelk::app {

class TPreviewImage;

inline constexpr QSize kPalettePreviewSize{251, 251};

class TPalettePop : public TPopDialog {
    Q_OBJECT
public:
    explicit TPalettePop(QWidget* parent);

    // The preview made from the picture, stretched smoothly or not as the
    // view draws it, then shown (modal); `accepted` follows "APPLY" with a
    // palette selected.
    void Open(const QImage& picture, bool smooth);
    // The selected palette's index in PresetPalettes(); -1 for none.
    int Index() const;
    bool Dither() const;

    QListWidget* List() const { return list_; }
    QCheckBox* DitherBox() const { return dither_; }
    TPreviewImage* Preview() const { return preview_; }
    QPushButton* ApplyButton() const { return apply_; }

private:
    void ShowPreview();

    QImage previewSource_; // the stretched picture, while the dialog is open
    QListWidget* list_;
    QCheckBox* dither_;
    TPreviewImage* preview_;
    QPushButton* apply_;
};

// The palette file dialog's filters, as the file dialog takes them, and
// the one it starts with ("All Supported Palletes").
QStringList PaletteFileFilters();
QString PreselectedPaletteFilter();

} // namespace pelk::app
