// pelk: the command-line face of the image library.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/thumbs.h"
#include "formats/extension.h"
#include "formats/external_tools.h"
#include "formats/open_chain.h"
#include "formats/read_dispatcher.h"
#include "formats/save_as.h"
#include "operations/random.h"

namespace {

const char kUsage[] = "usage: pelk convert INPUT OUTPUT [--seed N]\n"
                      "       pelk info INPUT\n"
                      "       pelk formats\n"
                      "       pelk thumbs FOLDER\n"
                      "       pelk --help | --version\n";

const char kHelp[] = "Pelk Viewer's command-line tool.\n"
                     "\n"
                     "  convert INPUT OUTPUT  read INPUT and write OUTPUT in the format of its extension\n"
                     "    --seed N            start random effects from N, so that a run can be repeated\n"
                     "  info INPUT            print the picture's size and format word, e.g. 640x480 PPM\n"
                     "  formats               list the extensions read and the keys written\n"
                     "  thumbs FOLDER         make or update the folder's thumbnail cache Thumbs.tdb\n"
                     "\n"
                     "Exit status: 0 on success, 1 when a file cannot be read or written, 2 on usage errors.\n\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

bool Open(const char* input, pelk::TOpenResult& result)
{
    // The outside converters from the tools folder beside pelk or the search path.
    result = pelk::OpenImageFile(input, pelk::MakeToolStep());
    if (!result.Ok)
        std::fprintf(stderr, "%s\n", result.Message.c_str());
    return result.Ok;
}

int CannotWrite(const char* output, const std::string& why)
{
    std::fprintf(stderr, "Cannot write \"%s\": %s\n", pelk::BaseName(output).c_str(), why.c_str());
    return 1;
}

int Convert(const char* input, const char* output)
{
    // Refused before decoding, so that nothing is created for an unknown key.
    if (!pelk::CanSave(output))
        return CannotWrite(output, "unsupported output format");
    pelk::TOpenResult picture;
    if (!Open(input, picture))
        return 1;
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("pelk %s\n", PELK_VERSION);
        return 0;
    }
    if (command == "convert" && argc == 4)
        return Convert(argv[2], argv[3]);
    if (command == "convert" && argc == 6 && std::string(argv[4]) == "--seed") {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(argv[5], &end, 10);
        if (end == argv[5] || *end || argv[5][0] == '-')
            return Usage();
        pelk::SeedRandom(seed);
        return Convert(argv[2], argv[3]);
    }
    if (command == "info" && argc == 3)
        return Info(argv[2]);
    if (command == "formats" && argc == 2)
        return Formats();
    if (command == "thumbs" && argc == 3)
        return pelk::cli::Thumbs(argv[2]);
    return Usage();
}
