// Where the parts of the main window go for a given client size: the
// numbers of Resizer, kept apart from the widgets so they can be checked.
#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace pelk::app {

inline constexpr int kTitleBarHeight = 48;
inline constexpr int kToolbarHeight = 32;
inline constexpr int kStatusHeight = 33;
inline constexpr int kScrollBarSize = 17;
inline constexpr int kThumbCell = 120; // the thumbnail grid's cells are square
inline constexpr QSize kMinimumWindow{440, 200};

// Fixed places of the status line's texts, in status line coordinates.
inline constexpr int kResolutionLeft = 12;
inline constexpr int kResolutionWidth = 150;
inline constexpr int kFormatWidth = 160;
inline constexpr int kPositionWidth = 90; // "123 / 456", left of the format; none in a narrow window

struct TLayoutInput {
    QSize Client;
    bool TitleBar = true;
    bool Toolbar = true;
    int ToolbarRows = 1; // a narrow window wraps the toolbar's pictures
    bool Statusbar = true;
    bool Grid = false;
    // With the grid: the view's width as the user dragged its right edge;
    // 0 gives the view half the width. The grid keeps at least one column.
    int ViewWidth = 0;
    // The thin frame around the parts; none in full screen.
    bool Frame = true;
    QSize Grip{16, 16};
};

struct TLayout {
    QRect TitleBar, Toolbar, View, StatusLine, Grid, SecondStatus;
    // In the coordinates of the view and of the status line.
    QRect ViewGrip, StatusGrip, Resolution, StatusText, Position, Format;
};

TLayout ComputeLayout(const TLayoutInput& in);

// The toolbar's pictures placed in rows of kToolbarHeight within `width`.
// A group (a separator and the pictures up to the next one) that does not
// fit its row starts the next one, without its separator; a group wider
// than the whole toolbar wraps picture by picture.
struct TToolbarFlow {
    std::vector<std::optional<QPoint>> Places; // none: a separator left out
    int Rows = 1;
};
TToolbarFlow FlowToolbar(const std::vector<int>& widths, const std::vector<bool>& separators, int width);

// A name that does not fit keeps its start and its extension: "long-na...jpg";
// "?" when not even one character of the start fits.
QString FitFileName(const QString& name, int width, const QFontMetrics& metrics);

} // namespace pelk::app
