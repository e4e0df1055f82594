// The crop selection frame: showing it in the middle of the view, sizing it
// by numbers, hiding it, and cutting the picture to it.
#include "app/form1.h"
#include "app/image_view.h"
#include "app/selector.h"
#include "core/bitmap.h"

#include <cmath>

namespace pelk::app {

void TForm1::ShowSelector()
{
    if (view_->SelectorVisible())
        return;
    // 30 screen pixels wide, its corner near the middle of the view.
    const double s = 30 / view_->Scale();
    const QPointF at(std::nearbyint((view_->viewport()->width() - s) / 2),
                     std::nearbyint((view_->viewport()->height() - s) / 2));
    const QPointF corner = view_->ToPicture(at);
    view_->ShowSelector(QRectF(corner.x(), corner.y(), s, s));
    selectorEverShown_ = true;
}

void TForm1::HideSelector() { view_->HideSelector(); }

void TForm1::ResizeSelector()
{
    const std::optional<QSize> size = Dialogs.AskSelectorSize();
    if (!size)
        return;
    const QRectF frame = view_->Selector();
    view_->ShowSelector(QRectF(std::nearbyint(frame.left()), std::nearbyint(frame.top()), size->width(),
                               size->height()));
}

void TForm1::CropSelection()
{
    // Before the frame was ever shown there is nothing chosen to keep.
    if (!selectorEverShown_)
        return;
    const QRect keep = CropRect(view_->Selector());
    if (keep.width() < 1 || keep.height() < 1 || int64_t(keep.width()) * keep.height() > MaxPixels())
        return;
    const QImage picture = view_->Image();
    SaveUndo(picture);
    // Parts of the frame beyond the picture come out transparent.
    view_->SetImage(picture.copy(keep));
    UpdateResolutionText();
    HideSelector();
}

} // namespace pelk::app
