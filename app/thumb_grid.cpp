/*
 * Lays the entries out in rows and columns, paints the cells in view and turns mouse, wheel and
 * key events into signals. Reshape derives the shape from the widget's size and the entry count;
 * painting, hit tests and key steps work from that shape, with the scroll bar's value as the top
 * row. The entries belong to the owner and are held by reference, so a change to them has to be
 * followed by EntriesChanged or CellChanged. A click or key does not move the selection by itself:
 * the receiver of the signal calls SetSelected.
 */
#include "app/thumb_grid.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/bitmap32.h"
#include "app/image_view.h"
#include "app/layout.h"
#include "formats/codec_jpeg.h"

namespace pelk::app {

namespace {

// Within a cell: the picture's box and the name's line below it.
constexpr int kMargin = 10;
constexpr QSize kPictureBox{kThumbWidth, kThumbHeight};
constexpr int kNameTop = 100, kNameHeight = 20;
// The corner that resizes the window while the status line is hidden.
constexpr int kCorner = 20;

QString EntryName(const TThumb& entry) { return QFileInfo(QFile::decodeName(entry.Path.c_str())).fileName(); }

} // namespace

// With 485 x 300, 10 entries, cells of 120 and a bar of 10, 4 columns give 3 rows; 360 exceeds
// 300, so the bar is shown, and the remaining 475 hold 3 columns and 4 rows.
TGridShape ShapeGrid(QSize size, int count, int scrollBarWidth)
{
    TGridShape s;
    s.VisibleRows = std::max(1, size.height() / kThumbCell);
    const auto shape = [&](int width) {
        s.Columns = std::max(1, width / kThumbCell);
        s.Rows = (count + s.Columns - 1) / s.Columns;
    };
    shape(size.width());
    s.ScrollBar = s.Rows * kThumbCell > size.height();
    // The need for the bar is not tested again: a narrower width can only lower the columns and
    // raise the rows.
    if (s.ScrollBar)
        shape(size.width() - scrollBarWidth);
    return s;
}

int WheelTopRow(const TGridShape& shape, int top, bool down)
{
    // A grid whose rows all fit does not scroll at all.
    return down ? std::max(0, std::min(shape.Rows - shape.VisibleRows, top + 1)) : std::max(0, top - 1);
}

QString CellText(const QString& name, const QFontMetrics& metrics)
{
    return metrics.elidedText(name, Qt::ElideRight, kPictureBox.width());
}

// The list is kept by reference and must outlive the grid.
TThumbGrid::TThumbGrid(QWidget* parent, const std::vector<TThumb>& thumbs, TIcon icon)
    : QAbstractScrollArea(parent), thumbs_(thumbs), icon_(std::move(icon)), font_(parent->font())
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the whole dirty area itself, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the corner's cursor would
    // not change on hovering.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setMouseTracking(true);
    verticalScrollBar()->installEventFilter(this);
    verticalScrollBar()->setSingleStep(1);
    // The title bar's face at the size the cells were laid out for.
    font_.setPointSize(11);
    Reshape();
}

void TThumbGrid::SetColours(QColor background, QColor text, QColor handle)
{
    background_ = background;
    text_ = text;
    const auto [bars, corner] = ScrollBarStyle(handle, background);
    verticalScrollBar()->setStyleSheet(bars);
    setStyleSheet(corner);
    viewport()->update();
}

void TThumbGrid::EntriesChanged()
{
    // The cache is keyed by index, so after a removal it would show pictures under the wrong
    // names.
    pixmaps_.clear();
    Reshape();
}

