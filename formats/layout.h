// Layout strings: a family writes a file's blocks as words such as
// "L B Z192 SC CC G", a name and an optional number each. They are parsed
// once, when the family's rows are built; a word outside the family's
// vocabulary is an error then, never a silently missing block.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace pelk {

enum class TLayoutNumber { None, Optional, Required };

struct TLayoutWord {
    const char* Name;
    int Op;
    TLayoutNumber Number = TLayoutNumber::None;
};

struct TLayoutToken {
    int Op = 0;
    int64_t Number = -1; // -1 when the word has none
};

using TLayoutProgram = std::vector<TLayoutToken>;

// Throws std::invalid_argument naming the word that does not fit.
TLayoutProgram ParseLayout(std::string_view text, std::span<const TLayoutWord> vocabulary);

} // namespace pelk
