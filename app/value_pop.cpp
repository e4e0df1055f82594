/*
 * Shows a small crop of the picture with an effect applied, and passes the effect's code and
 * amount to a callback once confirmed. ShowValueDialog sets up code, crop and range; after that
 * the spin box, the scroll bar and the end of a drag lead to RunPreview. Crop must have filled
 * previewSource_ before that, as RunPreview does nothing without it. Closing the dialog drops the
 * crop, and the next opening takes a new one.
 */
#include "app/value_pop.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "app/effects.h"
#include "app/image_view.h"

namespace pelk::app {

// A 1000 x 600 picture gives (276, 187), the halves of 553 and 375 rounded down. A side shorter
// than the preview gives 0.
QPoint PreviewOriginFor(QSize picture)
{
    return {std::max(0, (picture.width() - kPreviewSize.width()) / 2),
            std::max(0, (picture.height() - kPreviewSize.height()) / 2)};
}

QRect PreviewCrop(QSize picture, QPoint origin)
{
    // The size never exceeds the picture, so the upper limits of the clamps below cannot fall
    // under 0. A 300 x 600 picture gives a 300 x 225 crop with x held at 0 and y between 0 and
    // 375.
    const QSize size = picture.boundedTo(kPreviewSize);
    // An origin kept from a larger picture is brought inside this one.
    const QPoint inside(std::clamp(origin.x(), 0, picture.width() - size.width()),
                        std::clamp(origin.y(), 0, picture.height() - size.height()));
    return {inside, size};
}

QPoint PannedOrigin(QPoint origin, QPoint dragStart, QPoint pointer, QSize picture)
{
    // The origin moves against the pointer: from (276, 187), a drag from (100, 100) to (90, 130)
    // leads to (286, 157).
    const QPoint moved = origin + dragStart - pointer;
    return {std::max(0, std::min(moved.x(), picture.width() - kPreviewSize.width())),
            std::max(0, std::min(moved.y(), picture.height() - kPreviewSize.height()))};
}

TValuePop::TValuePop(QWidget* parent, const TImageView* view, TApply apply)
    : TPopDialog(parent, QString(), {497, 400}), view_(view), apply_(std::move(apply))
{
    // The rest of the window stays usable while the amount is chosen.
    setModal(false);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Amount"), this));
    amount_ = new QSpinBox(this);
    amount_->setAccessibleName(QStringLiteral("Amount"));
    row->addWidget(amount_);
    row->addStretch();
    Body()->addLayout(row);
    slider_ = new QScrollBar(Qt::Horizontal, this);
    slider_->setAccessibleName(QStringLiteral("Amount"));
    Body()->addWidget(slider_);
    preview_ = new TPreviewImage(this, kPreviewSize);
    preview_->setCursor(Qt::SizeAllCursor);
    Body()->addWidget(preview_, 0, Qt::AlignHCenter);

    ok_ = AddButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = AddButton(QStringLiteral("Cancel"));
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Both values are copied before accept(), which runs the finished handlers. The callback
        // comes last, when the dialog is closed and its crop released.
        const int code = pendingCode_, value = amount_->value();
        accept();
        apply_(code, value);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after OK and Cancel alike; it also ends a drag that was still under way.
    connect(this, &QDialog::finished, this, [this] {
        previewSource_ = {};
        preview_->Show({});
        dragStart_ = {-1, -1};
    });

    // The scroll bar moves the amount; every change of the amount previews.
    connect(slider_, &QScrollBar::valueChanged, amount_, &QSpinBox::setValue);
    connect(amount_, &QSpinBox::valueChanged, this, [this](int value) {
        // The scroll bar follows silently, or its signal would set the amount a second time.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(value);
        RunPreview();
    });

    connect(preview_, &TPreviewImage::Pressed, this, [this](QPoint at) { dragStart_ = at; });
    connect(preview_, &TPreviewImage::Moved, this, [this](QPoint at) {
        if (dragStart_.x() == -1)
            return;
        // While dragging, the crop shows as it is; the operation runs when
        // the button is let go.
        previewOrigin_ = PannedOrigin(previewOrigin_, dragStart_, at, view_->Image().size());
        // The origin already includes this step, so the next move is measured from here.
        dragStart_ = at;
        Crop();
        preview_->Show(previewSource_);
    });
    connect(preview_, &TPreviewImage::Released, this, [this] {
        if (dragStart_.x() == -1)
            return;
        dragStart_ = {-1, -1};
        RunPreview();
    });
}

void TValuePop::ShowValueDialog(int code, const QString& title, int minimum, int def, int maximum)
{
    // Set before RunPreview, which chooses the filter by it.
    pendingCode_ = code;
    previewOrigin_ = PreviewOriginFor(view_->Image().size());
    Crop();
    {
        // Changing a range can force the old value into it and emit a signal, which would preview
        // amounts nobody chose. With both silent, each has to be given the default itself.
        const QSignalBlocker quietAmount(amount_), quietSlider(slider_);
        amount_->setRange(minimum, maximum);
        slider_->setRange(minimum, maximum);
        // A tenth of the range, but at least 1: -100 to 100 gives 20, while 0 to 5 would give 0.
        slider_->setPageStep(std::max(1, (maximum - minimum) / 10));
        amount_->setValue(def);
        slider_->setValue(def);
    }
    // A doubled ampersand in a title shows as one.
    const QString shown = QString(title).replace(QStringLiteral("&&"), QStringLiteral("&"));
    SetTitle(shown);
    setWindowTitle(shown);
    // The preview shows the amount the dialog opens with, also when it is
    // the amount shown last time.
    RunPreview();
    // The dialog is not modal, so it may already be open behind another window when a second
    // effect is chosen.
    if (isVisible())
        raise();
    show();
    amount_->setFocus();
}

void TValuePop::Crop()
{
    const QImage& picture = view_->Image();
    const QRect crop = PreviewCrop(picture.size(), previewOrigin_);
    // The corrected origin is kept, so the next drag starts from the crop that is really shown.
    previewOrigin_ = crop.topLeft();
    previewSource_ = picture.copy(crop);
}

void TValuePop::RunPreview()
{
    if (previewSource_.isNull())
        return;
    const int value = amount_->value();
    // The sign of the code selects the filter function: negative codes go to PreviewFilter32, zero
    // and above to PreviewFilter.
    preview_->Show(pendingCode_ < 0 ? PreviewFilter32(previewSource_, pendingCode_, value, {}, 0)
                                    : PreviewFilter(previewSource_, pendingCode_, value, {}, 0));
}

} // namespace pelk::app
