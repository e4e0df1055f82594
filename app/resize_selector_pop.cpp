/*
 * Takes a width and a height in two number fields, both held between 1 and kLargest, so Size does
 * not give an empty frame. Size reads the fields as they stand, which means that after "Cancel" it
 * still returns the numbers typed.
 */
#include "app/resize_selector_pop.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QSpinBox>

namespace pelk::app {

TResizeSelectorPop::TResizeSelectorPop(QWidget* parent)
    : TPopDialog(parent, QStringLiteral("Resize Selector"), {260, 190})
{
    auto* form = new QFormLayout;
    width_ = new QSpinBox(this);
    height_ = new QSpinBox(this);
    for (QSpinBox* field : {width_, height_}) {
        field->setRange(1, kLargest);
        field->setValue(1);
    }
    form->addRow(QStringLiteral("Width"), width_);
    form->addRow(QStringLiteral("Height"), height_);
    Body()->addLayout(form);
    QPushButton* ok = AddButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
}

QSize TResizeSelectorPop::Size() const { return {width_->value(), height_->value()}; }

} // namespace pelk::app
