// The open dialog's filter, built from the association list.
#pragma once

#include <QString>

#include "formats/association_list.h"

namespace pelk::app {

using pelk::AssociationList;

// "All files (*);;All supported images (*.16 *.233 ... *.BMP)", each
// pattern also in lower case for dialogs that match case.
QString OpenDialogFilter();

} // namespace pelk::app
