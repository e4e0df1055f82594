// The file extensions the program offers to register with the desktop, in
// the registration dialog's order (six are listed twice). The open dialog's
// "All supported images" filter is built from the same list.
#pragma once

#include <span>

namespace pelk {

std::span<const char* const> AssociationList();

} // namespace pelk
