// The colour information panel and the mouse moving over the view: the
// pixel under the pointer, and the title bar of minimalist mode that shows
// while the pointer is at the top edge.
#include <QPixmap>
#include <cmath>

#include "app/colour_panel.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/theme.h"

namespace pelk::app {

namespace {

QCursor PipetteCursor()
{
    // The tip of the pipette is at the bottom left.
    return QCursor(QPixmap::fromImage(LoadPictureResource(QStringLiteral("cursor_pipette"))), 2, 29);
}

} // namespace

void TForm1::ToggleColorInformation()
{
    colourFrozen_ = false;
    colourShown_ = !colourShown_;
    colourPanel_->setVisible(colourShown_);
    view_->SetBaseCursor(colourShown_ ? PipetteCursor() : QCursor());
}

void TForm1::ToggleColorFreeze() { colourFrozen_ = !colourFrozen_; }

void TForm1::ViewMouseMove(QPoint at)
{
    if (minimalist_) {
        const bool top = at.y() < kTitleBarHeight;
        if (top != titleVisible_) {
            titleVisible_ = top;
            Resizer();
        }
        if (top)
            return;
    }
    if (colourFrozen_)
        return;
    const QImage& image = view_->Image();
    const QPointF p = view_->ToPicture(at);
    const int px = int(std::floor(p.x())), py = int(std::floor(p.y()));
    if (colourShown_)
        colourPanel_->setVisible(image.rect().contains(px, py));
    if (colourPanel_->isHidden())
        return;
    colourPanel_->move(at.x() + 20, at.y() + view_->y() + 20);
    colourPanel_->raise();
    colourPanel_->SetTexts(ColourTexts(px, py, image.pixel(px, py)));
}

} // namespace pelk::app
