/*
 * Keeps the zoom step, the window mode flags and the visibility of the bars, and applies changes
 * to the view and the window. Stepped zooming sets zoomIndex_ and goes through DoZoom, while
 * ZoomFit sets an exact scale that may lie between two steps. Mode changes set the flags first and
 * then call relayout_, so that the layout sees the new values. Both modes that hide the bars save
 * the old flags before clearing them.
 */
#include "app/view_modes.h"

#include <QWheelEvent>
#include <QWidget>
#include <cmath>

#include "app/edit_session.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/thumbnail_browser.h"
#include "app/zoom.h"

namespace pelk::app {

TViewModes::TViewModes(QWidget* window, TImageView* view, const TEditSession& session, TThumbnailBrowser& browser,
                       bool& antialising, std::function<void()> relayout, std::function<void()> zoomed)
    : window_(window), view_(view), session_(session), browser_(browser), antialising_(antialising),
      relayout_(std::move(relayout)), zoomed_(std::move(zoomed))
{
}

void TViewModes::AdjustZoom()
{
    if (fitMode_) {
        ZoomFit();
        return;
    }
    const QImage& image = view_->Image();
    ZoomForSize(image.width(), image.height());
}

void TViewModes::ZoomForSize(int width, int height)
{
    zoomIndex_ = AdjustZoomIndex(view_->width(), view_->height(), width, height);
    DoZoom();
}

void TViewModes::DoZoom()
{
    const double scale = kZoomSteps[zoomIndex_];
    view_->SetScale(scale, SmoothAt(scale, antialising_));
    zoomed_();
}

void TViewModes::ZoomFit()
{
    // With no picture loaded the scale and the step stay as they are, and zoomed_ is not called.
    if (!session_.PictureLoaded())
        return;
    const QImage& image = view_->Image();
    const TFit fit = FitZoom(view_->width(), view_->height(), image.width(), image.height());
    // Stepping goes on from here: an exact fit of 0.6 stores the step of 0.5, so the next ZoomIn
    // shows 0.7.
    zoomIndex_ = fit.Index;
    view_->SetScale(fit.Scale, SmoothAt(fit.Scale, antialising_));
    zoomed_();
}

void TViewModes::Zoom100()
{
    zoomIndex_ = kZoom100;
    DoZoom();
}

void TViewModes::ZoomIn()
{
    // At either end of the table the index stays put and the same scale is applied again.
    zoomIndex_ = std::min(zoomIndex_ + 1, int(kZoomSteps.size()) - 1);
    DoZoom();
}

void TViewModes::ZoomOut()
{
    zoomIndex_ = std::max(zoomIndex_ - 1, 0);
    DoZoom();
}

void TViewModes::Wheel(QWheelEvent* event)
{
    event->accept();
    wheelRest_ += event->angleDelta().y();
    // One wheel step is 120 units, and finer movement adds up in wheelRest_ until it makes one.
    // The division rounds towards zero, so the rest keeps its sign: -300 gives two steps down and
    // leaves -60.
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    for (int i = 0; i < std::abs(steps); ++i) {
        const bool up = steps > 0;
        if (event->modifiers() & Qt::ControlModifier)
            view_->ScrollVertically(int(std::floor((up ? -10 : 10) * view_->Scale())));
        else if (up)
            ZoomIn();
        else
            ZoomOut();
    }
}

void TViewModes::GoFullscreen()
{
    // Must come before the flags are cleared, as LeaveFullscreen restores the height limit and
    // both bars from it. The limit is then lifted because it would keep the window from filling
    // the screen.
    fullMemory_ = {window_->maximumHeight(), statusVisible_, toolbarVisible_, titleVisible_};
    window_->setMaximumHeight(QWIDGETSIZE_MAX);
    statusVisible_ = toolbarVisible_ = titleVisible_ = false;
    fullScreen_ = true;
    window_->showFullScreen();
    relayout_();
    AdjustZoom();
    // The zoom just chosen rests on the size the view has now; this makes the next WindowResized
    // choose it once more.
    adjustAfterResize_ = true;
}

void TViewModes::LeaveFullscreen()
{
    window_->setMaximumHeight(fullMemory_.MaximumHeight);
    statusVisible_ = fullMemory_.Statusbar;
    toolbarVisible_ = fullMemory_.Toolbar;
    titleVisible_ = true;
    fullScreen_ = false;
    window_->showNormal();
    relayout_();
    AdjustZoom();
    adjustAfterResize_ = true;
}

void TViewModes::ToggleFullscreen()
{
    if (fullScreen_)
        LeaveFullscreen();
    else
        GoFullscreen();
}

void TViewModes::WindowResized()
{
    if (adjustAfterResize_) {
        // Entering or leaving full screen settles the size only now.
        adjustAfterResize_ = false;
        AdjustZoom();
    }
}

void TViewModes::ToggleMaximized()
{
    if (window_->isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
    relayout_();
}

void TViewModes::MinimizeClick()
{
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->showMinimized();
}

void TViewModes::SetBars(bool statusbar, bool toolbar)
{
    // Only records the flags; they show at the next layout, which the caller has to bring about.
    statusVisible_ = statusbar;
    toolbarVisible_ = toolbar;
}

void TViewModes::ShowStatusbar()
{
    if (statusVisible_)
        return;
    statusVisible_ = true;
    relayout_();
}

void TViewModes::ToggleStatusbar()
{
    statusVisible_ = !statusVisible_;
    relayout_();
}

void TViewModes::ToggleToolbar()
{
    toolbarVisible_ = !toolbarVisible_;
    if (toolbarVisible_)
        browser_.Hide();
    relayout_();
}

void TViewModes::ToggleAntialising()
{
    antialising_ = !antialising_;
    DoZoom();
}

void TViewModes::ToggleStayOnTop()
{
    stayOnTop_ = !stayOnTop_;
    // Changing the flag makes the platform create the window anew.
    const QRect bounds = window_->geometry();
    const Qt::WindowStates state = window_->windowState();
    const bool shown = window_->isVisible();
    // In Qt this call hides the window, so its state, bounds and visibility are read beforehand
    // and put back afterwards. A window that was hidden stays hidden.
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop_);
    window_->setGeometry(bounds);
    window_->setWindowState(state);
    window_->setAcceptDrops(true);
    if (shown)
        window_->show();
}

void TViewModes::ToggleMinimalist()
{
    minimalist_ = !minimalist_;
    if (minimalist_) {
        // The height is 0 because this mode leaves the height limit alone and never reads that
        // field back.
        minimalMemory_ = {0, statusVisible_, toolbarVisible_, titleVisible_};
        statusVisible_ = toolbarVisible_ = titleVisible_ = false;
    } else {
        statusVisible_ = minimalMemory_.Statusbar;
        toolbarVisible_ = minimalMemory_.Toolbar;
        titleVisible_ = minimalMemory_.TitleBar;
    }
    relayout_();
}

bool TViewModes::PointerMoved(QPoint at)
{
    if (!minimalist_)
        return false;
    const bool top = at.y() < kTitleBarHeight;
    // The pointer reports many moves, but the window is laid out again only when it crosses the
    // title bar's lower border.
    if (top != titleVisible_) {
        titleVisible_ = top;
        relayout_();
    }
    return top;
}

void TViewModes::ToggleFitToScreen()
{
    // Switching the mode off leaves the present scale alone; the next AdjustZoom goes back to the
    // steps.
    fitMode_ = !fitMode_;
    if (fitMode_)
        ZoomFit();
}

} // namespace pelk::app
