/*
 * Collects two colours and a threshold in a small modal form. The colours stay as text and are
 * parsed anew each time Find() or Replacement() is called, so callers read them after the dialog
 * is accepted.
 */
#include "app/replace_pixel_pop.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "operations/colour_adjust.h"

namespace pelk::app {

TReplacePop::TReplacePop(QWidget* parent) : TPopDialog(parent, QStringLiteral("Replace Pixel"), {300, 200})
{
    auto* form = new QFormLayout;
    find_ = new QLineEdit(QStringLiteral("#000000"), this);
    replace_ = new QLineEdit(QStringLiteral("255, 255, 255"), this);
    threshold_ = new QSpinBox(this);
    threshold_->setRange(0, 255);
    form->addRow(QStringLiteral("Find"), find_);
    form->addRow(QStringLiteral("Replace"), replace_);
    form->addRow(QStringLiteral("Threshold"), threshold_);
    Body()->addLayout(form);
    Body()->addStretch();
    ok_ = AddButton(QStringLiteral("OK"));
    // Makes the Enter key accept the dialog.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
}

void TReplacePop::Open()
{
    find_->setFocus();
    // open() returns at once, unlike exec(), so the result arrives through the accepted and
    // rejected signals. The fields are not reset and show what was last entered.
    open();
}

TColor TReplacePop::Find() const { return ParseColorText(find_->text().toStdString()); }

// The top byte is forced to 0xFF, so 0x00FFFFFF becomes 0xFFFFFFFF; Find() returns the parsed
// value unchanged.
TColor TReplacePop::Replacement() const { return ParseColorText(replace_->text().toStdString()) | 0xFF000000u; }

int TReplacePop::Threshold() const { return threshold_->value(); }

} // namespace pelk::app
