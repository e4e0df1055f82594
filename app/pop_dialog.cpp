/*
 * Builds a frameless, fixed-size dialog from three stacked parts: a title panel, a body for
 * derived classes to fill, and a button row. The window paints its own background and outline, and
 * the layouts leave room for them. Each show positions the dialog afresh.
 */
#include "app/pop_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "app/chrome.h"

namespace pelk::app {

namespace {

constexpr QRgb kButtonGrey = 0xFFE9E9E9;
constexpr QRgb kFrameGrey = 0xFFA0A0A0;

} // namespace

TPopDialog::TPopDialog(QWidget* parent, const QString& title, QSize size)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(title);
    setFixedSize(size);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // Without this one-pixel margin the child widgets would cover the outline drawn in
    // paintEvent().
    outer->setContentsMargins(1, 1, 1, 1); // the frame
    outer->setSpacing(0);

    auto* titlePanel = new TPanel(this, true);
    titlePanel->SetColours(Qt::white, QColor(0x30, 0x30, 0x30));
    titlePanel->setFixedHeight(40);
    auto* titleRow = new QHBoxLayout(titlePanel);
    titleRow->setContentsMargins(16, 0, 16, 0);
    caption_ = new QLabel(title, titlePanel);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    titleRow->addWidget(caption_);
    outer->addWidget(titlePanel);

    body_ = new QVBoxLayout;
    body_->setContentsMargins(16, 12, 16, 4);
    // Stretch 1 gives the body the spare height: in a dialog 440 high, 398 pixels remain for body
    // and buttons after the frame and title.
    outer->addLayout(body_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->setContentsMargins(16, 10, 16, 14);
    // The leading stretch pushes the buttons to the right, in the order they are added.
    buttons_->addStretch();
    outer->addLayout(buttons_);
}

// The dialog owns the button, and the caller connects it. name() yields "#e9e9e9", without the
// alpha part, as the style sheet expects.
QPushButton* TPopDialog::AddButton(const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumSize(96, 30);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:none;padding:4px 18px;color:#202020}"
                                    "QPushButton:hover{background:#dcdcdc}QPushButton:pressed{background:#cfcfcf}")
                         .arg(QColor(kButtonGrey).name()));
    buttons_->addWidget(b);
    return b;
}

void TPopDialog::SetTitle(const QString& title) { caption_->setText(title); }

void TPopDialog::Centre()
{
    // window() finds the top-level window even when the parent is a nested widget. For one at
    // (100, 100) sized 1000 by 800, the centre is (599, 499), so a 300 by 200 dialog moves to
    // (450, 400).
    const QRect around = parentWidget() ? parentWidget()->window()->geometry()
                                        : (screen() ? screen()->availableGeometry() : QRect());
    move(around.center() - rect().center());
}

void TPopDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF7, 0xF7, 0xF7));
    p.setPen(QColor(kFrameGrey));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TPopDialog::showEvent(QShowEvent* event)
{
    Centre();
    QDialog::showEvent(event);
}

} // namespace pelk::app
