// How the window shows the picture: the zoom steps, fitting, resampling,
// and the window modes (full screen, minimalist, stay on top, maximized)
// with the visibility of the title bar, the toolbar and the status line
// that they change.
#pragma once

#include <QPoint>
#include <functional>

class QWheelEvent;
class QWidget;

namespace pelk::app {

class TEditSession;
class TImageView;
class TThumbnailBrowser;

class TViewModes {
public:
    // `antialising` is the setting "Antialising on Zoom", kept with the
    // others. `relayout` lays the window out again (Resizer), `zoomed`
    // follows every change of the view's scale.
    TViewModes(QWidget* window, TImageView* view, const TEditSession& session, TThumbnailBrowser& browser,
               bool& antialising, std::function<void()> relayout, std::function<void()> zoomed);

    void AdjustZoom();
    void DoZoom();
    void ZoomFit();
    void Zoom100();
    void ZoomIn();
    void ZoomOut();
    int ZoomIndex() const { return zoomIndex_; }
    // AdjustZoom for a picture of that size: the look of a picture still
    // being decoded takes the step of the whole picture.
    void ZoomForSize(int width, int height);

    void GoFullscreen();
    void LeaveFullscreen();
    void ToggleFullscreen();
    void ToggleMaximized();
    void MinimizeClick();
    void ToggleStatusbar();
    void ToggleToolbar();
    void ToggleAntialising();
    void ToggleStayOnTop();
    void ToggleMinimalist();
    void ToggleFitToScreen();

    bool TitleBarVisible() const { return titleVisible_; }
    bool ToolbarVisible() const { return toolbarVisible_; }
    bool StatusbarVisible() const { return statusVisible_; }
    bool FullScreen() const { return fullScreen_; }
    bool Minimalist() const { return minimalist_; }
    bool StayOnTop() const { return stayOnTop_; }
    bool FitMode() const { return fitMode_; }
    bool Antialising() const { return antialising_; }

    // The settings' visibility of the status line and the toolbar.
    void SetBars(bool statusbar, bool toolbar);
    // A failure is always shown: the status line comes back for it.
    void ShowStatusbar();
    // After every resize of the window, once laid out.
    void WindowResized();
    // The pointer over the view: in minimalist mode the title bar shows
    // while it is at the top edge. True when the move is taken by that.
    bool PointerMoved(QPoint at);
    // The wheel zooms; with Ctrl it scrolls.
    void Wheel(QWheelEvent* event);

private:
    QWidget* window_;
    TImageView* view_;
    const TEditSession& session_;
    TThumbnailBrowser& browser_;
    bool& antialising_;
    std::function<void()> relayout_, zoomed_;

    bool titleVisible_ = true;
    bool toolbarVisible_ = true;
    bool statusVisible_ = true;
    int zoomIndex_ = 9;
    bool fitMode_ = false;
    bool fullScreen_ = false;
    bool stayOnTop_ = false;
    bool minimalist_ = false;
    bool adjustAfterResize_ = false;
    int wheelRest_ = 0; // wheel movement short of a whole step

    // What full screen and minimalist mode hid, to bring back.
    struct TModeMemory {
        int MaximumHeight = 0;
        bool Statusbar = true;
        bool Toolbar = true;
        bool TitleBar = true;
    } fullMemory_, minimalMemory_;
};

} // namespace pelk::app
