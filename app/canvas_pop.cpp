/*
 * Builds the dialog from the size fields, a grid of anchor squares placed in the fields' own
 * layout, and two buttons. A click on a square and each opening both go through Select, which
 * stores the anchor's name and recolours the squares, so the stored name and the blue square stay
 * in step.
 */
#include "app/canvas_pop.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "app/size_fields.h"
#include "operations/geometry.h"

namespace pelk::app {

namespace {

const QString kSquare = QStringLiteral("QPushButton{background:%1;border:1px solid #a0a0a0}");
const QString kWhite = QStringLiteral("white");
const QString kSkyBlue = QStringLiteral("#87ceeb");

} // namespace

TResizeCanvasPop::TResizeCanvasPop(QWidget* parent)
    : TPopDialog(parent, QStringLiteral("Resize Canvas"), {300, 270})
{
    fields_ = new TSizeFields(this);
    Body()->addWidget(fields_);
    fields_->Grid()->addWidget(new QLabel(QStringLiteral("Position"), fields_), 2, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const std::vector<std::string> anchors = AnchorNames();
    for (size_t i = 0; i < anchors.size(); ++i) {
        const QString anchor = QString::fromStdString(anchors[i]);
        auto* square = new QPushButton(fields_);
        square->setObjectName(anchor);
        square->setAccessibleName(anchor);
        square->setFixedSize(28, 28);
        square->setFlat(true);
        square->setCursor(Qt::PointingHandCursor);
        connect(square, &QPushButton::clicked, this, [this, anchor] { Select(anchor); });
        // The anchors fill the grid row by row: index 5 gives row 1, column 2, the right-hand
        // square of the middle row.
        grid->addWidget(square, int(i / 3), int(i % 3));
        squares_.push_back(square);
    }
    fields_->Grid()->addLayout(grid, 2, 1, 1, 2, Qt::AlignLeft);
    Body()->addStretch();

    ok_ = AddButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(QStringLiteral("Cancel")), &QPushButton::clicked, this, &QDialog::reject);
}

void TResizeCanvasPop::Open(QSize picture)
{
    fields_->SetPicture(picture);
    Select(QStringLiteral("C"));
    // Returns at once with the dialog shown; the outcome arrives later through its signals.
    open();
}

QSize TResizeCanvasPop::PixelSize() const { return fields_->PixelSize(); }

void TResizeCanvasPop::Select(const QString& anchor)
{
    anchor_ = anchor;
    // The object name given in the constructor is the key compared here, so renaming a square
    // would keep it from turning blue.
    for (QPushButton* square : squares_)
        square->setStyleSheet(kSquare.arg(square->objectName() == anchor ? kSkyBlue : kWhite));
}

} // namespace pelk::app
