/*
 * Turns the arguments after "convert" into a job: two file names and a list of steps. ParseConvert
 * walks the arguments once and hands each option's argument to the Add function of its row in
 * kOptions, which checks it and either updates the job or fills in the error. No picture is
 * touched while parsing: effects and resizes are appended as closures that run later, in the order
 * given. The seed is the exception, as it takes effect during parsing and adds no step.
 */
#include "cli/convert_options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/decode.h"
#include "operations/effect_list.h"
#include "operations/random.h"
#include "operations/resample.h"

namespace pelk::cli {

namespace {

// The whole text has to be the number: from_chars skips no leading space and takes no plus sign,
// and the end pointer must reach the end, so "12px", " 12" and "" all give nullopt, as does a
// number too large for int.
std::optional<int> Positive(std::string_view text)
{
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v <= 0)
        return std::nullopt;
    return v;
}

bool AddEffect(const std::string& argument, TConvertJob& job, std::string& error)
{
    // Only the first '=' splits, so a value may contain another. Without one, eq is npos and
    // substr gives the whole argument as the name.
    const size_t eq = argument.find('=');
    const std::string name = argument.substr(0, eq);
    const TEffect* effect = FindEffect(name);
    if (!effect) {
        error = "Unknown effect \"" + name + "\": \"pelk effects\" lists the effects and their values";
        return false;
    }
    // A bare NAME leaves the value unset while "NAME=" passes an empty string, so EffectParams can
    // tell the two apart.
    std::optional<std::string> value;
    if (eq != std::string::npos)
        value = argument.substr(eq + 1);
    const std::optional<TOperationParams> params = EffectParams(*effect, value, error);
    if (!params)
        return false;
    // The closure copies the parameters but holds the effect by pointer, so the effect must
    // outlive the job.
    job.Steps.push_back({effect->Name, [effect, p = *params](TQBitmap& image) { ApplyEffect(*effect, image, p); }});
    return true;
}

// "WxH" or "N%", then ":KERNEL" by the resize dialog's kernel names,
// hyphenated and in any case: "640x480:mitchell", "50%".
bool AddResize(const std::string& argument, TConvertJob& job, std::string& error)
{
    const size_t colon = argument.find(':');
    const std::string size = argument.substr(0, colon);
    std::string kernel = "Lanczos";
    if (colon != std::string::npos) {
        const std::string wanted = HyphenatedName(argument.substr(colon + 1));
        std::string names;
        // Cleared so that an empty kernel after the loop means no name matched; names meanwhile
        // gathers the list for the error message.
        kernel.clear();
        for (const std::string& k : KernelNames()) {
            names += (names.empty() ? "" : ", ") + HyphenatedName(k);
            if (HyphenatedName(k) == wanted)
                kernel = k;
        }
        if (kernel.empty()) {
            error = "Unknown resize kernel \"" + argument.substr(colon + 1) + "\": one of " + names;
            return false;
        }
    }
    const TResampleKernel k = KernelByName(kernel);
    if (!size.empty() && size.back() == '%') {
        const std::optional<int> percent = Positive(std::string_view(size).substr(0, size.size() - 1));
        if (!percent) {
            error = "--resize takes WxH or N% with whole numbers above 0, not \"" + size + "\"";
            return false;
        }
        // As the resize dialog: each side times N / 100 to the nearest pixel, halves to even.
        job.Steps.push_back({"resize " + size, [k, n = *percent](TQBitmap& image) {
                                 // Worked out when the step runs, since the sides depend on what
                                 // earlier steps left. At 50%, a side of 5 gives 2.5 and becomes
                                 // 2, a side of 7 gives 3.5 and becomes 4, and a side of 1 would
                                 // round to 0 and is raised to 1.
                                 auto side = [n](int s) {
                                     return int(std::max<int64_t>(1, Nearest(double(s) * n / 100)));
                                 };
                                 TQBitmap out;
                                 Resample(image, out, side(image.Width), side(image.Height), k);
                                 image = std::move(out);
                             }});
        return true;
    }
    // The first 'x' splits, so in "640x480x2" the height reads "480x2" and is refused.
    const size_t x = size.find('x');
    const std::optional<int> w = x == std::string::npos ? std::nullopt : Positive(std::string_view(size).substr(0, x));
    const std::optional<int> h = x == std::string::npos ? std::nullopt : Positive(std::string_view(size).substr(x + 1));
    if (!w || !h) {
        error = "--resize takes WxH or N% with whole numbers above 0, not \"" + size + "\"";
        return false;
    }
    job.Steps.push_back({"resize " + size, [k, w = *w, h = *h](TQBitmap& image) {
                             TQBitmap out;
                             Resample(image, out, w, h, k);
                             image = std::move(out);
                         }});
    return true;
}

// Seeds the generator at once, so every random effect of the run repeats.
bool AddSeed(const std::string& argument, TConvertJob&, std::string& error)
{
    uint64_t seed = 0;
    // The unsigned type makes from_chars refuse a minus sign, and a number past the maximum is
    // reported through ec.
    const auto [p, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), seed);
    if (argument.empty() || ec != std::errc() || p != argument.data() + argument.size()) {
        error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + argument + "\"";
        return false;
    }
    SeedRandom(seed);
    return true;
}

constexpr TConvertOption kOptions[] = {
    {"--effect", "NAME[=VALUE]", "apply an effect that \"pelk effects\" lists, with a value if it takes one",
     AddEffect},
    {"--resize", "WxH[:KERNEL] | N%[:KERNEL]",
     "resample to W x H pixels or to N per cent of each side; KERNEL as named in\n"
     "      the resize dialog, e.g. mitchell or nearest-neighbor (default lanczos)",
     AddResize},
    {"--seed", "N", "start random effects from N, so that a run can be repeated", AddSeed},
};

} // namespace

std::span<const TConvertOption> ConvertOptions() { return kOptions; }

TParse ParseConvert(int argc, char** argv, TConvertJob& job, std::string& error)
{
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            files.push_back(arg);
            continue;
        }
        // Names must match whole, so "--effect=NAME" is a usage error; the value has to be the
        // next argument, which is taken even if it starts with "--".
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const TConvertOption& o) { return arg == o.Name; });
        if (option == std::end(kOptions) || i + 1 >= argc)
            return TParse::Usage;
        if (!option->Add(argv[++i], job, error))
            return TParse::BadOption;
    }
    if (files.size() != 2)
        return TParse::Usage;
    job.Input = files[0];
    job.Output = files[1];
    return TParse::Ok;
}

} // namespace pelk::cli
