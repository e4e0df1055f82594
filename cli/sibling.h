// Executables installed beside pelk (pelk-video): commands whose libraries
// would cost every other run of pelk their loading live in one of those,
// and pelk runs it for them. Only the file of that name in the folder of
// the running executable is run, never one found through the search path.
#pragma once

#include <string>

namespace pelk::cli {

// The path of name in the running executable's folder; empty when that
// folder cannot be known.
std::string SiblingPath(const std::string& name);

// Runs the sibling executable name with the argument vector argv[0] ..
// argv[argc - 1] after its own path, no shell, on this process's streams,
// and waits for it. While it runs, an interrupt from the terminal is the
// sibling's to handle, as with system(); a sibling ended by a signal ends
// this process by the same signal. Its exit status, or 1 with a message
// when it cannot be started.
int RunSibling(const std::string& name, int argc, char** argv);

} // namespace pelk::cli
