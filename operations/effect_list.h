// The effects by name, for the command line: a view of the operation table.
// Every row with a function and a value the command line can give becomes
// an effect named after its operation in lower case with hyphens between
// words ("Scale2xFast" is "scale2x-fast"). Rows that share an operation and
// differ only in their fixed value (the grey levels' 4, 16, 64 ... colours)
// are one effect that takes one of those values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operations/operation_table.h"

namespace pelk {

enum class TEffectValue {
    None,   // runs with its row's value
    Choice, // one of its rows' values
    Range,  // any value of its value dialog's range
};

struct TEffect {
    std::string Name;
    int Code;
    std::string MenuPath; // "Pixel Resize / Scale2x (fast)"
    TEffectValue Takes;
    std::vector<const TOperationRow*> Rows; // in menu order; one unless Takes is Choice
};

// All effects in menu order.
const std::vector<TEffect>& Effects();
const TEffect* FindEffect(const std::string& name);

// "Scale2xFast" -> "scale2x-fast", "Nearest Neighbor" -> "nearest-neighbor":
// a word starts at an upper-case letter after a lower-case one,
// or before a lower-case letter after upper-case ones; spaces and
// underscores become hyphens.
std::string HyphenatedName(const std::string& name);

// The values an effect takes, as a person reads them: "20..40 (default 30)",
// "4, 16, 64, 128, 256", or empty.
std::string ValueRange(const TEffect& effect);

// The parameters for running the effect with the value text given (none:
// nullopt), or nullopt with error set to a message that names the range.
std::optional<TOperationParams> EffectParams(const TEffect& effect, const std::optional<std::string>& value,
                                             std::string& error);

// Runs the effect's operation with parameters from EffectParams.
void ApplyEffect(const TEffect& effect, TQBitmap& image, const TOperationParams& params);

} // namespace pelk
