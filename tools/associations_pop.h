// "Register file extensions": the extensions the program can open, in five
// columns with ticks, and the buttons that register the ticked ones (and
// unregister the unticked) or close the dialog. The first showing ticks
// what is registered, or, when nothing is, every entry but the formats
// other programs usually own.
#pragma once

#include <QFutureWatcher>
#include <functional>

#include "app/pop_dialog.h"
#include "tools/associations.h"

class QLabel;
class QListWidget;

namespace pelk::tools {

class TAssociationsPop : public app::TPopDialog {
    Q_OBJECT
public:
    // reportError shows what failed; places and program are those the
    // registration writes and starts.
    TAssociationsPop(QWidget* parent, TAssociationPlaces places, QString program,
                     std::function<void(const QString&)> reportError);

    QListWidget* List() const { return list_; }
    QLabel* CountLabel() const { return count_; }
    // The ticked extensions, in the list's order.
    QStringList Ticked() const;
    // Registers the ticked ones on a worker; the dialog closes when done.
    void RegisterClick();
    bool Registering() const { return watcher_.isRunning(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TAssociationPlaces places_;
    QString program_;
    std::function<void(const QString&)> reportError_;
    QListWidget* list_;
    QLabel* count_;
    QPushButton* register_;
    QPushButton* cancel_;
    bool shownOnce_ = false;
    QFutureWatcher<QString> watcher_;
};

} // namespace pelk::tools
