// "Change Theme": the 36 combinations of icon set and colour scheme.
// Applying keeps the dialog open so that the user can try several.
#pragma once

#include "app/pop_dialog.h"

class QListWidget;

namespace pelk::app {

class TThemePop : public TPopDialog {
    Q_OBJECT
public:
    explicit TThemePop(QWidget* parent);

    // The theme setting of a line: "SM_WH" for line 0, "HD_VI" for line 5.
    static QString SettingOfLine(int line);
    QListWidget* List() const { return list_; }
    // Applies the selected line, line 5 when none is.
    void Apply();

signals:
    void ThemeChosen(const QString& setting);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* list_;
};

} // namespace pelk::app
