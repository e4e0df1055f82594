// "Keyboard shortcuts": the lines of the key table in its two columns, and
// the mouse gestures beside them.
#pragma once

#include <QStringList>

#include "app/pop_dialog.h"

class QGridLayout;

namespace pelk::app {

class TShortcutsPop : public TPopDialog {
    Q_OBJECT
public:
    explicit TShortcutsPop(QWidget* parent);

    // The lines of a column as shown, each the key and its text apart by a
    // tab.
    QStringList Lines(int column) const;

private:
    QGridLayout* grid_;
};

} // namespace pelk::app
