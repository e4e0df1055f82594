// The options of `pelk convert`, one row each: a row turns its argument into
// a step that runs on the picture between reading and writing, in the order
// the options are given. Help and parsing both read the rows.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace pelk::cli {

struct TConvertStep {
    std::string Label; // for messages: "scale2x-fast", "resize 640x480"
    std::function<void(TQBitmap&)> Run;
};

struct TConvertJob {
    std::string Input, Output;
    std::vector<TConvertStep> Steps;
};

struct TConvertOption {
    const char* Name;     // "--effect"
    const char* Argument; // "NAME[=VALUE]"
    const char* Help;
    // Adds the option's step, or sets error to a message naming what is valid.
    bool (*Add)(const std::string& argument, TConvertJob& job, std::string& error);
};

std::span<const TConvertOption> ConvertOptions();

enum class TParse { Ok, Usage, BadOption };

// The arguments after "convert": INPUT, OUTPUT and options in any order.
TParse ParseConvert(int argc, char** argv, TConvertJob& job, std::string& error);

} // namespace pelk::cli
