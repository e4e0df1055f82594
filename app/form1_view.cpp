// The view, its zoom, the layout of the window's parts and the window
// modes (full screen, minimalist, stay on top, maximized).
#include <QFileInfo>
#include <QLabel>
#include <QWheelEvent>
#include <cmath>

#include "app/chrome.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/zoom.h"

namespace pelk::app {

// Chooses the scale of the picture, places the window's parts and switches the window modes. The
// zoom methods set zoomIndex_ and let DoZoom apply that step, while ZoomFit applies a scale of its
// own. The mode switches that show or hide bars change the visibility flags first and then call
// Resizer, which turns the flags and the window size into widget positions. AdjustZoom has to come
// after Resizer, because it picks the step from the size the view has by then.
void TForm1::AdjustZoom()
{
    if (fitMode_) {
        ZoomFit();
        return;
    }
    const QImage& image = view_->Image();
    zoomIndex_ = AdjustZoomIndex(view_->width(), view_->height(), image.width(), image.height());
    DoZoom();
}

void TForm1::DoZoom()
{
    // zoomIndex_ must be a valid index here; ZoomIn and ZoomOut clamp it before they call.
    const double scale = kZoomSteps[zoomIndex_];
    view_->SetScale(scale, SmoothAt(scale, settings_.AntialisingOnZoom));
    UpdateResolutionText();
}

void TForm1::ZoomFit()
{
    if (!SaveAsEnabled())
        return;
    const QImage& image = view_->Image();
    const TFit fit = FitZoom(view_->width(), view_->height(), image.width(), image.height());
    // The index is only remembered, so that ZoomIn and ZoomOut have a step to go on from; the
    // scale applied is the fitted one, not the table's.
    zoomIndex_ = fit.Index;
    view_->SetScale(fit.Scale, SmoothAt(fit.Scale, settings_.AntialisingOnZoom));
    UpdateResolutionText();
}

void TForm1::Zoom100()
{
    zoomIndex_ = kZoom100;
    DoZoom();
}

void TForm1::ZoomIn()
{
    // At the last step the index stays put, and DoZoom merely applies the same scale again.
    zoomIndex_ = std::min(zoomIndex_ + 1, int(kZoomSteps.size()) - 1);
    DoZoom();
}

void TForm1::ZoomOut()
{
    zoomIndex_ = std::max(zoomIndex_ - 1, 0);
    DoZoom();
}

void TForm1::UpdateResolutionText()
{
    resolutionText_->setText(app::ResolutionText(view_->Image().width(), view_->Image().height(), view_->Scale()));
}

void TForm1::Resizer()
{
    // Painting is held back until all parts are in place, so that no half-moved layout shows.
    setUpdatesEnabled(false);
    TLayoutInput in;
    in.Client = size();
    in.TitleBar = titleVisible_;
    in.Toolbar = toolbarVisible_;
    in.Statusbar = statusVisible_;
    in.Grip = QSize(TGrip::kSize, TGrip::kSize);
    const TLayout l = ComputeLayout(in);

    titleBar_->setVisible(titleVisible_);
    titleBar_->setGeometry(l.TitleBar);
    // Menu, Open and Save As from the left; Minimize, Maximize, Close from the right.
    int left = 0, right = l.TitleBar.width();
    for (const char* hint : {"Menu", "Open Image", "Save As"}) {
        TPicture* p = Picture(QLatin1String(hint));
        p->move(left, 0);
        left += p->width();
    }
    // Placed from the right edge inwards, so the width comes off before the move. In a bar 800
    // wide with buttons of 30, Close lands at 770, Maximize at 740 and Minimize at 710.
    for (const char* hint : {"Close", "Maximize", "Minimize"}) {
        TPicture* p = Picture(QLatin1String(hint));
        right -= p->width();
        p->move(right, 0);
    }
    toolbar_->setVisible(toolbarVisible_);
    if (toolbarVisible_)
        toolbar_->setGeometry(l.Toolbar);
    statusLine_->setVisible(statusVisible_);
    statusLine_->setGeometry(l.StatusLine);
    view_->setGeometry(l.View);
    resolutionText_->setGeometry(l.Resolution);
    statusText_->setGeometry(l.StatusText);
    formatText_->setGeometry(l.Format);
    // The view's grip stands in for the status line's while that is hidden.
    viewGrip_->setGeometry(l.ViewGrip);
    viewGrip_->setVisible(!statusVisible_ && !fullScreen_);
    statusGrip_->setGeometry(l.StatusGrip);
    // Only after the view has its new geometry, since ZoomFit reads the view's width and height.
    if (fitMode_)
        ZoomFit();
    setUpdatesEnabled(true);
    // A failure message gives way to the shown file's name.
    FitStatusText();
}

void TForm1::FitStatusText()
{
    // The label's width must already be set, as the name is fitted to it. Without a current file
    // the name is empty.
    statusText_->setText(
        FitFileName(QFileInfo(CurrentFile).fileName(), statusText_->width(), statusText_->fontMetrics()));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resizer();
    if (adjustAfterResize_) {
        // Entering or leaving full screen settles the size only now.
        adjustAfterResize_ = false;
        AdjustZoom();
    }
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // A wheel notch is 120 units, but fine wheels and touchpads send less, so the remainder is
    // carried over. Three events of 50 add up to 150, which gives one step and leaves 30. Division
    // truncates towards zero, so scrolling down works the same way with negative values.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    for (int i = 0; i < std::abs(steps); ++i) {
        const bool up = steps > 0;
        // With Ctrl held, each step scrolls by ten picture pixels in screen terms. The floor
        // rounds downwards: at scale 0.25 a step up gives -3 and a step down gives 2.
        if (event->modifiers() & Qt::ControlModifier)
            view_->ScrollVertically(int(std::floor((up ? -10 : 10) * view_->Scale())));
        else if (up)
            ZoomIn();
        else
            ZoomOut();
    }
}

