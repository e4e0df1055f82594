/*
 * Shows shortcuts and gestures in one grid, where a list column takes two grid columns, bold keys
 * and their texts. The constructor adds the key table first and the gestures below it, counts the
 * lines per column and sizes the dialog by the longer one. Lines reads the labels back from that
 * grid.
 */
#include "app/shortcuts_pop.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "app/commands.h"

namespace pelk::app {

namespace {

// Column counts from 0 and must stay below kColumns, because it indexes the line counters.
struct TGestureLine {
    const char* Gesture;
    const char* Text;
    int Column;
};

const TGestureLine kGestures[] = {
    {"Drag", "Move a zoomed picture", 1},
};

constexpr int kColumns = 2;
constexpr QSize kSize{623, 362};
constexpr int kLinesInSize = 11; // what the size holds; more lines make it taller
constexpr int kLineHeight = 22;

} // namespace

TShortcutsPop::TShortcutsPop(QWidget* parent)
    : TPopDialog(parent, QStringLiteral("Keyboard shortcuts"), kSize), grid_(new QGridLayout)
{
    int lines[kColumns] = {};
    const auto add = [&](const char* keys, const char* text, int column) {
        auto* key = new QLabel(QString::fromLatin1(keys), this);
        QFont bold = key->font();
        bold.setBold(true);
        key->setFont(bold);
        // As the rows have no spacing between them, this height is what the dialog's height is
        // reckoned with.
        key->setFixedHeight(kLineHeight);
        grid_->addWidget(key, lines[column], 2 * column);
        // The counter moves on after the second label, so key and text share a row; column 1 fills
        // grid columns 2 and 3.
        grid_->addWidget(new QLabel(QString::fromLatin1(text), this), lines[column]++, 2 * column + 1);
    };
    // An entry without keys is skipped and leaves no gap.
    for (const TKeyRow& row : KeyTable())
        if (row.Keys)
            add(row.Keys, row.Text, row.Column);
    for (const TGestureLine& g : kGestures)
        add(g.Gesture, g.Text, g.Column);

    const int most = *std::max_element(std::begin(lines), std::end(lines));
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(0);
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(3, 1);
    // The first empty row takes the spare height and keeps the lines packed at the top.
    grid_->setRowStretch(most, 1);
    Body()->addLayout(grid_);
    // With 14 lines in the longer column the height is 362 + 3 * 22 = 428.
    setFixedSize(kSize.width(), kSize.height() + std::max(0, most - kLinesInSize) * kLineHeight);

    QPushButton* ok = AddButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList TShortcutsPop::Lines(int column) const
{
    QStringList lines;
    for (int i = 0; i < grid_->rowCount(); ++i) {
        QLayoutItem* key = grid_->itemAtPosition(i, 2 * column);
        QLayoutItem* text = grid_->itemAtPosition(i, 2 * column + 1);
        // The shorter column has no items in the last rows. The casts hold because the constructor
        // puts nothing but labels into the grid.
        if (key && text)
            lines << static_cast<QLabel*>(key->widget())->text() + '\t' + static_cast<QLabel*>(text->widget())->text();
    }
    return lines;
}

} // namespace pelk::app
