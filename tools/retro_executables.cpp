/*
 * Turns one picture file into one program file by a constant table whose rows pair an input
 * extension with a builder function. A caller gets a row from BuilderForInput or
 * ExecutableBuilders, asks ExecutableName for the output name, and passes both to BuildExecutable.
 * Rows are handed out by pointer or view and stay valid for the whole run.
 */
#include "tools/retro_executables.h"

#include <filesystem>

#include "core/atomic_file.h"
#include "core/file.h"
#include "formats/extension.h"
#include "formats/retro/executables.h"

namespace pelk {

namespace {

constexpr TExecutableBuilder kBuilders[] = {
    {".KOA to C64 Multicolor .PRG executable", "KOA - Koala Painter|*.koa", ".koa", ".prg",
     "Input file is not a valid .KOA image", KoalaProgram},
    {".ART to C64 Hires .PRG executable", "ART - Art Studio|*.art", ".art", ".prg",
     "Input file is not a valid .ART image", ArtStudioProgram},
    {".GR8 to Atari .XEX executable", "GR8 - Atari Screen 8|*.gr8", ".gr8", ".xex",
     "Input file is not a valid .GR8 image", Graphics8Executable},
};

// Larger than any picture a builder takes, so that a large file is read no
// further than to know it is refused.
constexpr int64_t kLargestInput = 16384;

} // namespace

std::span<const TExecutableBuilder> ExecutableBuilders() { return kBuilders; }

const TExecutableBuilder* BuilderForInput(const std::string& inputName)
{
    const std::string key = ExtensionKey(inputName);
    for (const TExecutableBuilder& b : kBuilders)
        if (key == b.InputExtension)
            return &b;
    return nullptr;
}

std::string ExecutableName(const TExecutableBuilder& builder, const std::string& inputName)
{
    return ReplaceExtension(inputName, builder.OutputExtension);
}

TToolResult BuildExecutable(const TExecutableBuilder& builder, const std::string& inputName,
                            const std::string& outputName)
{
    // On failure file_size returns the largest uintmax_t and sets error, so the !error test sends
    // such an input on to the open below, which reports its own failure. A file of 16385 bytes is
    // refused here, one of 16384 goes to the builder.
    std::error_code error;
    if (std::filesystem::file_size(inputName, error) > uintmax_t(kLargestInput) && !error)
        return TToolResult::Fail(builder.Refusal);
    std::vector<uint8_t> program;
    try {
        TQFile input(inputName, "r", kLargestInput);
        program = builder.Build({input.Data(), size_t(input.Size())});
    } catch (const EFOpenError& e) {
        return TToolResult::Fail(e.what());
    }
    // Returning before the write leaves an existing output file as it was.
    if (program.empty())
        return TToolResult::Fail(builder.Refusal);
    std::string why;
    if (!WriteFileAtomically(outputName, program, why))
        return TToolResult::Fail("Cannot write \"" + BaseName(outputName) + "\": " + why);
    return {};
}

} // namespace pelk
