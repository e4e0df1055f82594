// The questions and choices the window puts to the user, one function each,
// so that tests can answer them instead of a user.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace pelk::app {

struct TDialogs {
    std::function<bool(const QString& question)> AskYesNo;
    std::function<void(const QString& message)> Inform;
    std::function<void(const QString& message)> Warn;
    std::function<void(const QString& message)> ShowError;
    // The file to open, starting in `folder`; empty when cancelled.
    std::function<QString(const QString& filter, const QString& folder)> ChooseFileToOpen;
    // The name to save under, starting in `folder`, with the chosen filter's
    // extension when typed without one; empty when cancelled.
    std::function<QString(const QStringList& filters, const QString& folder)> ChooseFileToSave;
    std::function<QString()> ChooseProgram;
    // "Select directory", starting in `folder`; empty when cancelled.
    std::function<QString(const QString& folder)> ChooseFolder;
    // The palette file to read, the dialog starting with the `selected`
    // filter; empty when cancelled.
    std::function<QString(const QStringList& filters, const QString& selected)> ChoosePaletteFile;
    // "Resize Selector": the frame's new width and height, none when
    // cancelled.
    std::function<std::optional<QSize>()> AskSelectorSize;
};

// The desktop's message boxes and file dialogs over `owner`.
TDialogs DesktopDialogs(QWidget* owner);

} // namespace pelk::app