void TThumbGrid::Reshape()
{
    // Measured on the whole widget and not on the viewport, whose width changes as the bar comes
    // and goes.
    shape_ = ShapeGrid(size(), int(thumbs_.size()), kScrollBarSize);
    setVerticalScrollBarPolicy(shape_.ScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = verticalScrollBar();
    // The bar counts rows, not pixels. Setting the range also pulls the value back when the list
    // has become shorter.
    bar->setRange(0, std::max(0, shape_.Rows - shape_.VisibleRows));
    bar->setPageStep(shape_.VisibleRows);
    // Each pixmap costs 1, so the limit is a number of cells: 5 columns and 4 visible rows allow 4
    // * 5 * 5 = 100.
    pixmaps_.setMaxCost(std::max(64, 4 * shape_.Columns * (shape_.VisibleRows + 1)));
    viewport()->update();
}

void TThumbGrid::CellChanged(int index)
{
    pixmaps_.remove(index);
    viewport()->update(CellRect(index));
}

void TThumbGrid::SetSelected(int index)
{
    if (index == selected_)
        return;
    // The old cell is repainted to lose its mark; for -1 the rectangle is empty and nothing is
    // repainted.
    viewport()->update(CellRect(selected_));
    selected_ = index;
    viewport()->update(CellRect(selected_));
}

void TThumbGrid::ScrollTo(int index)
{
    if (index < 0)
        return;
    // Scrolls as little as possible: with top row 2 and 4 visible rows, row 7 becomes the last
    // whole row at top 7 - 4 + 1 = 4.
    const int row = index / shape_.Columns, top = TopRow();
    if (row < top)
        verticalScrollBar()->setValue(row);
    else if (row >= top + shape_.VisibleRows)
        verticalScrollBar()->setValue(row - shape_.VisibleRows + 1);
}

void TThumbGrid::SetCornerResizes(bool on)
{
    cornerResizes_ = on;
    // A resize cursor set while the corner was active would otherwise stay.
    if (!on) {
        viewport()->unsetCursor();
        verticalScrollBar()->unsetCursor();
    }
}

int TThumbGrid::TopRow() const { return verticalScrollBar()->value(); }

int TThumbGrid::IndexAt(QPoint at) const
{
    // Negative coordinates are refused first, since the division rounds towards zero and would put
    // them in the first cell.
    if (at.x() < 0 || at.y() < 0 || at.x() >= shape_.Columns * kThumbCell)
        return -1;
    const int row = TopRow() + at.y() / kThumbCell;
    return row < shape_.Rows ? row * shape_.Columns + at.x() / kThumbCell : -1;
}

QRect TThumbGrid::CellRect(int index) const
{
    if (index < 0)
        return {};
    // A cell above the top row gets a negative y, outside the viewport.
    return {(index % shape_.Columns) * kThumbCell, (index / shape_.Columns - TopRow()) * kThumbCell, kThumbCell,
            kThumbCell};
}

std::vector<int> TThumbGrid::VisibleIndices() const
{
    std::vector<int> indices;
    const int top = TopRow();
    // Rounded up, so a partly visible bottom row counts here, unlike in VisibleRows: a height of
    // 500 gives 5 rows, not 4.
    const int bottom = top + (viewport()->height() + kThumbCell - 1) / kThumbCell;
    for (int i = top * shape_.Columns; i < std::min(bottom * shape_.Columns, int(thumbs_.size())); ++i)
        indices.push_back(i);
    return indices;
}

void TThumbGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    p.fillRect(dirty, background_);
    p.setFont(font_);
    const int top = TopRow();
    // Visits only the rows that the dirty area touches; bottom() is the last line inside it, hence
    // the <=.
    for (int row = top + dirty.top() / kThumbCell; row <= top + dirty.bottom() / kThumbCell && row < shape_.Rows; ++row)
        for (int column = 0; column < shape_.Columns; ++column) {
            const int index = row * shape_.Columns + column;
            const QRect cell = CellRect(index);
            if (cell.intersects(dirty))
                DrawCell(p, index, cell);
        }
}

void TThumbGrid::DrawCell(QPainter& p, int index, const QRect& cell)
{
    // Comes before the check for the last entry, so a selected empty cell would show its mark too.
    if (index == selected_) {
        // The selected cell keeps the grid's colours; a light wash of the
        // text colour marks it, as a focus mark would.
        QColor wash = text_;
        wash.setAlpha(40);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(QRectF(cell).adjusted(3, 3, -3, -3), 6, 6);
        p.restore();
    }
    // The last row may have more cells than entries.
    if (index >= int(thumbs_.size()))
        return;
    const TThumb& entry = thumbs_[size_t(index)];
    const QRect box(cell.topLeft() + QPoint(kMargin, kMargin), kPictureBox);
    // When decoding fails the pointer is null and the icon is drawn instead. An entry still in
    // state kThumbNew shows its name alone.
    const QPixmap* thumbnail = entry.State == kThumbWithPicture ? Thumbnail(index) : nullptr;
    if (thumbnail) {
        p.drawPixmap(box.topLeft(), *thumbnail);
    } else if (entry.State != kThumbNew) {
        const QImage& icon = icon_(entry.State == kThumbFolder);
        // Centred as drawn; one too large for the box is reduced to fit.
        const QSize size = icon.size().boundedTo(box.size()) == icon.size()
                               ? icon.size()
                               : icon.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect place(box.topLeft() + QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2),
                          size);
        p.drawImage(place, icon);
    }
    p.setPen(text_);
    const QRect line(cell.left() + kMargin, cell.top() + kNameTop, kPictureBox.width(), kNameHeight);
    // Without the mnemonic flag an "&" is drawn as it stands.
    p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, CellText(EntryName(entry), p.fontMetrics()));
}

