// Where the window's parts go: the numbers of the layout applied to the
// widgets, and the file name fitted into the status line.
#include <QFileInfo>
#include <QLabel>

#include "app/chrome.h"
#include "app/edit_session.h"
#include "app/form1.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "app/thumbnail_browser.h"
#include "app/view_modes.h"

namespace pelk::app {

void TForm1::Resizer() { LayOut(0); }

void TForm1::LayOut(int viewWidth)
{
    setUpdatesEnabled(false);
    TLayoutInput in;
    in.Client = size();
    in.TitleBar = modes_->TitleBarVisible();
    in.Toolbar = modes_->ToolbarVisible();
    in.Statusbar = modes_->StatusbarVisible();
    in.Grid = browser_->Visible();
    in.ViewWidth = viewWidth;
    in.Frame = !modes_->FullScreen();
    in.Grip = QSize(TGrip::kSize, TGrip::kSize);
    // The toolbar wraps in a window too narrow for one row.
    std::vector<TPicture*> tools;
    std::vector<int> widths;
    std::vector<bool> separators;
    for (const TPictureEntry& e : pictures_)
        if (e.Picture->parentWidget() == toolbar_) {
            tools.push_back(e.Picture);
            widths.push_back(e.Picture->width());
            separators.push_back(!e.Command);
        }
    const TToolbarFlow flow = FlowToolbar(widths, separators, in.Client.width() - (in.Frame ? 2 : 0));
    for (size_t i = 0; i < tools.size(); ++i) {
        tools[i]->setVisible(bool(flow.Places[i]));
        if (flow.Places[i])
            tools[i]->move(*flow.Places[i]);
    }
    in.ToolbarRows = flow.Rows;
    const TLayout l = ComputeLayout(in);

    titleBar_->setVisible(in.TitleBar);
    titleBar_->setGeometry(l.TitleBar);
    // Menu, Open and Save As from the left; Minimize, Maximize, Close from the right.
    int left = 0, right = l.TitleBar.width();
    for (const char* hint : {"Menu", "Open Image", "Save As"}) {
        TPicture* p = Picture(QLatin1String(hint));
        p->move(left, 0);
        left += p->width();
    }
    for (const char* hint : {"Close", "Maximize", "Minimize"}) {
        TPicture* p = Picture(QLatin1String(hint));
        right -= p->width();
        p->move(right, 0);
    }
    toolbar_->setVisible(in.Toolbar);
    if (in.Toolbar)
        toolbar_->setGeometry(l.Toolbar);
    statusLine_->setVisible(in.Statusbar);
    statusLine_->setGeometry(l.StatusLine);
    view_->setGeometry(l.View);
    resolutionText_->setGeometry(l.Resolution);
    statusText_->setGeometry(l.StatusText);
    positionText_->setGeometry(l.Position);
    formatText_->setGeometry(l.Format);
    // The view's grip stands in for the status line's while that is hidden;
    // beside the grid, the folder's panel and the grid's corner resize.
    viewGrip_->setGeometry(l.ViewGrip);
    viewGrip_->setVisible(!in.Statusbar && !modes_->FullScreen() && !in.Grid);
    statusGrip_->setGeometry(l.StatusGrip);
    statusGrip_->setVisible(!in.Grid);
    browser_->Place(l, in.Statusbar, modes_->FullScreen());
    if (modes_->FitMode())
        modes_->ZoomFit();
    setUpdatesEnabled(true);
    // A failure message gives way to the shown file's name.
    FitStatusText();
}

void TForm1::FitStatusText()
{
    statusText_->setText(FitFileName(QFileInfo(session_->CurrentFile()).fileName(), statusText_->width(),
                                     statusText_->fontMetrics()));
}

} // namespace pelk::app
