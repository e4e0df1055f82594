// pelk thumbs FOLDER: the folder's thumbnail cache, made as the browser makes it.
#pragma once

namespace pelk::cli {

int Thumbs(const char* folder);

} // namespace pelk::cli
