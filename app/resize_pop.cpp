/*
 * Lets the user type a new picture size and pick a resampling kernel. The constructor puts its own
 * rows into the grid of the shared size fields and, while the tick is set, lets an edit of one
 * side set the other through KeepAspect. Open has to come before the size is read, because
 * percentages and proportions are reckoned from the picture it hands over.
 */
#include "app/resize_pop.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "app/size_fields.h"
#include "operations/resample.h"

namespace pelk::app {

TResizePop::TResizePop(QWidget* parent) : TPopDialog(parent, QStringLiteral("Resize"), {300, 236})
{
    fields_ = new TSizeFields(this);
    Body()->addWidget(fields_);
    method_ = new QComboBox(fields_);
    for (const std::string& name : KernelNames())
        method_->addItem(QString::fromStdString(name));
    // The list is not editable, so this selects the entry of that name and changes nothing if
    // KernelNames has none.
    method_->setCurrentText(QStringLiteral("Lanczos"));
    fields_->Grid()->addWidget(new QLabel(QStringLiteral("Method"), fields_), 2, 0);
    fields_->Grid()->addWidget(method_, 2, 1, 1, 2);
    keepAspect_ = new QCheckBox(QStringLiteral("Keep Aspect Ratio"), fields_);
    fields_->Grid()->addWidget(keepAspect_, 3, 1, 1, 2);
    Body()->addStretch();

    // The field the user edits keeps what was typed; only the other one
    // follows it.
    connect(fields_, &TSizeFields::WidthEdited, this, [this](int width) {
        // The tick is looked at on an edit, so setting it leaves both fields alone until the next
        // one.
        if (!keepAspect_->isChecked())
            return;
        const QSize p = fields_->Picture();
        // KeepAspect may give no value; the height then stays as it was.
        if (const std::optional<int> height = KeepAspect(width, fields_->Unit(), p.width(), p.height()))
            fields_->SetHeight(*height);
    });
    connect(fields_, &TSizeFields::HeightEdited, this, [this](int height) {
        if (!keepAspect_->isChecked())
            return;
        const QSize p = fields_->Picture();
        // The sides are passed the other way round here, as the height now leads.
        if (const std::optional<int> width = KeepAspect(height, fields_->Unit(), p.height(), p.width()))
            fields_->SetWidth(*width);
    });

    ok_ = AddButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
}

void TResizePop::Open(QSize picture)
{
    // Puts the fields back to this picture's size, so numbers typed in an earlier use are gone.
    fields_->SetPicture(picture);
    open();
}

QSize TResizePop::PixelSize() const { return fields_->PixelSize(); }

QString TResizePop::Method() const { return method_->currentText(); }

} // namespace pelk::app
