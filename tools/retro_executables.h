// The commands that make a program for an old machine out of one of its
// picture files (menu "Convert file"): the picture's exact size is checked,
// the viewer put around its bytes (formats/retro/executables.h), and the
// program written next to the input under the input's name with the
// program's extension. One row per command.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/tool_result.h"

namespace pelk {

struct TExecutableBuilder {
    const char* Caption;         // ".KOA to C64 Multicolor .PRG executable"
    const char* InputFilter;     // the open dialog's "KOA - Koala Painter|*.koa"
    const char* InputExtension;  // ".koa"
    const char* OutputExtension; // ".prg"
    const char* Refusal;         // shown for an input of another size
    std::vector<uint8_t> (*Build)(std::span<const uint8_t> picture); // empty: refused
};

std::span<const TExecutableBuilder> ExecutableBuilders();
// The row whose input extension the file name has (any case), or null.
const TExecutableBuilder* BuilderForInput(const std::string& inputName);

// The output the command writes for an input: beside it, the extension replaced.
std::string ExecutableName(const TExecutableBuilder& builder, const std::string& inputName);

// Reads the input (read only), builds the program and writes it whole to
// output, replacing a file of that name. Fails with the row's refusal for an
// input of another size, writing nothing.
TToolResult BuildExecutable(const TExecutableBuilder& builder, const std::string& inputName,
                            const std::string& outputName);

} // namespace pelk