void TForm1::GoFullscreen()
{
    // Must be stored before the flags are cleared below, or LeaveFullscreen would bring back
    // hidden bars.
    fullMemory_ = {maximumHeight(), statusVisible_, toolbarVisible_, titleVisible_};
    // A limit on the height would keep the window from filling the screen.
    setMaximumHeight(QWIDGETSIZE_MAX);
    statusVisible_ = toolbarVisible_ = titleVisible_ = false;
    fullScreen_ = true;
    showFullScreen();
    Resizer();
    AdjustZoom();
    // The zoom picked just above may rest on a size that is not final; the flag makes the next
    // resizeEvent pick it again.
    adjustAfterResize_ = true;
}

void TForm1::LeaveFullscreen()
{
    setMaximumHeight(fullMemory_.MaximumHeight);
    statusVisible_ = fullMemory_.Statusbar;
    toolbarVisible_ = fullMemory_.Toolbar;
    titleVisible_ = true;
    fullScreen_ = false;
    showNormal();
    Resizer();
    AdjustZoom();
    adjustAfterResize_ = true;
}

void TForm1::ToggleFullscreen()
{
    if (fullScreen_)
        LeaveFullscreen();
    else
        GoFullscreen();
}

void TForm1::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    Resizer();
}

void TForm1::MinimizeClick()
{
    if (isMinimized())
        showNormal();
    else
        showMinimized();
}

void TForm1::ToggleStatusbar()
{
    statusVisible_ = !statusVisible_;
    Resizer();
}

void TForm1::ToggleToolbar()
{
    // The thumbnail grid gives way to the toolbar once it exists.
    toolbarVisible_ = !toolbarVisible_;
    Resizer();
}

void TForm1::ToggleAntialising()
{
    settings_.AntialisingOnZoom = !settings_.AntialisingOnZoom;
    DoZoom();
}

void TForm1::ToggleStayOnTop()
{
    stayOnTop_ = !stayOnTop_;
    // Changing the flag makes the platform create the window anew.
    const QRect bounds = geometry();
    // State and visibility are read before the flag changes, because setWindowFlag hides the
    // window; they are put back afterwards.
    const Qt::WindowStates state = windowState();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop_);
    setGeometry(bounds);
    setWindowState(state);
    setAcceptDrops(true);
    if (shown)
        show();
}

void TForm1::ToggleMinimalist()
{
    minimalist_ = !minimalist_;
    if (minimalist_) {
        // The height field is 0 because this mode leaves the maximum height alone. The flags are
        // saved on entering only, so bars toggled in between do not change what leaving restores.
        minimalMemory_ = {0, statusVisible_, toolbarVisible_, titleVisible_};
        statusVisible_ = toolbarVisible_ = titleVisible_ = false;
    } else {
        statusVisible_ = minimalMemory_.Statusbar;
        toolbarVisible_ = minimalMemory_.Toolbar;
        titleVisible_ = minimalMemory_.TitleBar;
    }
    Resizer();
}

void TForm1::ToggleFitToScreen()
{
    // Switching the mode off leaves the scale as it is; only switching it on refits the picture.
    fitMode_ = !fitMode_;
    if (fitMode_)
        ZoomFit();
}

void TForm1::ToggleCacheThumbnails() { settings_.CacheThumbnails = !settings_.CacheThumbnails; }

void TForm1::ToggleSingleInstance()
{
    settings_.SingleInstance = !settings_.SingleInstance;
    SaveSettings();
    Dialogs.Inform(QStringLiteral(
        "Change will take effect restarting the program.\r\nPlease note other instances can overwrite this setting!"));
}

bool TForm1::Ticked(TTick tick) const
{
    switch (tick) {
    case TTick::None:
        return false;
    case TTick::Toolbar:
        return toolbarVisible_;
    case TTick::Statusbar:
        return statusVisible_;
    case TTick::Minimalist:
        return minimalist_;
    case TTick::StayOnTop:
        return stayOnTop_;
    case TTick::Antialising:
        return settings_.AntialisingOnZoom;
    case TTick::CacheThumbnails:
        return settings_.CacheThumbnails;
    case TTick::SingleInstance:
        return settings_.SingleInstance;
    case TTick::FitToScreen:
        return fitMode_;
    case TTick::FullScreen:
        return fullScreen_;
    case TTick::ColorInformation:
        return colourShown_;
    }
    // Reached only by a value outside the listed cases, which counts as not ticked.
    return false;
}

} // namespace pelk::app
