// pelk fetch-images URL FOLDER: runs the downloader program beside pelk, so
// that pelk itself links no network or toolkit library.
#pragma once

namespace pelk::cli {

// Replaces the process with pelk-fetch-images from pelk's own folder; returns
// only when that fails, with the exit status.
int FetchImages(char** argv);

} // namespace pelk::cli