// The cache owns the pixmap and may delete it on a later insert, so the pointer is for immediate
// drawing and must not be kept.
const QPixmap* TThumbGrid::Thumbnail(int index)
{
    if (const QPixmap* kept = pixmaps_.object(index))
        return kept;
    const std::vector<uint8_t>& jpeg = thumbs_[size_t(index)].Picture;
    TQBitmap picture;
    if (!DecodeJPEG(jpeg, picture))
        return nullptr;
    auto* pixmap = new QPixmap(QPixmap::fromImage(QBitmapToBitmap32(std::move(picture))));
    // insert deletes the pixmap itself when it refuses it, so the pointer may not be used then.
    return pixmaps_.insert(index, pixmap) ? pixmap : nullptr;
}

void TThumbGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Reshape();
}

void TThumbGrid::scrollContentsBy(int, int)
{
    // The distances passed in are rows, as the bar counts them, so they cannot serve to shift
    // pixels; the viewport is repainted whole.
    viewport()->update();
    emit Scrolled();
}

void TThumbGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Fine-grained wheels send less than 120 at a time. A rest of 50 and a movement of 80 make one
    // step and leave 10; the division rounds towards zero, so this works alike in both directions.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    int top = TopRow();
    for (int i = 0; i < std::abs(steps); ++i)
        top = WheelTopRow(shape_, top, steps < 0);
    verticalScrollBar()->setValue(top);
}

bool TThumbGrid::InCorner(QPoint at) const
{
    return cornerResizes_ && at.x() >= width() - kCorner && at.y() >= height() - kCorner;
}

bool TThumbGrid::CornerMouse(QWidget* from, QMouseEvent* event)
{
    // Global coordinates let the same test serve the viewport and the scroll bar, whose own
    // origins differ.
    const QPoint global = event->globalPosition().toPoint();
    const bool in = InCorner(mapFromGlobal(global));
    switch (event->type()) {
    case QEvent::MouseMove:
        resize_.Move(global);
        if (in)
            from->setCursor(Qt::SizeFDiagCursor);
        else
            from->unsetCursor();
        // Moves and releases are never taken, so the scroll bar can still be dragged normally.
        return false;
    case QEvent::MouseButtonPress:
        if (!in || event->button() != Qt::LeftButton)
            return false;
        resize_.Press(this, global);
        return true;
    case QEvent::MouseButtonRelease:
        resize_.Release();
        return false;
    default:
        return false;
    }
}

bool TThumbGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != verticalScrollBar())
        return false;
    // The bar's own wheel handling is bypassed, so that the wheel moves by the same steps over the
    // bar as over the cells.
    if (event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonRelease)
        return CornerMouse(verticalScrollBar(), static_cast<QMouseEvent*>(event));
    return false;
}

void TThumbGrid::mousePressEvent(QMouseEvent* event)
{
    // The corner is asked first, so that a press starting a resize does not also select the cell
    // beneath it.
    if (CornerMouse(viewport(), event) || event->button() != Qt::LeftButton)
        return;
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0)
        emit CellClicked(index);
}

void TThumbGrid::mouseMoveEvent(QMouseEvent* event) { CornerMouse(viewport(), event); }

void TThumbGrid::mouseReleaseEvent(QMouseEvent* event) { CornerMouse(viewport(), event); }

void TThumbGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt delivers the first click as an ordinary press, so CellClicked has normally been sent
    // before.
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0)
        emit CellDoubleClicked(index);
}

void TThumbGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // The viewport fills the grid but for the scroll bar, whose menu is its own.
    emit MenuRequested(IndexAt(event->pos()), event->globalPos());
}

void TThumbGrid::keyPressEvent(QKeyEvent* event)
{
    // The cursor keys move the selection; every other key is the window's.
    const int columns = shape_.Columns, from = std::max(selected_, 0);
    // With nothing selected the start is cell 0, and Left then asks for that cell.
    const int column = from % columns, page = shape_.VisibleRows * columns;
    int to;
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right stop at the ends of the row and do not wrap.
        to = column > 0 ? from - 1 : from;
        break;
    case Qt::Key_Right:
        to = column < columns - 1 ? from + 1 : from;
        break;
    case Qt::Key_Up:
        // May fall outside the grid; the test at the end drops it.
        to = from - columns;
        break;
    case Qt::Key_Down:
        to = from + columns;
        break;
    case Qt::Key_PageUp:
        // Short of a full page it goes to the first row in the same column: with 4 columns and a
        // page of 12, 14 goes to 2 and 9 to 1.
        to = from - page >= 0 ? from - page : column;
        break;
    case Qt::Key_PageDown:
        // Likewise for the last row: with 5 rows of 4, 10 + 12 is past the end, so the target is
        // 16 + 2 = 18.
        to = from + page < shape_.Rows * columns ? from + page : (shape_.Rows - 1) * columns + column;
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
    // The limit is the cells, not the entries, so the receiver has to check for an index past the
    // last entry.
    if (to >= 0 && to < shape_.Rows * columns && to != selected_)
        emit KeySelected(to);
}

} // namespace pelk::app
