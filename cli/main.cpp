// pelk: the command-line face of the image library.
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert_options.h"
#include "cli/frames.h"
#include "cli/sibling.h"
#include "cli/tool_commands.h"
#include "cli/thumbs.h"
#include "formats/extension.h"
#include "formats/external_tools.h"
#include "formats/open_chain.h"
#include "formats/read_dispatcher.h"
#include "formats/save_as.h"
#include "operations/effect_list.h"

namespace {

// The usage text is in two parts because PrintUsage prints one line for each tool command between
// this and kUsageEnd.
const char kUsage[] = "usage: pelk convert INPUT OUTPUT [OPTION ARGUMENT]...\n"
                      "       pelk info INPUT\n"
                      "       pelk frames INPUT\n"
                      "       pelk formats\n"
                      "       pelk effects\n"
                      "       pelk thumbs FOLDER\n";
const char kUsageEnd[] = "       pelk --help | --version\n";

const char kHelp[] = "Pelk Viewer's command-line tool.\n"
                     "\n"
                     "  convert INPUT OUTPUT  read INPUT and write OUTPUT in the format of its extension\n"
                     "  info INPUT            print the picture's size and format word, e.g. 640x480 PPM\n"
                     "  frames INPUT          decode every frame of an animation and print its delays\n"
                     "  formats               list the extensions read and the keys written\n"
                     "  effects               list the effects with their codes, menu entries and values\n"
                     "  thumbs FOLDER         make or update the folder's thumbnail cache Thumbs.tdb\n";

const char kHelpEnd[] = "\n"
                        "Options of convert run on the picture in the order given, before it is written.\n"
                        "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on usage errors.\n\n";

// The caller picks the stream: stdout when help was asked for, stderr after a mistake.
void PrintUsage(std::FILE* out)
{
    std::fputs(kUsage, out);
    for (const pelk::cli::TToolCommand& c : pelk::cli::ToolCommands())
        std::fprintf(out, "       pelk %s %s\n", c.Name, c.Arguments);
    std::fputs(kUsageEnd, out);
}

void PrintHelp()
{
    std::fputs(kHelp, stdout);
    for (const pelk::cli::TToolCommand& c : pelk::cli::ToolCommands())
        std::printf("  %-20s  %s\n", c.Name, c.Help);
    std::printf("\nOptions of convert:\n");
    for (const pelk::cli::TConvertOption& o : pelk::cli::ConvertOptions())
        std::printf("  %s %s\n      %s\n", o.Name, o.Argument, o.Help);
    std::fputs(kHelpEnd, stdout);
    PrintUsage(stdout);
}

// Gives back the exit status for usage errors, so that a caller can print and leave in one return.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

// Prints the reason itself when opening fails, so callers only have to return 1.
bool Open(const char* input, pelk::TOpenResult& result)
{
    // The outside converters from the tools folder beside pelk or the search path.
    result = pelk::OpenImageFile(input, pelk::MakeToolStep());
    if (!result.Ok)
        std::fprintf(stderr, "%s\n", result.Message.c_str());
    return result.Ok;
}

// Names the file without its folder and returns the exit status for a failed write.
int CannotWrite(const char* output, const std::string& why)
{
    std::fprintf(stderr, "Cannot write \"%s\": %s\n", pelk::BaseName(output).c_str(), why.c_str());
    return 1;
}

// Parses, checks the output's format, opens, runs the steps and saves, in that order. The save
// comes last, so a failure in any earlier stage leaves the output file untouched.
int Convert(int argc, char** argv)
{
    pelk::cli::TConvertJob job;
    std::string error;
    switch (pelk::cli::ParseConvert(argc, argv, job, error)) {
    case pelk::cli::TParse::Usage:
        return Usage();
    case pelk::cli::TParse::BadOption:
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    case pelk::cli::TParse::Ok:
        break;
    }
    // Points into job.Output, so the job's output name must not change while this is in use.
    const char* output = job.Output.c_str();
    // Refused before decoding, so that nothing is created for an unknown key.
    if (!pelk::CanSave(output))
        return CannotWrite(output, "unsupported output format");
    pelk::TOpenResult picture;
    if (!Open(job.Input.c_str(), picture))
        return 1;
    for (const pelk::cli::TConvertStep& step : job.Steps) {
        try {
            // Each step changes the picture in place and so works on the result of the one before.
            // Only EImageTooLarge is caught here, and the label tells the user which step caused
            // it.
            step.Run(picture.Image);
        } catch (const pelk::EImageTooLarge&) {
            return CannotWrite(output, step.Label + " makes the picture too large");
        }
    }
    // The picture is moved into the save, so nothing after this line may rely on picture.Image.
    const pelk::TWriteResult written = pelk::SaveImageAs(output, std::move(picture.Image));
    return written.Ok ? 0 : CannotWrite(output, written.Error);
}

int Info(const char* input)
{
    pelk::TOpenResult picture;
    if (!Open(input, picture))
        return 1;
    std::printf("%dx%d %s\n", picture.Image.Width, picture.Image.Height, picture.FormatWord.c_str());
    return 0;
}

// Breaks lines so that none passes 78 characters, unless a single word is longer than that. column
// counts what the line holds: 1 for the leading space, then each word and the space before it.
// With three-letter words, 19 fit, since 1 + 19 * 4 = 77, and the next would make 81.
void PrintWrapped(const char* title, const std::vector<std::string>& words)
{
    std::printf("%s\n ", title);
    size_t column = 1;
    for (const std::string& w : words) {
        if (column + w.size() + 1 > 78) {
            std::printf("\n ");
            column = 1;
        }
        std::printf(" %s", w.c_str());
        column += w.size() + 1;
    }
    std::printf("\n");
}

int Formats()
{
    std::vector<std::string> read = pelk::BuiltinFormatWords();
    // insert reports false in second for a word already seen, so the built-in words come first and
    // the table adds only new extensions, in its own order.
    std::set<std::string> seen(read.begin(), read.end());
    for (const pelk::TReadEntry& e : pelk::ReadTable())
        if (seen.insert(e.Extension).second)
            read.push_back(e.Extension);
    PrintWrapped("Read:", read);
    std::vector<std::string> written;
    for (const pelk::TSaveFormat& f : pelk::SaveFormats())
        written.push_back(f.Key);
    PrintWrapped("Write:", written);
    return 0;
}

int Effects()
{
    // The column widths must stay the same as in the row format below, or the headings no longer
    // line up.
    std::printf("%-24s %5s  %-22s %s\n", "NAME", "CODE", "VALUES", "MENU");
    for (const pelk::TEffect& e : pelk::Effects())
        std::printf("%-24s %5d  %-22s %s\n", e.Name.c_str(), e.Code, pelk::ValueRange(e).c_str(), e.MenuPath.c_str());
    return 0;
}

} // namespace

