// The file extensions the program offers to register with the desktop, in
// the registration dialog's order (six are listed twice). The open dialog's
// "All supported images" filter is built from the same list.
#pragma once

#include <QString>
#include <span>

namespace pelk::app {

std::span<const char* const> AssociationList();

// "All files (*);;All supported images (*.16 *.233 ... *.BMP)", each
// pattern also in lower case for dialogs that match case.
QString OpenDialogFilter();

} // namespace pelk::app
