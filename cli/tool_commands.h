// The commands of `pelk` that run the tools of the viewer's menu for batch
// use (executables for old machines, GIF, AVI and frame conversions, the
// web page image download), one
// row each: the usage line, the help and the dispatch all read the rows.
#pragma once

#include <span>
#include <string>

namespace pelk::cli {

struct TToolCommand {
    const char* Name;      // "gif2avi"
    const char* Arguments; // "INPUT.gif OUTPUT.avi"
    const char* Help;
    // Runs on the arguments after the name: 0 done, 1 failed, 2 usage.
    int (*Run)(int argc, char** argv);
};

std::span<const TToolCommand> ToolCommands();
const TToolCommand* FindToolCommand(const std::string& name);

} // namespace pelk::cli
