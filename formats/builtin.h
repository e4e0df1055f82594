// Readers of the table that hand over to a library: GIF (first frame) and
// the thumbnail cache file shown as its first thumbnail.
#pragma once

#include "formats/format_table.h"

namespace pelk {

const TFormatFamily& BuiltinFamily();

} // namespace pelk
