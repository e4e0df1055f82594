#include "app/commands.h"

#include <QKeySequence>

namespace pelk::app {

namespace {

enum class TNeed : uint8_t {
    Any,   // whatever modifiers are held
    Shift, // Shift held
    Ctrl,  // Ctrl held
};

struct TKeyRow {
    int Key;
    TNeed Need;
    bool NeedsList; // acts only once a folder has been listed
    TCommand Command;
};

using C = TCommand;

// In the order the handler tries them; a command's first row is the one
// menus show.
const TKeyRow kKeys[] = {
    {Qt::Key_Escape, TNeed::Any, false, C::Escape},
    {Qt::Key_F11, TNeed::Any, false, C::Fullscreen},
    {Qt::Key_E, TNeed::Any, false, C::Effects},
    {Qt::Key_Plus, TNeed::Any, false, C::ZoomIn},
    {Qt::Key_Equal, TNeed::Any, false, C::ZoomIn}, // the + key of the main keyboard without Shift
    {Qt::Key_Minus, TNeed::Any, false, C::ZoomOut},
    {Qt::Key_Underscore, TNeed::Any, false, C::ZoomOut},
    {Qt::Key_F, TNeed::Any, false, C::FitToScreen},
    {Qt::Key_F4, TNeed::Any, false, C::FreezeColour},
    {Qt::Key_Delete, TNeed::Any, false, C::DeleteImage},
    {Qt::Key_F9, TNeed::Any, false, C::DeleteWithoutConfirmation},
    {Qt::Key_X, TNeed::Shift, false, C::CropSelection},
    {Qt::Key_O, TNeed::Ctrl, false, C::OpenImage},
    {Qt::Key_S, TNeed::Ctrl, false, C::SaveImageAs},
    {Qt::Key_B, TNeed::Ctrl, false, C::BrowseImages},
    {Qt::Key_P, TNeed::Ctrl, false, C::Print},
    {Qt::Key_A, TNeed::Ctrl, false, C::Antialising},
    {Qt::Key_C, TNeed::Ctrl, false, C::CopyToClipboard},
    {Qt::Key_V, TNeed::Ctrl, false, C::PasteFromClipboard},
    {Qt::Key_T, TNeed::Ctrl, false, C::StayOnTop},
    {Qt::Key_Z, TNeed::Ctrl, false, C::Undo},
    {Qt::Key_Home, TNeed::Any, true, C::FirstImage},
    {Qt::Key_End, TNeed::Any, true, C::LastImage},
    {Qt::Key_Space, TNeed::Any, true, C::NextImage},
    {Qt::Key_Backspace, TNeed::Any, true, C::PrevImage},
    {Qt::Key_Return, TNeed::Any, true, C::EnterFolder},
    {Qt::Key_Enter, TNeed::Any, true, C::EnterFolder},
};

bool Matches(const TKeyRow& row, int key, Qt::KeyboardModifiers modifiers)
{
    if (row.Key != key)
        return false;
    switch (row.Need) {
    case TNeed::Any:
        return true;
    case TNeed::Shift:
        return modifiers & Qt::ShiftModifier;
    case TNeed::Ctrl:
        return modifiers & Qt::ControlModifier;
    }
    return false;
}

} // namespace

void TCommands::Bind(TCommand command, TBinding binding) { bindings_[size_t(command)] = std::move(binding); }

bool TCommands::Bound(TCommand command) const { return bool(bindings_[size_t(command)].Run); }

bool TCommands::Enabled(TCommand command) const
{
    const TBinding& b = bindings_[size_t(command)];
    return b.Run && (!b.Enabled || b.Enabled());
}

bool TCommands::Checkable(TCommand command) const { return bool(bindings_[size_t(command)].Checked); }

bool TCommands::Checked(TCommand command) const
{
    const TBinding& b = bindings_[size_t(command)];
    return b.Checked && b.Checked();
}

void TCommands::Run(TCommand command) const
{
    if (Enabled(command))
        bindings_[size_t(command)].Run();
}

bool TCommands::RunKey(int key, Qt::KeyboardModifiers modifiers, bool listed) const
{
    for (const TKeyRow& row : kKeys)
        if (Matches(row, key, modifiers)) {
            if (!row.NeedsList || listed)
                Run(row.Command);
            return true;
        }
    return false;
}

QString KeyText(TCommand command)
{
    for (const TKeyRow& row : kKeys)
        if (row.Command == command) {
            const int modifier = row.Need == TNeed::Ctrl ? int(Qt::CTRL) : row.Need == TNeed::Shift ? int(Qt::SHIFT) : 0;
            return QKeySequence(row.Key | modifier).toString(QKeySequence::NativeText);
        }
    return {};
}

} // namespace pelk::app
