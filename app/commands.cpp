/*
 * Maps key presses to commands and commands to the functions bound to them. One key table serves
 * both directions: RunKey searches it pass by pass for a row that fits the key, the modifiers and
 * the given state, and KeyText finds the key to display for a command. Bindings lie in an array
 * indexed by the command. Whether a command is enabled or checked is asked of its bound functions
 * at each call, so nothing here has to be kept up to date.
 */
#include "app/commands.h"

#include <QKeySequence>

namespace pelk::app {

namespace {

using C = TCommand;
using N = TNeed;
using W = TWhen;
using P = TKeyPass;

// Row order matters: within a pass the first matching row wins, and KeyText reports the first row
// of a command. NextImage is therefore displayed as Space, not Right or PgDn. A row with null
// texts is covered by the texts of the row before it.
const TKeyRow kKeys[] = {
    {P::Ctrl, Qt::Key_O, N::Ctrl, W::Always, C::OpenImage, "Ctrl + O", "Open file", 0},
    {P::Ctrl, Qt::Key_S, N::Ctrl, W::Always, C::SaveImageAs, "Ctrl + S", "Save file as", 0},
    {P::Ctrl, Qt::Key_B, N::Ctrl, W::Always, C::BrowseImages, "Ctrl + B", "Browse files", 0},
    {P::Ctrl, Qt::Key_P, N::Ctrl, W::Always, C::Print, "Ctrl + P", "Print file", 0},
    {P::Ctrl, Qt::Key_C, N::Ctrl, W::Always, C::CopyToClipboard, "Ctrl + C", "Copy to Clipboard", 0},
    {P::Ctrl, Qt::Key_V, N::Ctrl, W::Always, C::PasteFromClipboard, "Ctrl + V", "Paste from Clipboard", 0},
    {P::Plain, Qt::Key_Plus, N::Any, W::Always, C::ZoomIn, "+", "Zoom in", 0},
    {P::Plain, Qt::Key_Equal, N::Any, W::Always, C::ZoomIn, nullptr, nullptr, 0}, // the + key without Shift
    {P::Plain, Qt::Key_Minus, N::Any, W::Always, C::ZoomOut, "-", "Zoom out", 0},
    {P::Plain, Qt::Key_Underscore, N::Any, W::Always, C::ZoomOut, nullptr, nullptr, 0}, // the - key with Shift
    {P::Plain, Qt::Key_Delete, N::Any, W::Always, C::DeleteImage, "Del", "Delete opened file", 0},
    {P::Plain, Qt::Key_F9, N::Any, W::Always, C::DeleteWithoutConfirmation, "F9", "Delete without confirmation", 0},
    {P::Ctrl, Qt::Key_T, N::Ctrl, W::Always, C::StayOnTop, "Ctrl + T", "Always on Top / Never on Top", 0},
    {P::Ctrl, Qt::Key_A, N::Ctrl, W::Always, C::Antialising, "Ctrl + A", "Antialising on Zoom", 0},
    {P::Ctrl, Qt::Key_Z, N::Ctrl, W::Always, C::Undo, "Ctrl + Z", "Undo", 0},
    {P::Plain, Qt::Key_F4, N::Any, W::Always, C::FreezeColour, "F4", "Freeze color information", 0},

    {P::Stepping, Qt::Key_Backspace, N::Any, W::Listed, C::PrevImage, "BkSpace", "Previous file", 1},
    {P::Stepping, Qt::Key_Space, N::Any, W::Listed, C::NextImage, "Space", "Next file", 1},
    {P::Stepping, Qt::Key_Home, N::Any, W::Listed, C::FirstImage, "Home", "First file", 1},
    {P::Stepping, Qt::Key_End, N::Any, W::Listed, C::LastImage, "End", "Last file", 1},
    {P::Plain, Qt::Key_F11, N::Any, W::Always, C::Fullscreen, "F11", "Enter/leave fullscreen", 1},
    {P::Plain, Qt::Key_Escape, N::Any, W::Always, C::Escape, "Escape", "Leave fullscreen / Hide Selector", 1},
    {P::Plain, Qt::Key_E, N::Any, W::Always, C::Effects, "E", "Show Effects", 1},
    {P::Plain, Qt::Key_F, N::Any, W::Always, C::FitToScreen, "F", "Fit to Sceen", 1},
    {P::Shift, Qt::Key_X, N::Shift, W::Always, C::CropSelection, "Shift + X", "Crop Selection", 1},
    {P::Grid, Qt::Key_Return, N::Any, W::Listed, C::EnterFolder, "Enter", "Open the grid's folder", 1},
    {P::Grid, Qt::Key_Enter, N::Any, W::Listed, C::EnterFolder, nullptr, nullptr, 1},
    {P::Arrows, Qt::Key_Right, N::Any, W::Fits, C::NextImage, "Right", "Next file / scroll when zoomed", 1},
    {P::Arrows, Qt::Key_Right, N::Any, W::Zoomed, C::ScrollRight, nullptr, nullptr, 1},
    {P::Arrows, Qt::Key_Left, N::Any, W::Fits, C::PrevImage, "Left", "Previous file / scroll when zoomed", 1},
    {P::Arrows, Qt::Key_Left, N::Any, W::Zoomed, C::ScrollLeft, nullptr, nullptr, 1},
    {P::Arrows, Qt::Key_PageDown, N::Any, W::Fits, C::NextImage, "PgDn", "Next file / page down when zoomed", 1},
    {P::Arrows, Qt::Key_PageDown, N::Any, W::Zoomed, C::ScrollPageDown, nullptr, nullptr, 1},
    {P::Arrows, Qt::Key_PageUp, N::Any, W::Fits, C::PrevImage, "PgUp", "Previous file / page up when zoomed", 1},
    {P::Arrows, Qt::Key_PageUp, N::Any, W::Zoomed, C::ScrollPageUp, nullptr, nullptr, 1},
};

bool Matches(const TKeyRow& row, int key, Qt::KeyboardModifiers modifiers, TKeyState state)
{
    if (row.Key != key)
        return false;
    // A row asks only that its own modifier be held and ignores the others, so Ctrl + Shift + S
    // also matches the Ctrl + S row, and N::Any matches with whatever modifiers are down.
    if ((row.Need == N::Shift && !(modifiers & Qt::ShiftModifier)) ||
        (row.Need == N::Ctrl && !(modifiers & Qt::ControlModifier)))
        return false;
    switch (row.When) {
    case W::Always:
        return true;
    case W::Listed:
        return state.Listed;
    case W::Fits:
        // This and the zoomed case exclude each other through Fits, so an arrow key either changes
        // the file or scrolls. With a picture that fits but no list, neither row matches.
        return state.Listed && state.Fits;
    case W::Zoomed:
        return !state.Fits;
    }
    return false;
}

} // namespace

std::span<const TKeyRow> KeyTable() { return kKeys; }

// Replaces the command's whole binding, so a second call without an Enabled or Checked function
// drops the earlier one.
void TCommands::Bind(TCommand command, TBinding binding) { bindings_[size_t(command)] = std::move(binding); }

bool TCommands::Bound(TCommand command) const { return bool(bindings_[size_t(command)].Run); }

bool TCommands::Enabled(TCommand command) const
{
    const TBinding& b = bindings_[size_t(command)];
    // A command without a Run function is disabled; one with Run but no Enabled function is
    // enabled at all times.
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
    // The test also covers unbound commands, whose empty Run must not be called.
    if (Enabled(command))
        bindings_[size_t(command)].Run();
}

// Returns whether a row matched, not whether a command ran: a key whose command is disabled or
// unbound still gives true.
bool TCommands::RunKey(int key, Qt::KeyboardModifiers modifiers, TKeyState state) const
{
    bool matched = false;
    // Passes run in the order of the enum's values, whatever the order of the rows, and all use
    // the state handed in, even if a command run in an earlier pass has changed the view.
    for (int pass = 0; pass < int(P::Count); ++pass)
        for (const TKeyRow& row : kKeys)
            if (row.Pass == P(pass) && Matches(row, key, modifiers, state)) {
                Run(row.Command);
                matched = true;
                // Ends the current pass only; later passes are still searched, so a key given rows
                // in two passes would run a command in each.
                break;
            }
    return matched;
}

QString KeyText(TCommand command)
{
    for (const TKeyRow& row : kKeys)
        if (row.Command == command) {
            // Key and modifier are joined into one code, so Qt::Key_X with Shift is written in the
            // platform's own style.
            const int modifier = row.Need == N::Ctrl ? int(Qt::CTRL) : row.Need == N::Shift ? int(Qt::SHIFT) : 0;
            return QKeySequence(row.Key | modifier).toString(QKeySequence::NativeText);
        }
    // A command without a row in the table has no key to display and gives an empty text.
    return {};
}

} // namespace pelk::app
