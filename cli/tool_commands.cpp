/*
 * Holds the table of tool commands and looks rows up by name. A row either has a Run function, as
 * prg and xex do through BuildPrograms, or leaves it null and names the helper executable that
 * carries out the command.
 */
#include "cli/tool_commands.h"

#include "tools/retro_executables.h"

namespace pelk::cli {

namespace {

// Each input beside it as a program of the command's extension, by the
// builder its own extension names.
int BuildPrograms(int argc, char** argv, const char* extension)
{
    if (argc < 1)
        return 2;
    // A failure does not end the batch, and no later success resets the status: if the second of
    // three inputs fails, the third is still built and the result is 1.
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string input = argv[i];
        const TExecutableBuilder* builder = BuilderForInput(input);
        // The builder follows from the input alone, so its output must also match the command: prg
        // refuses a picture whose builder makes .xex. The std::string makes this compare
        // characters, not pointers.
        if (!builder || std::string(builder->OutputExtension) != extension) {
            status = ToolFailed(input, "not a picture this command makes a program of");
            continue;
        }
        const TToolResult r = BuildExecutable(*builder, input, ExecutableName(*builder, input));
        if (!r.Ok())
            status = ToolFailed(input, r.Message);
    }
    return status;
}

int Prg(int argc, char** argv) { return BuildPrograms(argc, argv, ".prg"); }
int Xex(int argc, char** argv) { return BuildPrograms(argc, argv, ".xex"); }

// The video commands need the FFmpeg libraries, which pelk does not load.
constexpr const char* kVideo = "pelk-video";

constexpr TToolCommand kCommands[] = {
    {"gif2avi", "INPUT.gif OUTPUT.avi [--codec none|mjpg]", "an animated GIF as an AVI, each frame for its delay",
     nullptr, kVideo},
    {"avi2gif", "INPUT.avi OUTPUT.gif", "every second frame of an AVI (at most 1000) as a GIF", nullptr, kVideo},
    {"gif2frames", "INPUT.gif OUTPUT.gif", "each frame of a GIF as OUTPUT1.gif, OUTPUT2.gif, ...", nullptr, kVideo},
    {"frames2gif", "FOLDER OUTPUT.gif", "the GIF files of FOLDER by name, 15 frames a second", nullptr, kVideo},
    {"prg", "INPUT.koa|INPUT.art...", "C64 programs showing Koala or Art Studio pictures", Prg},
    {"xex", "INPUT.gr8...", "Atari executables showing graphics 8 pictures", Xex},
};

} // namespace

std::span<const TToolCommand> ToolCommands() { return kCommands; }

// The match is exact, case included. The row returned belongs to the static table, so it stays
// valid and is not to be freed; an unknown name gives null.
const TToolCommand* FindToolCommand(const std::string& name)
{
    for (const TToolCommand& c : kCommands)
        if (name == c.Name)
            return &c;
    return nullptr;
}

} // namespace pelk::cli
