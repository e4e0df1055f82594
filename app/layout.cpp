/*
 * Turns sizes and switches into positions for the main window, without touching a widget or
 * keeping state. ComputeLayout stacks the parts from the top, sets the status line from the bottom
 * and gives the view what remains between. FlowToolbar breaks the toolbar into rows, counted in
 * the same unit of kToolbarHeight that ComputeLayout multiplies by ToolbarRows. FitFileName
 * shortens a name to a pixel width.
 */
#include "app/layout.h"

#include <algorithm>

namespace pelk::app {

// With a client of 800 x 600 and the default input, the title bar starts at y = 1, the toolbar at
// 50 and the view at 83. The status line starts at 566, which leaves the view 482 pixels and a gap
// of one below it.
TLayout ComputeLayout(const TLayoutInput& in)
{
    const int cw = in.Client.width(), ch = in.Client.height();
    const int frame = in.Frame ? 1 : 0;
    TLayout l;
    // Filled in even when the title bar is hidden, as its width serves the parts below.
    l.TitleBar = {frame, frame, cw - 2 * frame, kTitleBarHeight};
    // Each part below another keeps a gap of one pixel.
    int viewTop = frame + (in.TitleBar ? kTitleBarHeight + 1 : 0);
    if (in.Toolbar) {
        l.Toolbar = {frame, viewTop, l.TitleBar.width(), kToolbarHeight * in.ToolbarRows};
        viewTop += l.Toolbar.height() + 1;
    }
    const int statusTop = ch - kStatusHeight - frame;
    const int viewHeight = in.Statusbar ? statusTop - 1 - viewTop : ch - viewTop - frame;
    if (in.Grid) {
        const int width = l.TitleBar.width();
        int viewWidth = width / 2;
        // The dragged width is held between one cell and what leaves the grid one cell beside the
        // gap: 120 to 677 for a width of 798. Below 241 those bounds would cross, which std::clamp
        // does not allow, so the half stays.
        if (in.ViewWidth > 0 && width - 1 - kThumbCell >= kThumbCell)
            viewWidth = std::clamp(in.ViewWidth, kThumbCell, width - 1 - kThumbCell);
        l.View = {frame, viewTop, viewWidth, viewHeight};
        // Without the status line the grid reaches down as far as the view.
        l.Grid = {frame + viewWidth + 1, viewTop, width - viewWidth - 1, viewHeight};
        l.StatusLine = {frame, statusTop, viewWidth, kStatusHeight};
        l.SecondStatus = {l.Grid.left(), statusTop, l.Grid.width(), kStatusHeight};
    } else {
        l.View = {frame, viewTop, l.TitleBar.width(), viewHeight};
        l.StatusLine = {frame, statusTop, cw - 2 * frame, kStatusHeight};
    }
    l.ViewGrip = {QPoint(l.View.width() - in.Grip.width(), l.View.height() - in.Grip.height()), in.Grip};
    l.StatusGrip = {QPoint(l.StatusLine.width() - in.Grip.width(), kStatusHeight - in.Grip.height()), in.Grip};
    l.Resolution = {kResolutionLeft, 0, kResolutionWidth, kStatusHeight};
    // At the status line's right end, which the grid moves in to the view's.
    l.Format = {l.StatusLine.right() + 1 + frame - kFormatWidth - 13, 0, kFormatWidth, kStatusHeight};
    // The folder position gives way to the file name in a narrow window.
    const int room = l.Format.left() - kResolutionLeft - kResolutionWidth - 40;
    // At a client width of 800 with the frame and no grid, the format starts at 627 and room is
    // 425, so the position gets its 90 pixels and the text 335. The 40 taken off room are the gaps
    // of 20 on both sides of the text.
    const int position = room >= 2 * kPositionWidth ? kPositionWidth : 0;
    l.Position = {l.Format.left() - position, 0, position, kStatusHeight};
    const int textWidth = room - position;
    l.StatusText = {kResolutionLeft + kResolutionWidth + 20, 0, std::max(textWidth, 0), kStatusHeight};
    return l;
}

// Both vectors run in parallel and must have the same length; Places gets one entry for each
// index, so callers can match them up.
TToolbarFlow FlowToolbar(const std::vector<int>& widths, const std::vector<bool>& separators, int width)
{
    TToolbarFlow flow;
    int x = 0, row = 0;
    const auto wrap = [&] {
        ++row;
        x = 0;
    };
    for (size_t i = 0; i < widths.size(); ++i) {
        // The group is measured as a whole at its first item. In a width of 100 with pictures of
        // 40, 40, a separator of 8, and 40, 40, the second group needs 88 at x = 80, so it moves
        // to row 1.
        if (i == 0 || separators[i]) {
            int group = widths[i];
            for (size_t j = i + 1; j < widths.size() && !separators[j]; ++j)
                group += widths[j];
            if (x > 0 && x + group > width)
                wrap();
        }
        // A separator at the start of a row takes no width, so the picture after it begins at x =
        // 0.
        if (separators[i] && x == 0) {
            flow.Places.push_back(std::nullopt);
            continue;
        }
        if (x > 0 && x + widths[i] > width)
            wrap();
        flow.Places.push_back(QPoint(x, row * kToolbarHeight));
        x += widths[i];
    }
    flow.Rows = row + 1;
    return flow;
}

QString FitFileName(const QString& name, int width, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString base = dot >= 0 ? name.left(dot) : name;
    const int room = width - metrics.horizontalAdvance(QStringLiteral("...") + ext);
    // The whole name is already known not to fit, so one character goes before the first
    // measurement. If room is negative because the extension alone is too wide, the base runs
    // empty and "?" is returned.
    do
        base.chop(1);
    while (!base.isEmpty() && metrics.horizontalAdvance(base) > room);
    return base.isEmpty() ? QStringLiteral("?") : base + "..." + ext;
}

} // namespace pelk::app
