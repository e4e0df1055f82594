// The thumbnail grid: the entries of a folder list as cells of 120 x 120,
// left to right and top to bottom, scrolled by whole rows. A cell shows the
// entry's thumbnail, or the folder or file icon, above its name. The grid
// draws the entries it is given and reports what the user does with them;
// what that means is the thumbnail browser's.
#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QFont>
#include <QPixmap>
#include <functional>
#include <vector>

#include "app/chrome.h"
#include "formats/thumbnails.h"

class QFontMetrics;

namespace pelk::app {

struct TGridShape {
    int Columns = 1;
    int Rows = 0;
    int VisibleRows = 1; // whole rows in view, at least one
    bool ScrollBar = false;
};

// Columns: the width over the cell size, rows: the entries over the
// columns, rounded up. When the rows do not all fit the height, the scroll
// bar takes its width before the columns are counted.
TGridShape ShapeGrid(QSize size, int count, int scrollBarWidth);

// The top row after one wheel step: down one row, but not so far that the
// last row leaves the bottom; up one row, down to the first.
int WheelTopRow(const TGridShape& shape, int top, bool down);

// What a cell shows under its picture: the name on one line, cut with an
// ellipsis at the end when wider than the cell's text box.
QString CellText(const QString& name, const QFontMetrics& metrics);

class TThumbGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    using TIcon = std::function<const QImage&(bool folder)>;

    TThumbGrid(QWidget* parent, const std::vector<TThumb>& thumbs, TIcon icon);

    void SetColours(QColor background, QColor text, QColor handle);
    // The entries changed in number or order.
    void EntriesChanged();
    // One entry got its thumbnail.
    void CellChanged(int index);
    void SetSelected(int index);
    int Selected() const { return selected_; }
    void ScrollTo(int index);
    // While the status line is hidden, the grid's bottom right corner
    // resizes the window.
    void SetCornerResizes(bool on);

    const TGridShape& Shape() const { return shape_; }
    int TopRow() const;
    // The entry of the cell at a point of the viewport, which may be past
    // the last one; -1 beside or below the cells.
    int IndexAt(QPoint at) const;
    // In viewport coordinates.
    QRect CellRect(int index) const;
    // The entries of the cells in view, in reading order.
    std::vector<int> VisibleIndices() const;
    // Decoded thumbnails kept for drawing.
    int CachedCells() const { return int(pixmaps_.size()); }

signals:
    void CellClicked(int index);
    void CellDoubleClicked(int index);
    // An arrow or page key asks for the cell of that index.
    void KeySelected(int index);
    void MenuRequested(int index, QPoint global);
    void Scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reshape();
    void DrawCell(QPainter& p, int index, const QRect& cell);
    const QPixmap* Thumbnail(int index);
    // In the corner that resizes the window, in the grid's coordinates.
    bool InCorner(QPoint at) const;
    // A mouse event of the viewport or the scroll bar in the corner; true
    // when taken.
    bool CornerMouse(QWidget* from, QMouseEvent* event);

    const std::vector<TThumb>& thumbs_;
    TIcon icon_;
    TGridShape shape_;
    int selected_ = -1;
    QColor background_{Qt::white}, text_{Qt::black};
    QFont font_;
    // Kept for a few screens of cells, so that scrolling back does not
    // decode them again.
    QCache<int, QPixmap> pixmaps_;
    int wheelRest_ = 0; // wheel movement short of a whole step
    bool cornerResizes_ = false;
    TCornerResize resize_;
};

} // namespace pelk::app
