/*
 * Offers each theme in a small and a big form and reports the choice through ThemeChosen.
 * showEvent writes two lines per theme in the order of Themes(), and SettingOfLine depends on that
 * order to get from a line back to a setting. Apply leaves the dialog open, so themes can be tried
 * in turn.
 */
#include "app/theme_pop.h"

#include <QBoxLayout>
#include <QListWidget>

#include "app/theme_table.h"

namespace pelk::app {

TThemePop::TThemePop(QWidget* parent) : TPopDialog(parent, QStringLiteral("Change Theme"), {578, 398})
{
    list_ = new QListWidget(this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    list_->setFont(font);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget{background:white;outline:none}"
                                        "QListWidget::item{padding:3px 8px}"
                                        "QListWidget::item:selected{background:#e2e2e2;color:black}"));
    Body()->addWidget(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TThemePop::Apply);
    connect(AddButton(QStringLiteral("Apply")), &QPushButton::clicked, this, &TThemePop::Apply);
    connect(AddButton(QStringLiteral("Close")), &QPushButton::clicked, this, &QDialog::accept);
}

QString TThemePop::SettingOfLine(int line)
{
    return QLatin1String(line % 2 ? "HD_" : "SM_") + QLatin1String(Themes()[line / 2].Code);
}

void TThemePop::showEvent(QShowEvent* event)
{
    // Clearing also drops the selection, so a newly shown list has no line chosen.
    list_->clear();
    for (const TTheme& t : Themes()) {
        list_->addItem(QStringLiteral("Small ") + t.Name);
        list_->addItem(QStringLiteral("Big ") + t.Name);
    }
    TPopDialog::showEvent(event);
}

void TThemePop::Apply()
{
    // What counts is the line chosen: the list makes a line current, but
    // not chosen, when it gets the focus.
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    const int line = chosen.isEmpty() ? 5 : list_->row(chosen.first());
    // Selects the fallback line too, so the list shows what was applied.
    list_->setCurrentRow(line);
    emit ThemeChosen(SettingOfLine(line));
}

} // namespace pelk::app
