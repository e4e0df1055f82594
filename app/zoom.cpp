/*
 * Both choices compare the width and height ratios of view to picture and let the smaller one
 * decide, so that the whole picture fits.
 */
#include "app/zoom.h"

#include <algorithm>
#include <cmath>

namespace pelk::app {

int AdjustZoomIndex(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight)
{
    const double a = viewWidth < pictureWidth ? double(viewWidth) / pictureWidth : 1;
    const double b = viewHeight < pictureHeight ? double(viewHeight) / pictureHeight : 1;
    if (a == 1 && b == 1)
        return kZoom100;
    // A 1600x900 picture in an 800x600 view has ratios 0.5 and 0.67, so f is 0.5 and the step of
    // 0.5 itself is taken.
    const double f = std::min(a, b);
    if (f <= kZoomSteps[0])
        return 0;
    int index = 0;
    for (int i = 0; i <= kZoom100; ++i)
        if (kZoomSteps[i] <= f)
            index = i;
    return index;
}

TFit FitZoom(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {kZoom100, 1}; // an empty picture has nothing to fit
    const double f = std::min(double(viewHeight) / pictureHeight, double(viewWidth) / pictureWidth);
    int index = 0;
    // The comparison is strict here: a factor of exactly 0.5 gives the step of 0.3. Below the
    // smallest step the index stays 0.
    for (int i = 0; i < int(kZoomSteps.size()); ++i)
        if (kZoomSteps[i] < f)
            index = i;
    return {index, f};
}

QString ResolutionText(int width, int height, double scale)
{
    return QStringLiteral("%1x%2, %3%").arg(width).arg(height).arg(qint64(std::nearbyint(scale * 100)));
}

} // namespace pelk::app
