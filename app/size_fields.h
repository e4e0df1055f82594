// The "Width" and "Height" fields of the "Resize" and "Resize Canvas"
// dialogs with their unit choice, "px" or "%" of the picture's size.
#pragma once

#include <QSize>
#include <QWidget>

#include "operations/geometry.h"

class QComboBox;
class QGridLayout;
class QSpinBox;

namespace pelk::app {

class TSizeFields : public QWidget {
    Q_OBJECT
public:
    explicit TSizeFields(QWidget* parent);

    // The picture the fields are about: they show its size in pixels, or
    // 100 and 100 in percent, as the unit choice says.
    void SetPicture(QSize picture);
    QSize Picture() const { return picture_; }
    TSizeUnit Unit() const;
    // What the fields ask for, in pixels.
    QSize PixelSize() const;

    // Set by the dialog, not typed: no Edited signal follows.
    void SetWidth(int value);
    void SetHeight(int value);

    QSpinBox* Width() const { return width_; }
    QSpinBox* Height() const { return height_; }
    QComboBox* UnitChoice() const { return unit_; }
    // Labels in column 0, fields in 1, the unit in 2 of rows 0 and 1: a
    // dialog adds its own rows below.
    QGridLayout* Grid() const { return grid_; }

signals:
    // The user changed a field.
    void WidthEdited(int value);
    void HeightEdited(int value);

private:
    void ShowPicture();

    QSize picture_;
    QSpinBox* width_;
    QSpinBox* height_;
    QComboBox* unit_;
    QGridLayout* grid_;
};

} // namespace pelk::app
