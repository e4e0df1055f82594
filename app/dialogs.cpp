/*
 * Builds the table of functions through which the window asks the user something, each one a modal
 * Qt dialog over the same owner. Most dialogs exist only for the one call; the selector size
 * dialog is kept between calls. A cancelled choice comes back as an empty string or no size.
 */
#include "app/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "app/resize_selector_pop.h"
#include "app/save_filter.h"

namespace pelk::app {

namespace {

QString SaveFileName(QWidget* owner, const QStringList& filters, const QString& folder)
{
    QFileDialog dialog(owner, QStringLiteral("Save Image As"), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // A name typed without extension takes the chosen format's.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The suffix follows the filter while the dialog is open; until the user picks another filter,
    // "bmp" from above holds.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

TDialogs DesktopDialogs(QWidget* owner)
{
    const QString title = QStringLiteral("Pelk Viewer");
    // Made on first use and kept, so that its fields keep their values.
    auto selectorPop = std::make_shared<QPointer<TResizeSelectorPop>>();
    // The functions are matched to the fields of TDialogs by position alone. Inform, Warn and
    // ShowError share one type, so swapping them would still compile.
    return {
        [owner, title](const QString& q) {
            return QMessageBox::question(owner, title, q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        },
        [owner, title](const QString& m) { QMessageBox::information(owner, title, m); },
        [owner, title](const QString& m) { QMessageBox::warning(owner, title, m); },
        [owner, title](const QString& m) { QMessageBox::critical(owner, title, m); },
        [owner](const QString& filter, const QString& folder) {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Open Image"), folder, filter);
        },
        [owner](const QStringList& filters, const QString& folder) { return SaveFileName(owner, filters, folder); },
        [owner] {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Add Program"), QStringLiteral("/usr/bin"),
                                                QStringLiteral("Applications (*)"));
        },
        [owner](const QString& folder) {
            return QFileDialog::getExistingDirectory(owner, QStringLiteral("Select directory"), folder);
        },
        [owner](const QStringList& filters, QString selected) {
            // Qt writes the filter the user ends with back through this pointer, so `selected` is
            // taken by value and the caller's string stays as it was.
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Open Palette"), QString(), filters.join(";;"),
                                                &selected);
        },
        [owner, selectorPop]() -> std::optional<QSize> {
            // The owner deletes the dialog as its child, and the QPointer then turns null. Copies
            // of this function share the one pointer, and so the one dialog.
            if (!*selectorPop)
                *selectorPop = new TResizeSelectorPop(owner);
            if ((*selectorPop)->exec() != QDialog::Accepted)
                return std::nullopt;
            return (*selectorPop)->Size();
        },
    };
}

} // namespace pelk::app
