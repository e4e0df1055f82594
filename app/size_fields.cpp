/*
 * Holds a width, a height and one unit for both, and turns them into pixels on request. SetPicture
 * and a change of unit both end in ShowPicture, which resets the two fields to the picture's full
 * size. Values set through SetWidth and SetHeight are muted, so the Edited signals do not answer
 * them.
 */
#include "app/size_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace pelk::app {

TSizeFields::TSizeFields(QWidget* parent) : QWidget(parent)
{
    auto* grid = grid_ = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    width_ = new QSpinBox(this);
    height_ = new QSpinBox(this);
    unit_ = new QComboBox(this);
    unit_->addItems({QStringLiteral("px"), QStringLiteral("%")});
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    grid->addWidget(height_, 1, 1);
    grid->addWidget(unit_, 0, 2, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    for (QSpinBox* field : {width_, height_})
        field->setRange(0, kMaxSizeField);
    connect(width_, &QSpinBox::valueChanged, this, &TSizeFields::WidthEdited);
    connect(height_, &QSpinBox::valueChanged, this, &TSizeFields::HeightEdited);
    // A new unit drops what was typed: for a picture 640 wide, 320 px becomes 100 %, not 50 %.
    connect(unit_, &QComboBox::currentIndexChanged, this, &TSizeFields::ShowPicture);
}

void TSizeFields::SetPicture(QSize picture)
{
    picture_ = picture;
    ShowPicture();
}

// Relies on "%" being the second entry added in the constructor.
TSizeUnit TSizeFields::Unit() const { return unit_->currentIndex() == 1 ? TSizeUnit::Percent : TSizeUnit::Pixels; }

QSize TSizeFields::PixelSize() const
{
    // The namespace is needed because the member of the same name hides the free function.
    return {pelk::PixelSize(width_->value(), Unit(), picture_.width()),
            pelk::PixelSize(height_->value(), Unit(), picture_.height())};
}

void TSizeFields::SetWidth(int value)
{
    // Blocks the signal until the function returns. Otherwise a width set in answer to a height
    // edit would report an edit itself and overwrite the height.
    const QSignalBlocker quiet(width_);
    width_->setValue(value);
}

void TSizeFields::SetHeight(int value)
{
    const QSignalBlocker quiet(height_);
    height_->setValue(value);
}

void TSizeFields::ShowPicture()
{
    const bool percent = Unit() == TSizeUnit::Percent;
    SetWidth(percent ? 100 : picture_.width());
    SetHeight(percent ? 100 : picture_.height());
}

} // namespace pelk::app
