#include "cli/tool_commands.h"

#include <cstdio>

#include "formats/extension.h"
#include "tools/retro_executables.h"

namespace pelk::cli {

namespace {

int Failed(const std::string& file, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", BaseName(file).c_str(), message.c_str());
    return 1;
}

// Each input beside it as a program of the command's extension, by the
// builder its own extension names.
int BuildPrograms(int argc, char** argv, const char* extension)
{
    if (argc < 1)
        return 2;
    int status = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string input = argv[i];
        const TExecutableBuilder* builder = BuilderForInput(input);
        if (!builder || std::string(builder->OutputExtension) != extension) {
            status = Failed(input, "not a picture this command makes a program of");
            continue;
        }
        const TToolResult r = BuildExecutable(*builder, input, ExecutableName(*builder, input));
        if (!r.Ok())
            status = Failed(input, r.Message);
    }
    return status;
}

int Prg(int argc, char** argv) { return BuildPrograms(argc, argv, ".prg"); }
int Xex(int argc, char** argv) { return BuildPrograms(argc, argv, ".xex"); }

constexpr TToolCommand kCommands[] = {
    {"prg", "INPUT.koa|INPUT.art...", "C64 programs showing Koala or Art Studio pictures, written as INPUT.prg", Prg},
    {"xex", "INPUT.gr8...", "Atari executables showing graphics 8 pictures, written as INPUT.xex", Xex},
};

} // namespace

std::span<const TToolCommand> ToolCommands() { return kCommands; }

const TToolCommand* FindToolCommand(const std::string& name)
{
    for (const TToolCommand& c : kCommands)
        if (name == c.Name)
            return &c;
    return nullptr;
}

} // namespace pelk::cli
