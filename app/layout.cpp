#include "app/layout.h"

namespace pelk::app {

TLayout ComputeLayout(const TLayoutInput& in)
{
    const int cw = in.Client.width(), ch = in.Client.height();
    TLayout l;
    l.TitleBar = {1, 1, cw - 2, kTitleBarHeight};
    const int lift = in.TitleBar ? 0 : kTitleBarHeight + 1;
    int viewTop = kTitleBarHeight + 2;
    if (in.Toolbar) {
        l.Toolbar = {1, kTitleBarHeight + 2 - lift, l.TitleBar.width(), kToolbarHeight};
        viewTop = kTitleBarHeight + kToolbarHeight + 3;
    }
    viewTop -= lift;
    const int statusTop = ch - kStatusHeight - 1;
    const int viewHeight = in.Statusbar ? ch - viewTop - kStatusHeight - 2 : ch - viewTop - 1;
    if (in.Grid) {
        const int viewWidth = l.TitleBar.width() / 2;
        l.View = {1, viewTop, viewWidth, viewHeight};
        l.Grid = {viewWidth + 2, viewTop, l.TitleBar.width() - viewWidth - 1, ch - viewTop - kStatusHeight - 2};
        l.StatusLine = {1, statusTop, viewWidth, kStatusHeight};
        l.SecondStatus = {l.Grid.left(), statusTop, l.Grid.width(), kStatusHeight};
    } else {
        l.View = {1, viewTop, l.TitleBar.width(), viewHeight};
        l.StatusLine = {1, statusTop, cw - 2, kStatusHeight};
    }
    l.ViewGrip = {QPoint(l.View.width() - in.Grip.width(), l.View.height() - in.Grip.height()), in.Grip};
    l.StatusGrip = {QPoint(l.StatusLine.width() - in.Grip.width(), kStatusHeight - in.Grip.height()), in.Grip};
    l.Resolution = {kResolutionLeft, 0, kResolutionWidth, kStatusHeight};
    l.Format = {cw - kFormatWidth - 13, 0, kFormatWidth, kStatusHeight};
    const int textWidth = l.Format.left() - kResolutionLeft - kResolutionWidth - 40;
    l.StatusText = {kResolutionLeft + kResolutionWidth + 20, 0, std::max(textWidth, 0), kStatusHeight};
    return l;
}

QString FitFileName(const QString& name, int width, const QFontMetrics& metrics)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    QString base = dot >= 0 ? name.left(dot) : name;
    const int room = width - metrics.horizontalAdvance(QStringLiteral("...") + ext);
    do
        base.chop(1);
    while (!base.isEmpty() && metrics.horizontalAdvance(base) > room);
    return base.isEmpty() ? QStringLiteral("?") : base + "..." + ext;
}

} // namespace pelk::app
