/*
 * Builds the list of named effects from the operation table and turns value text into parameters
 * for them. The list is built on the first call of Effects, which merges rows that differ only in
 * their fixed value. A caller finds an effect by name, has EffectParams check the value against
 * the first row's dialog or the rows' values, and passes the result to ApplyEffect. Effects keep
 * pointers to table rows, so those rows must outlive the list.
 */
#include "operations/effect_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace pelk {

namespace {

// The cast is needed because the cctype functions are undefined for negative values, which a plain
// char can hold.
bool Upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool Lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }

// The words of a caption, hyphenated: "4 colors (Floyd)" -> 4, colors, floyd.
std::vector<std::string> CaptionWords(const std::string& caption)
{
    std::vector<std::string> words(1);
    // A separator opens a new word only when the current one has content, so a run of separators
    // makes no empty words; one left at the end is removed below.
    for (char c : caption) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            words.back() += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// A caption as the menu shows it: a doubled ampersand is one.
std::string Shown(const char* caption)
{
    std::string s;
    // Skips an ampersand that another one follows, so "A && B" becomes "A & B"; a single one
    // stays.
    for (const char* p = caption; *p; ++p)
        if (!(p[0] == '&' && p[1] == '&'))
            s += *p;
    return s;
}

std::string MenuPath(const std::vector<const TOperationRow*>& rows)
{
    std::string path = rows.front()->Menu;
    if (*rows.front()->Caption)
        path += " / " + Shown(rows.front()->Caption);
    if (rows.size() > 1)
        path += " ... " + Shown(rows.back()->Caption);
    return path;
}

// A second operation under a name already taken (QuantizeColors with and
// without dithering) is told apart by the words its caption adds.
std::string Distinct(const std::string& name, const TOperationRow& row, const std::vector<TEffect>& earlier)
{
    for (const TEffect& e : earlier) {
        if (e.Name != name)
            continue;
        // If the earlier caption were "16 colors" and this one "16 colors (dithered)",
        // quantize-colors would become quantize-colors-dithered. The earlier effect keeps the
        // plain name.
        const std::vector<std::string> theirs = CaptionWords(e.Rows.front()->Caption);
        const std::set<std::string> taken(theirs.begin(), theirs.end());
        std::string distinct = name;
        for (const std::string& w : CaptionWords(row.Caption))
            if (!taken.count(w))
                distinct += "-" + w;
        return distinct;
    }
    return name;
}

std::vector<TEffect> BuildEffects()
{
    std::vector<TEffect> effects;
    for (const TOperationRow& row : OperationRows()) {
        if (!row.Run || (row.Kind != TEntryKind::Fixed && row.Kind != TEntryKind::Valued))
            continue;
        // An earlier effect with the same code, function and name. The function must match because
        // ApplyEffect runs the first row's for the whole group. The pointer is not used after the
        // push_back below, which may move the effects.
        TEffect* group = nullptr;
        for (TEffect& e : effects)
            if (e.Takes != TEffectValue::Range && e.Code == row.Code && e.Rows.front()->Run == row.Run &&
                std::string(e.Rows.front()->Name) == row.Name)
                group = &e;
        if (group && row.Kind == TEntryKind::Fixed) {
            group->Rows.push_back(&row);
            group->Takes = TEffectValue::Choice;
            group->MenuPath = MenuPath(group->Rows);
            continue;
        }
        const std::string name = Distinct(HyphenatedName(row.Name), row, effects);
        const TEffectValue takes = row.Kind == TEntryKind::Valued ? TEffectValue::Range : TEffectValue::None;
        effects.push_back({name, row.Code, MenuPath({&row}), takes, {&row}});
    }
    return effects;
}

std::optional<int> ParseInt(const std::string& text)
{
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // Parsing stops at the first character that is not part of the number, so "12x" leaves p short
    // of end and is refused; a number too large for int sets ec.
    if (ec != std::errc() || p != end || text.empty())
        return std::nullopt;
    return v;
}

} // namespace

std::string HyphenatedName(const std::string& name)
{
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ' || c == '_') {
            out += '-';
            continue;
        }
        // "BinarySierra2_4A" becomes binary-sierra2-4a: the S follows a lower-case letter, the
        // underscore turns into a hyphen, and the A gets none because it follows a digit. In
        // "RGBSwap" the second test would split before the S.
        const bool afterLower = i > 0 && Lower(name[i - 1]);
        const bool endsCapitals = i > 0 && Upper(name[i - 1]) && i + 1 < name.size() && Lower(name[i + 1]);
        if (Upper(c) && (afterLower || endsCapitals))
            out += '-';
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

const std::vector<TEffect>& Effects()
{
    // Built once and never changed, so the pointers FindEffect returns stay valid.
    static const std::vector<TEffect> effects = BuildEffects();
    return effects;
}

const TEffect* FindEffect(const std::string& name)
{
    for (const TEffect& e : Effects())
        if (e.Name == name)
            return &e;
    return nullptr;
}

std::string ValueRange(const TEffect& effect)
{
    switch (effect.Takes) {
    case TEffectValue::None:
        return "";
    case TEffectValue::Range: {
        const TValueDialog& d = effect.Rows.front()->Dialog;
        return std::to_string(d.Minimum) + ".." + std::to_string(d.Maximum) + " (default " + std::to_string(d.Default) +
               ")";
    }
    case TEffectValue::Choice:
        break;
    }
    // Only Choice gets here; its rows give their values in menu order.
    std::string values;
    for (const TOperationRow* row : effect.Rows)
        values += (values.empty() ? "" : ", ") + std::to_string(row->Value);
    return values;
}

std::optional<TOperationParams> EffectParams(const TEffect& effect, const std::optional<std::string>& value,
                                             std::string& error)
{
    const std::string quoted = "Effect \"" + effect.Name + "\"";
    if (effect.Takes == TEffectValue::None) {
        if (value)
            error = quoted + " takes no value";
        return value ? std::nullopt : std::optional(TOperationParams {effect.Rows.front()->Value, "", 0});
    }
    const std::string range = (effect.Takes == TEffectValue::Range ? "a value in " : "one of ") + ValueRange(effect);
    // A missing value is an error even for a range: the default is shown in the message but not
    // applied.
    if (!value) {
        error = quoted + " needs " + range + ": " + effect.Name + "=VALUE";
        return std::nullopt;
    }
    const std::optional<int> v = ParseInt(*value);
    const TValueDialog& dialog = effect.Rows.front()->Dialog;
    // Both ends of a range are allowed, while a choice must equal one of its rows' values. Text
    // that is not a number leaves v empty and gets the same message.
    const bool valid = v && (effect.Takes == TEffectValue::Range
                                 ? *v >= dialog.Minimum && *v <= dialog.Maximum
                                 : std::any_of(effect.Rows.begin(), effect.Rows.end(),
                                               [&](const TOperationRow* row) { return row->Value == *v; }));
    if (!valid) {
        error = quoted + " takes " + range + ", not \"" + *value + "\"";
        return std::nullopt;
    }
    return TOperationParams {*v, "", 0};
}

void ApplyEffect(const TEffect& effect, TQBitmap& image, const TOperationParams& params)
{
    // Rows merged into one effect share this function, so the first row serves whichever value
    // params carries.
    effect.Rows.front()->Run(image, params);
}

} // namespace pelk