// What the chosen command returns becomes the exit status of the process.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintHelp();
        return 0;
    }
    if (command == "--version") {
        std::printf("pelk %s\n", PELK_VERSION);
        return 0;
    }
    // Convert counts its arguments itself. The commands below demand an exact count here, and with
    // a wrong one control falls through to the tool lookup and, if no tool has that name, to the
    // usage text.
    if (command == "convert")
        return Convert(argc - 2, argv + 2);
    if (command == "info" && argc == 3)
        return Info(argv[2]);
    if (command == "frames" && argc == 3)
        return Frames(argv[2]);
    if (command == "formats" && argc == 2)
        return Formats();
    if (command == "effects" && argc == 2)
        return Effects();
    if (command == "thumbs" && argc == 3)
        return pelk::cli::Thumbs(argv[2]);
    if (const pelk::cli::TToolCommand* tool = pelk::cli::FindToolCommand(command)) {
        // A row with a Helper is run through RunSibling and gets the command name as its first
        // argument; a row without one calls Run with only the arguments behind the name.
        const int status =
            tool->Helper ? pelk::cli::RunSibling(tool->Helper, argc - 1, argv + 1) : tool->Run(argc - 2, argv + 2);
        // A status of 2 from either way is taken as a usage error, so the usage text is printed
        // here and the tool need not print it; other values pass through unchanged.
        return status == 2 ? Usage() : status;
    }
    return Usage();
}
