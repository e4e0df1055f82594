/*
 * Splits a layout string at spaces and looks each word's name up in the caller's vocabulary,
 * giving one token per word in text order; a misfit throws, so no partial program is returned.
 */
#include "formats/layout.h"

#include <stdexcept>
#include <string>

namespace pelk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

TLayoutToken ParseWord(std::string_view word, std::span<const TLayoutWord> vocabulary)
{
    // Only trailing digits are the number: "Z192" splits into "Z" and "192", but "A1B" stays
    // whole.
    size_t split = word.size();
    while (split > 0 && IsDigit(word[split - 1]))
        --split;
    const std::string_view name = word.substr(0, split), digits = word.substr(split);
    for (const TLayoutWord& w : vocabulary) {
        if (name != w.Name)
            continue;
        const bool has = !digits.empty();
        // The first entry with this name decides; break goes to the throw below.
        if ((has && w.Number == TLayoutNumber::None) || (!has && w.Number == TLayoutNumber::Required))
            break;
        TLayoutToken t{w.Op, -1};
        if (has) {
            // At most nine digits, so stoll cannot overflow.
            if (digits.size() > 9)
                break;
            t.Number = std::stoll(std::string(digits));
        }
        return t;
    }
    throw std::invalid_argument("unknown layout word \"" + std::string(word) + "\"");
}

} // namespace

TLayoutProgram ParseLayout(std::string_view text, std::span<const TLayoutWord> vocabulary)
{
    TLayoutProgram program;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos)
            end = text.size();
        program.push_back(ParseWord(text.substr(i, end - i), vocabulary));
        i = end;
    }
    return program;
}

} // namespace pelk
