// The commands of `pelk` that run the tools of the viewer's menu for batch
// use (executables for old machines, GIF, AVI and frame conversions), one
// row each: the usage line, the help and the dispatch all read the rows.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "formats/extension.h"

namespace pelk::cli {

struct TToolCommand {
    const char* Name;      // "gif2avi"
    const char* Arguments; // "INPUT.gif OUTPUT.avi"
    const char* Help;
    // Runs on the arguments after the name: 0 done, 1 failed, 2 usage.
    int (*Run)(int argc, char** argv);
    // Or, where Run is null, the executable beside pelk that runs the
    // command, given its name and arguments (cli/sibling.h).
    const char* Helper = nullptr;
};

std::span<const TToolCommand> ToolCommands();
const TToolCommand* FindToolCommand(const std::string& name);

// A command's failure on stderr under the file's name; 1, its exit status.
inline int ToolFailed(const std::string& file, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", BaseName(file).c_str(), message.c_str());
    return 1;
}

} // namespace pelk::cli
