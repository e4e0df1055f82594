#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "formats/association_list.h"
#include "formats/extension.h"
#include "formats/layout.h"
#include "formats/open_chain.h"
#include "formats/registry.h"
#include "formats/save_as.h"
#include "formats/save_list.h"

namespace pelk {
namespace {

// The rows claiming each extension in family order, walked straight from
// the families' rows.
std::map<std::string, std::vector<const TReadRow*>> Claimants()
{
    std::map<std::string, std::vector<const TReadRow*>> claims;
    for (const TFormatFamily* family : FormatFamilies())
        for (const TReadRow& row : family->Readers)
            for (const std::string& ext : SplitWords(row.Extensions)) {
                auto& rows = claims[ext];
                if (std::find(rows.begin(), rows.end(), &row) == rows.end())
                    rows.push_back(&row);
            }
    return claims;
}

TEST(Registry, EachExtensionReachesItsRowsInOrder)
{
    const auto claims = Claimants();
    ASSERT_FALSE(claims.empty());
    for (const auto& [ext, rows] : claims) {
        EXPECT_EQ(FindReader(ext), rows.front()) << ext;
        const auto found = ReadersFor(ext);
        EXPECT_EQ(std::vector<const TReadRow*>(found.begin(), found.end()), rows) << ext;
        EXPECT_EQ(ext, UpperCase(ext));
    }
    EXPECT_EQ(FindReader("JPG"), nullptr); // decoded before the dispatcher, not a row
    EXPECT_EQ(FindReader("ppm"), nullptr); // the lookup is exact on the upper-case word
}

TEST(Registry, OnlyKnownExtensionsAreClaimedTwice)
{
    // Amiga IFF pictures share MON with a C64 format, Vista pictures VST
    // with Targa, Dr. Halo pictures CUT with an Atari format of one size;
    // IFF and XGA are listed twice by their own families.
    const std::set<std::string> expected = {"IFF", "XGA", "MON", "VST", "CUT"};
    std::set<std::string> seen;
    for (const TReadEntry& e : ReadTable()) {
        if (!seen.insert(e.Extension).second) {
            EXPECT_TRUE(expected.count(e.Extension)) << e.Extension << " is claimed twice";
        }
    }
}

TEST(Registry, WriteKeysAreDistinctAndLabelled)
{
    std::set<std::string> keys;
    for (const TWriteRow* row : WriteTable()) {
        EXPECT_TRUE(keys.insert(row->Key).second) << row->Key;
        ASSERT_NE(row->Label, nullptr) << row->Key;
        EXPECT_EQ(std::string(row->Label).rfind(row->Key, 0), 0u) << row->Label; // "KOA - ..."
        EXPECT_EQ(FindWriter(row->Key), row);
    }
}

TEST(Registry, EveryLayoutParses)
{
    // Building the tables parses every family's layout strings.
    EXPECT_NO_THROW(WriteTable());
    EXPECT_NO_THROW(ReadTable());
}

TEST(Layout, WordsAndNumbers)
{
    enum { Load, Zeros, Screen };
    const TLayoutWord words[] = {
        {"L", Load},
        {"Z", Zeros, TLayoutNumber::Required},
        {"SC", Screen, TLayoutNumber::Optional},
    };
    const TLayoutProgram p = ParseLayout("L  Z192 SC SC999", words);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].Op, Load);
    EXPECT_EQ(p[1].Op, Zeros);
    EXPECT_EQ(p[1].Number, 192);
    EXPECT_EQ(p[2].Number, -1);
    EXPECT_EQ(p[3].Number, 999);
    for (const char* bad : {"L Q", "Z", "L5", "S", "SC1x", "Z9999999999"})
        EXPECT_THROW(ParseLayout(bad, words), std::invalid_argument) << bad;
}

TEST(SaveList, EverySavableFormatHasOneEntry)
{
    std::map<std::string, int> entries;
    for (const TSaveEntry& e : SaveDialogEntries()) {
        ++entries[e.Key];
        EXPECT_TRUE(CanSave("x." + e.Pattern.substr(2))) << e.Pattern;
        EXPECT_EQ(UpperCase(e.Pattern), "*." + e.Key);
    }
    for (const TSaveFormat& f : SaveFormats())
        EXPECT_EQ(entries[f.Key], f.Label ? 1 : 0) << f.Key;
}

TEST(SaveList, KeepsTheDialogsOrder)
{
    std::vector<std::string> keys;
    for (const TSaveEntry& e : SaveDialogEntries())
        keys.push_back(e.Key);
    auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    const std::vector<std::string> common = {"BMP", "JPG", "PNG", "GIF", "PNM", "PGM", "PBM"};
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7), common);
    EXPECT_EQ(SaveDialogEntries()[0].Description, "BMP - Windows Bitmap");
    // By key after the common ones, Koala before Pagefox; formats the
    // dialog never listed come last.
    EXPECT_LT(at("KOA"), at("PG"));
    EXPECT_GT(at("PPM"), at("PG"));
    EXPECT_GT(at("MON"), at("SKP"));
}

TEST(AssociationList, NamesWhatTheProgramReads)
{
    const auto& list = AssociationList();
    EXPECT_EQ(list.size(), 342u);
    const std::set<std::string> offered(list.begin(), list.end());
    // Read but not offered: the thumbnail cache is the program's own file,
    // BIN names every kind of binary file, and the dialog has always left
    // out the rarely seen RPNM, AGP, the Portfolio's PGX2, ICN, TN3, DGI,
    // ACBM, the HP 48's GRO and GRB, the MSX's GE5 and second and third
    // palette files, PAL, which most palette files are called, and PDD,
    // RGBE and J6I, which few programs ever wrote.
    const std::set<std::string> notOffered = {"TDB", "BIN", "RPNM", "AGP", "PGX2", "ICN", "TN3", "DGI", "ACBM",
                                              "GRO", "GRB", "GE5", "PL7", "PL8", "PAL", "PDD", "RGBE", "J6I"};
    for (const TReadEntry& e : ReadTable()) {
        if (!notOffered.count(e.Extension)) {
            EXPECT_TRUE(offered.count(e.Extension)) << e.Extension << " is read but not offered";
        }
    }
    for (const std::string& word : BuiltinFormatWords())
        EXPECT_TRUE(offered.count(word)) << word;
}

} // namespace
} // namespace pelk
