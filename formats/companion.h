// Files that belong beside a picture: a palette or a second field kept
// under the picture's own name with another extension. Only that one name
// in the picture's own folder is looked at, never a path read from a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/file.h"

namespace pelk {

// The picture's path with its extension replaced by extension (".pl5"):
// the file in the spelling given, then in the other case, when it is a
// regular file that can be read. Null when there is none.
std::unique_ptr<TQFile> OpenCompanion(const std::string& picture, std::string_view extension);

} // namespace pelk
