/*
 * Builds the save dialog's rows by passing three key sequences through one filter: the two fixed
 * orders, then everything SaveFormats returns. The filter drops keys without a label and keys
 * already placed, so the earliest pass decides both a key's position and the case of its pattern.
 * The list is built on the first call, and later calls get the same one.
 */
#include "formats/save_list.h"

#include <unordered_map>
#include <unordered_set>

#include "formats/extension.h"
#include "formats/save_as.h"

namespace pelk {

namespace {

// The common formats first, then the others by key; the patterns of the
// last group keep their upper case.
constexpr const char* kOrder = "BMP JPG PNG GIF PNM PGM PBM HRZ 565 AAI AVS B_W BB4 BRU CDU CSV CUT CWG DA4 DD DIS "
                               "DOL DOO DRG DRZ GBR GHG GIG GP HED HGB HTM IIM IPH IPI IPT ISH KFX KOA MAX MBG MTV "
                               "NGG NLM NOL OCP OTB P41 P64 PAT PCX PG PI PI3 PMG PSA PSB PSC PSD RAD RPM RWL SAR "
                               "SKP TXT VST WRL XBM XGA 233";
constexpr const char* kUpperPatternOrder = "SIF 2B 3CH 640 B32 FPI HX3 I64 I99 M_G TRP FTC";

} // namespace

const std::vector<TSaveEntry>& SaveDialogEntries()
{
    static const std::vector<TSaveEntry> entries = [] {
        std::unordered_map<std::string, const char*> labels;
        for (const TSaveFormat& f : SaveFormats())
            if (f.Label)
                labels.emplace(f.Key, f.Label);
        std::vector<TSaveEntry> list;
        std::unordered_set<std::string> listed;
        auto add = [&](const std::string& key, bool upperPattern) {
            auto it = labels.find(key);
            // A second spelling such as JPEG has a null label, so it never entered labels and is
            // dropped here.
            if (it == labels.end() || !listed.insert(key).second)
                return;
            list.push_back({key, it->second, "*." + (upperPattern ? key : LowerCase(key))});
        };
        for (const std::string& key : SplitWords(kOrder))
            add(key, false);
        for (const std::string& key : SplitWords(kUpperPatternOrder))
            add(key, true);
        // Must stay last: run earlier, it would place the keys in table order.
        for (const TSaveFormat& f : SaveFormats())
            add(f.Key, false);
        return list;
    }();
    return entries;
}

} // namespace pelk
