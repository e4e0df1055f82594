/*
 * Lets the user pick a preset palette and dithering while a small copy of the picture shows the
 * result, and builds the filters for palette files. Open stores the stretched copy, and each
 * change of the list or the tick runs ShowPreview on it. The dialog does not convert the picture
 * itself: the caller reads Index and Dither after acceptance. Closing drops the stored copy but
 * leaves the choices.
 */
#include "app/palette_pop.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QListWidget>

#include "app/bitmap32.h"
#include "app/preview_image.h"
#include "operations/palettes.h"

namespace pelk::app {

TPalettePop::TPalettePop(QWidget* parent)
    : TPopDialog(parent, QStringLiteral("Convert image to Palette-based"), {520, 400})
{
    setWindowTitle(QStringLiteral("Convert to Palette-based"));
    auto* row = new QHBoxLayout;
    list_ = new QListWidget(this);
    // The rows follow the order of PresetPalettes, which lets Index return a row as the palette's
    // index. Sorting the list would break that.
    for (const TPresetPalette& p : PresetPalettes())
        list_->addItem(QString::fromLatin1(p.Name));
    list_->setFixedHeight(kPalettePreviewSize.height());
    row->addWidget(list_, 1);
    preview_ = new TPreviewImage(this, kPalettePreviewSize);
    row->addWidget(preview_, 0, Qt::AlignTop);
    Body()->addLayout(row);
    dither_ = new QCheckBox(QStringLiteral("Floyd-Steinberg dithering"), this);
    Body()->addWidget(dither_);
    Body()->addStretch();

    connect(list_, &QListWidget::itemSelectionChanged, this, &TPalettePop::ShowPreview);
    connect(dither_, &QCheckBox::toggled, this, &TPalettePop::ShowPreview);
    connect(AddButton(QStringLiteral("CANCEL")), &QPushButton::clicked, this, &QDialog::reject);
    apply_ = AddButton(QStringLiteral("APPLY"));
    connect(apply_, &QPushButton::clicked, this, [this] {
        // Without a palette chosen there is nothing to apply.
        if (Index() >= 0)
            accept();
    });
    // finished follows both acceptance and cancelling, so the stored picture is released either
    // way.
    connect(this, &QDialog::finished, this, [this] {
        previewSource_ = {};
        preview_->Show({});
    });
}

void TPalettePop::Open(const QImage& picture, bool smooth)
{
    // The aspect ratio is given up to fill the square: 1000 x 500 also becomes 251 x 251.
    previewSource_ = picture.scaled(kPalettePreviewSize, Qt::IgnoreAspectRatio,
                                    smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // A selection kept from the last use causes no signal now, so the preview has to be drawn
    // here. open() returns at once, and the outcome comes through the dialog's signals.
    ShowPreview();
    open();
}

int TPalettePop::Index() const
{
    // Qt keeps the current row apart from the selection, so the selection itself is asked.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

bool TPalettePop::Dither() const { return dither_->isChecked(); }

void TPalettePop::ShowPreview()
{
    // Without a selection the picture is shown unconverted; without a source the preview is
    // cleared.
    if (Index() < 0 || previewSource_.isNull()) {
        preview_->Show(previewSource_);
        return;
    }
    // Always from the picture's own colours, whatever was shown before.
    TQBitmap copy = Bitmap32ToQBitmap(previewSource_);
    // Works in place on the small copy, at most 63,001 pixels, so the cost does not grow with the
    // opened picture.
    ConvertToPreset(copy, Dither(), Index());
    preview_->Show(QBitmapToBitmap32(std::move(copy)));
}

QStringList PaletteFileFilters()
{
    // "Caption|*.A;*.B|..." as the file dialog takes it; the patterns in
    // both cases, as names on Linux come in either.
    const QStringList parts = QString::fromLatin1(kPaletteFileFilter).split('|');
    QStringList filters;
    // Captions and patterns alternate, so the step is two, and a last caption without patterns is
    // dropped. "A|*.Pal;*.act" becomes "A (*.pal *.PAL *.act *.ACT)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // "*.*" becomes "*" because as a wildcard it would leave out names without a dot.
        for (const QString& p : parts[i + 1].split(';'))
            if (p == QLatin1String("*.*"))
                patterns << QStringLiteral("*");
            else
                patterns << p.toLower() << p.toUpper();
        // Patterns that differ only in case produce the same pair, which is listed once.
        patterns.removeDuplicates();
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters;
}

// The second filter, or an empty string when there are fewer than two.
QString PreselectedPaletteFilter() { return PaletteFileFilters().value(1); }

} // namespace pelk::app
