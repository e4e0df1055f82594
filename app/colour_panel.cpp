/*
 * Shows the position and colour of the pixel under the mouse and copies the colour texts on
 * request. ToggleShown switches the panel on or off and ends a freeze; while it is on, Follow
 * turns each pointer position into a picture pixel, shows or hides the panel, moves it and
 * rewrites its lines. The copy pictures read the labels back, so the clipboard gets what the panel
 * displays.
 */
#include "app/colour_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "app/chrome.h"
#include "app/image_view.h"
#include "app/theme.h"

namespace pelk::app {

namespace {

const QString kRgbLead = QStringLiteral("RGB: "), kHtmlLead = QStringLiteral("HTML: ");

// Pads to two digits, so 10 becomes 0A and the HTML form keeps its six digits.
QString Hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

// The glyph of a window picture, cut from its cell, in the black of the
// white scheme.
QImage Glyph(const char* name, QRect glyph) { return LoadThemedPicture(QLatin1String(name), "SM_WH").copy(glyph); }

QCursor PipetteCursor()
{
    // The tip of the pipette is at the bottom left.
    return QCursor(QPixmap::fromImage(LoadPictureResource(QStringLiteral("cursor_pipette"))), 2, 29);
}

// Cuts the lead off by its length alone, so the text must begin with it: "HTML: #FF8000" is copied
// as "#FF8000".
void CopyAfter(const QString& text, const QString& lead)
{
    QGuiApplication::clipboard()->setText(text.mid(lead.size()));
}

} // namespace

TColourTexts ColourTexts(int x, int y, QRgb c)
{
    return {QStringLiteral("X: %1, Y: %2").arg(x).arg(y),
            kRgbLead + QStringLiteral("%1, %2, %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)),
            kHtmlLead + "#" + Hex2(qRed(c)) + Hex2(qGreen(c)) + Hex2(qBlue(c))};
}

TColourPanel::TColourPanel(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kSize);
    const char* const start[] = {"X: Y:", "RGB:", "HTML:", "(Press F4 to freeze)"};
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new QLabel(QLatin1String(start[i]), this);
        // The lines are 22 pixels apart. The first is narrower and ends at 128, clear of the close
        // picture, which starts at 132.
        lines_[i]->setGeometry(8, 6 + i * 22, i == 0 ? 120 : 124, 20);
        QPalette pal = lines_[i]->palette();
        pal.setColor(QPalette::WindowText, i == 3 ? QColor(0x80, 0x80, 0x80) : QColor(0x20, 0x20, 0x20));
        lines_[i]->setPalette(pal);
    }
    const QString hint = QStringLiteral("Copy to Clipboard");
    copyRgb_ = new TPicture(this, hint);
    copyHtml_ = new TPicture(this, hint);
    for (TPicture* p : {copyRgb_, copyHtml_})
        p->SetPicture(Glyph("copy", {7, 8, 16, 16}));
    copyRgb_->move(kSize.width() - 22, 30);
    copyHtml_->move(kSize.width() - 22, 52);
    close_ = new TPicture(this, QString());
    close_->SetPicture(Glyph("close", {15, 15, 18, 18}));
    close_->move(kSize.width() - 21, 3);
    connect(copyRgb_, &TPicture::Clicked, this, [this] { CopyAfter(Text(1), kRgbLead); });
    connect(copyHtml_, &TPicture::Clicked, this, [this] { CopyAfter(Text(2), kHtmlLead); });
}

void TColourPanel::ToggleShown(TImageView& view)
{
    frozen_ = false;
    shown_ = !shown_;
    setVisible(shown_);
    view.SetBaseCursor(shown_ ? PipetteCursor() : QCursor());
}

void TColourPanel::Follow(const TImageView& view, QPoint at)
{
    if (frozen_)
        return;
    const QImage& image = view.Image();
    const QPointF p = view.ToPicture(at);
    // Rounds down, not towards zero: a point 0.4 left of the picture becomes -1 and lies outside,
    // where a plain cast would give column 0.
    const int px = int(std::floor(p.x())), py = int(std::floor(p.y()));
    if (shown_)
        setVisible(image.rect().contains(px, py));
    // While shown_ is set, getting past this test means the pointer is over the picture, so the
    // pixel read below is within its bounds.
    if (isHidden())
        return;
    // The pointer is in view pixels, so the view's top is added for the parent's coordinates; the
    // 20 pixels keep the panel out from under the pointer.
    move(at.x() + 20, at.y() + view.y() + 20);
    raise();
    SetTexts(ColourTexts(px, py, image.pixel(px, py)));
}

void TColourPanel::SetTexts(const TColourTexts& texts)
{
    lines_[0]->setText(texts.Position);
    lines_[1]->setText(texts.Rgb);
    lines_[2]->setText(texts.Html);
}

QString TColourPanel::Text(int line) const { return lines_[line]->text(); }

void TColourPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk to keep the right and bottom edges inside the panel.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace pelk::app
