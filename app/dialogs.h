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
    // A line of text under a title and a prompt; empty when cancelled.
    std::function<QString(const QString& title, const QString& prompt)> AskText;
    // One of the items; -1 when cancelled.
    std::function<int(const QString& title, const QString& label, const QStringList& items)> ChooseItem;
};

// The desktop's message boxes and file dialogs over `owner`.
TDialogs DesktopDialogs(QWidget* owner);

// The file dialogs' form of a filter the tools write "Label|*.ext":
// "Label (*.ext)".
inline QString DialogFilter(const char* filter)
{
    const QString f = QString::fromLatin1(filter);
    const qsizetype bar = f.indexOf('|');
    return bar < 0 ? f : f.left(bar) + QStringLiteral(" (") + f.mid(bar + 1) + ')';
}

} // namespace pelk::app
