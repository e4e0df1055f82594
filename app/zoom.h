// The zoom steps and the choices made on them: the step a newly opened
// picture gets, the exact fit, and the resampling a scale is drawn with.
#pragma once

#include <array>
#include <QString>

namespace pelk::app {

inline constexpr std::array<double, 20> kZoomSteps = {0.05, 0.07, 0.1, 0.15, 0.2, 0.25, 0.3, 0.5, 0.7, 1,
                                                      1.5,  2,    3,   4,    5,   6,    7,   8,   12,  16};
inline constexpr int kZoom100 = 9;

// The largest step up to 100 % at which the picture fits the view; a
// picture that fits already gets 100 %.
int AdjustZoomIndex(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight);

struct TFit {
    int Index;    // the largest step strictly below the scale
    double Scale; // the exact fitting factor; may enlarge
};
TFit FitZoom(int viewWidth, int viewHeight, int pictureWidth, int pictureHeight);

// Blocky pixels when enlarging, unless antialiasing is asked for; always
// smooth when reducing.
inline bool SmoothAt(double scale, bool antialiasing) { return scale < 1 || antialiasing; }

// "640x480, 100%": the scale in percent rounded to the nearest, halves to even.
QString ResolutionText(int width, int height, double scale);

} // namespace pelk::app
