#include "cli/tool_commands.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "cli/fetch_images.h"
#include "formats/extension.h"
#include "tools/avi_video.h"
#include "tools/retro_executables.h"
#include "tools/video_conversions.h"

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

// Frames done, on a terminal only, so that a batch's log stays plain.
TProgress ProgressOf(const std::string& output)
{
    if (!::isatty(STDERR_FILENO))
        return {};
    return [name = BaseName(output)](int done, int total) {
        std::fprintf(stderr, "\r%s: %d/%d%s", name.c_str(), done, total, done == total ? "\n" : "");
        return true;
    };
}

// A failure under the input's name; messages of the output name it.
int Finished(const std::string& input, const TToolResult& r) { return r.Ok() ? 0 : Failed(input, r.Message); }

int GifToAviCommand(int argc, char** argv)
{
    int codec = 0;
    if (argc == 4 && std::string(argv[2]) == "--codec") {
        const auto codecs = AviCodecs();
        while (codec < int(codecs.size()) && LowerCase(argv[3]) != codecs[size_t(codec)].Name)
            ++codec;
        if (codec == int(codecs.size())) {
            std::fprintf(stderr, "--codec takes none or mjpg\n");
            return 2;
        }
    } else if (argc != 2) {
        return 2;
    }
    const std::string output = AviName(argv[1]);
    return Finished(argv[0], GifToAvi(argv[0], output, codec, ProgressOf(output)));
}

int AviToGifCommand(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string output = GifName(argv[1]);
    return Finished(argv[0], AviToGif(argv[0], output, ProgressOf(output)));
}

int GifToFramesCommand(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string chosen = argv[1];
    const std::string pattern = chosen.find("[NUM]") == std::string::npos ? FramesPattern(chosen) : chosen;
    return Finished(argv[0], GifToFrames(argv[0], pattern, ProgressOf(pattern)));
}

int FramesToGifCommand(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // A folder, or any file in it as the dialog takes it.
    const std::string input = argv[0];
    const std::string folder = std::filesystem::is_directory(input) ? input : FramesFolder(FramesFolderLine(input));
    const std::string output = GifName(argv[1]);
    return Finished(input, FramesToGif(folder, output, ProgressOf(output)));
}

constexpr TToolCommand kCommands[] = {
    {"gif2avi", "INPUT.gif OUTPUT.avi [--codec none|mjpg]", "an animated GIF as an AVI, each frame for its delay",
     GifToAviCommand},
    {"avi2gif", "INPUT.avi OUTPUT.gif", "every second frame of an AVI (at most 1000) as a GIF", AviToGifCommand},
    {"gif2frames", "INPUT.gif OUTPUT.gif", "each frame of a GIF as OUTPUT1.gif, OUTPUT2.gif, ...", GifToFramesCommand},
    {"frames2gif", "FOLDER OUTPUT.gif", "the GIF files of FOLDER by name, 15 frames a second", FramesToGifCommand},
    {"prg", "INPUT.koa|INPUT.art...", "C64 programs showing Koala or Art Studio pictures", Prg},
    {"xex", "INPUT.gr8...", "Atari executables showing graphics 8 pictures", Xex},
    {"fetch-images", "URL FOLDER", "every image of a web page saved into FOLDER", FetchImages},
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
