// pelk-video: the video commands of pelk (GIF and AVI conversions through
// giflib and the FFmpeg libraries). They live in an executable of their own
// so that no other run of pelk loads those libraries; pelk runs this one
// beside it as `pelk-video COMMAND ARGUMENT...` (cli/sibling.h). The exit
// status is the command's: 0 done, 1 failed, 2 usage, which pelk prints.
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "cli/tool_commands.h"
#include "formats/extension.h"
#include "tools/avi_video.h"
#include "tools/video_conversions.h"

namespace pelk::cli {

namespace {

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
int Finished(const std::string& input, const TToolResult& r) { return r.Ok() ? 0 : ToolFailed(input, r.Message); }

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

struct TVideoCommand {
    const char* Name; // as in pelk's rows of tool commands
    int (*Run)(int argc, char** argv);
};

constexpr TVideoCommand kVideoCommands[] = {
    {"gif2avi", GifToAviCommand},
    {"avi2gif", AviToGifCommand},
    {"gif2frames", GifToFramesCommand},
    {"frames2gif", FramesToGifCommand},
};

} // namespace

} // namespace pelk::cli

int main(int argc, char** argv)
{
    if (argc >= 2)
        for (const pelk::cli::TVideoCommand& c : pelk::cli::kVideoCommands)
            if (std::string(argv[1]) == c.Name)
                return c.Run(argc - 2, argv + 2);
    std::fputs("usage: pelk-video COMMAND ARGUMENT..., run by pelk for:", stderr);
    for (const pelk::cli::TVideoCommand& c : pelk::cli::kVideoCommands)
        std::fprintf(stderr, " %s", c.Name);
    std::fputs("\n", stderr);
    return 2;
}
