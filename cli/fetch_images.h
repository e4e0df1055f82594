// pelk fetch-images URL FOLDER: runs the downloader program beside pelk, so
// that pelk itself links no network or toolkit library.
#pragma once

namespace pelk::cli {

// argv holds URL and FOLDER. Replaces the process with pelk-fetch-images
// from pelk's own folder; returns only when that fails (1) or on a usage
// error (2).
int FetchImages(int argc, char** argv);

} // namespace pelk::cli
