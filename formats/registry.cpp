/*
 * Joins the format families' read and write rows into lookup tables, each built on first use and
 * kept until the program ends. For reading, the family list is flattened into pairs of extension
 * and row, then indexed by extension; for writing, the rows are listed and indexed by key. The
 * tables point into the families' own rows, so those must not move or go away once a table is
 * built.
 */
#include "formats/registry.h"

#include <algorithm>
#include <unordered_map>

#include "formats/ascii_art.h"
#include "formats/builtin.h"
#include "formats/calc_phone.h"
#include "formats/extension.h"
#include "formats/further.h"
#include "formats/netpbm.h"
#include "formats/paint.h"
#include "formats/pc.h"
#include "formats/retro/amiga.h"
#include "formats/retro/atari8.h"
#include "formats/retro/atari_st.h"
#include "formats/retro/c64.h"
#include "formats/retro/msx.h"
#include "formats/retro/other8.h"
#include "formats/scientific.h"
#include "formats/simple_headed.h"
#include "formats/text.h"
#include "formats/workstation.h"

namespace pelk {

namespace {

using TFamilyOf = const TFormatFamily& (*)();

// Order is precedence: among rows that share an extension, the earlier family's come first, so
// moving a line can change which reader gets a file and which failure code ReadImageStream
// reports.
const TFamilyOf kFamilies[] = {
    NetpbmFamily,
    PcFamily,
    WorkstationFamily,
    PaintFamily,
    CalcPhoneFamily,
    TextFamily,
    AsciiArtFamily,
    ScientificFamily,
    SimpleHeadedFamily,
    BuiltinFamily,
    C64Family,
    Atari8Family,
    AtariStFamily,
    AmigaFamily,
    MsxFamily,
    Other8Family,
    FurtherFamily,
};

} // namespace

std::span<const TFormatFamily* const> FormatFamilies()
{
    static const std::vector<const TFormatFamily*> families = [] {
        std::vector<const TFormatFamily*> f;
        for (TFamilyOf family : kFamilies)
            f.push_back(&family());
        return f;
    }();
    return families;
}

const std::vector<TReadEntry>& ReadTable()
{
    static const std::vector<TReadEntry> table = [] {
        std::vector<TReadEntry> t;
        for (const TFormatFamily* family : FormatFamilies())
            for (const TReadRow& row : family->Readers)
                for (std::string& ext : SplitWords(row.Extensions))
                    t.push_back({std::move(ext), &row});
        return t;
    }();
    return table;
}

std::span<const TReadRow* const> ReadersFor(const std::string& upperExtension)
{
    static const std::unordered_map<std::string, std::vector<const TReadRow*>> index = [] {
        std::unordered_map<std::string, std::vector<const TReadRow*>> m;
        for (const TReadEntry& e : ReadTable()) {
            std::vector<const TReadRow*>& rows = m[e.Extension];
            // A row naming an extension twice is kept once here, or its reader would run again on
            // a file it has just refused.
            if (std::find(rows.begin(), rows.end(), e.Row) == rows.end())
                rows.push_back(e.Row);
        }
        return m;
    }();
    auto it = index.find(upperExtension);
    if (it == index.end())
        return {};
    // The span views a vector inside the static index, which does not change after it is built, so
    // callers may keep it.
    return it->second;
}

const TReadRow* FindReader(const std::string& upperExtension)
{
    const auto rows = ReadersFor(upperExtension);
    return rows.empty() ? nullptr : rows.front();
}

const std::vector<const TWriteRow*>& WriteTable()
{
    static const std::vector<const TWriteRow*> table = [] {
        std::vector<const TWriteRow*> t;
        for (const TFormatFamily* family : FormatFamilies())
            for (const TWriteRow& row : family->Writers)
                t.push_back(&row);
        return t;
    }();
    return table;
}

const TWriteRow* FindWriter(const std::string& key)
{
    static const std::unordered_map<std::string, const TWriteRow*> index = [] {
        std::unordered_map<std::string, const TWriteRow*> m;
        // emplace leaves an existing entry alone, so of two rows with the same key the first in
        // table order wins.
        for (const TWriteRow* row : WriteTable())
            m.emplace(row->Key, row);
        return m;
    }();
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

} // namespace pelk
