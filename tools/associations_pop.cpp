/*
 * Shows a tick list of file extensions and applies the ticked set as the user's registration. The
 * constructor builds the list, showEvent sets the ticks on the first showing, and RegisterClick
 * hands a copy of them to a worker thread. The watcher's finished signal brings the outcome back:
 * an empty string closes the dialog, while an error goes to the callback and leaves the dialog
 * open with its ticks.
 */
#include "tools/associations_pop.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QtConcurrent>

#include "formats/association_list.h"

namespace pelk::tools {

namespace {

constexpr int kColumns = 5;

// Left unticked on the first showing: the desktop's own viewer usually has them.
const char* const kUntickedAtFirst[] = {"BMP", "JPG", "JPEG", "GIF", "PNG", "SCR", "HTM"};

} // namespace

TAssociationsPop::TAssociationsPop(QWidget* parent, TAssociationPlaces places, QString program,
                                   std::function<void(const QString&)> reportError)
    : TPopDialog(parent, QStringLiteral("Register file extensions"), {560, 480}), places_(std::move(places)),
      program_(std::move(program)), reportError_(std::move(reportError))
{
    list_ = new QListWidget;
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setTextElideMode(Qt::ElideNone);
    // The cell width comes from the dialog's 560 less 56 for margins and scroll bar: 504 / 5 gives
    // 100 pixels in whole numbers.
    list_->setGridSize(QSize((560 - 32 - 24) / kColumns, 22));
    for (const char* e : AssociationList()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(e), list_);
        // Without the selectable flag a click can tick an entry but not highlight it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Body()->addWidget(list_, 1);
    count_ = new QLabel(QStringLiteral("Supported: %1+ formats").arg(AssociationList().size()));
    Body()->addWidget(count_);
    register_ = AddButton(QStringLiteral("REGISTER"));
    cancel_ = AddButton(QStringLiteral("CANCEL"));
    connect(register_, &QPushButton::clicked, this, &TAssociationsPop::RegisterClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons come back before the result is looked at, so a failed registration can be
    // retried or cancelled.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
        register_->setEnabled(true);
        cancel_->setEnabled(true);
        const QString error = watcher_.result();
        if (!error.isEmpty()) {
            reportError_(error);
            return;
        }
        accept();
    });
}

void TAssociationsPop::showEvent(QShowEvent* event)
{
    TPopDialog::showEvent(event);
    if (shownOnce_)
        return; // later showings keep the user's ticks
    shownOnce_ = true;
    const QStringList registered = RegisteredFormats(places_);
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        // With nothing registered, PNG starts unticked and an extension outside the array starts
        // ticked. With just PNG registered, PNG alone is ticked.
        const bool ticked = registered.isEmpty()
                                ? std::none_of(std::begin(kUntickedAtFirst), std::end(kUntickedAtFirst),
                                               [item](const char* e) { return item->text() == QLatin1String(e); })
                                : registered.contains(item->text());
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TAssociationsPop::Ticked() const
{
    QStringList ticked;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            ticked.append(list_->item(i)->text());
    ticked.removeDuplicates();
    return ticked;
}

void TAssociationsPop::RegisterClick()
{
    // RegisterClick is public, so a disabled button alone would not stop a second run.
    if (watcher_.isRunning())
        return;
    register_->setEnabled(false);
    cancel_->setEnabled(false);
    // Ticked() runs here, on the window's thread; the worker gets copies and touches no widget.
    watcher_.setFuture(QtConcurrent::run(
        [ticked = Ticked(), program = program_, places = places_] { return RegisterFormats(ticked, program, places); }));
}

} // namespace pelk::tools
