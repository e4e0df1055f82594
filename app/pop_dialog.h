// The look all of the window's own dialogs share: no system frame, a white
// title panel that moves the dialog, a thin frame, and flat light grey
// buttons with a hand cursor. Shown modally, centred on the main window.
#pragma once

#include <QDialog>
#include <QPushButton>

class QBoxLayout;
class QLabel;

namespace pelk::app {

class TPopDialog : public QDialog {
    Q_OBJECT
public:
    TPopDialog(QWidget* parent, const QString& title, QSize size);

    // The dialog's content goes here, above the button row.
    QBoxLayout* Body() const { return body_; }
    QPushButton* AddButton(const QString& caption);
    // The title panel's text; the window's caption stays.
    void SetTitle(const QString& title);
    // Centred on the parent window, or on the screen without one.
    void Centre();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* caption_;
    QBoxLayout* body_;
    QBoxLayout* buttons_;
};

} // namespace pelk::app
