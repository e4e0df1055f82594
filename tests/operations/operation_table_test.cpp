/*
 * Checks the operation table for consistency, then runs part of it. The first tests walk the rows
 * and compare codes, names, dialogs and converters with each other and with FindOperation; Entry
 * picks single rows by menu and caption for fixed expectations. The last test passes a row's own
 * Value to its Run and looks at the resulting pixels, above all at their alpha.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "operations/dither.h"
#include "operations/operation_table.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

const TOperationRow* Entry(const std::string& menu, const std::string& caption)
{
    // The comparison is by content, and the first match wins. The pointer refers to the row
    // itself, so the rows must outlive this loop.
    for (const TOperationRow& row : OperationRows())
        if (menu == row.Menu && caption == row.Caption)
            return &row;
    return nullptr;
}

TEST(OperationTable, ACodeNamesOneOperation)
{
    std::map<int, std::string> names;
    std::map<std::pair<std::string, std::string>, int> entries;
    for (const TOperationRow& row : OperationRows()) {
        SCOPED_TRACE(std::string(row.Menu) + " / " + row.Caption);
        EXPECT_EQ(++entries[std::make_pair(std::string(row.Menu), std::string(row.Caption))], 1) << "listed twice";
        if (row.Code != 0) {
            // emplace keeps the name stored first, so a later row with the same code has to repeat
            // that name. Rows with code 0 are exempt.
            auto [it, fresh] = names.emplace(row.Code, row.Name);
            EXPECT_EQ(it->second, row.Name);
        }
        // Comparing two bools checks both directions: a Valued entry has a dialog title, and an
        // entry with a title is Valued.
        EXPECT_EQ(row.Kind == TEntryKind::Valued, row.Dialog.Title != nullptr);
        if (row.Dialog.Title) {
            EXPECT_LE(row.Dialog.Minimum, row.Dialog.Default);
            EXPECT_LE(row.Dialog.Default, row.Dialog.Maximum);
        }
        EXPECT_EQ(row.Kind == TEntryKind::Converter, row.Converter != nullptr);
        EXPECT_TRUE(row.Code >= -8 && row.Code <= 108);
        if (row.Run) {
            // Rows that share a code must share their Run too. As FindOperation(0) is null, a row
            // with code 0 cannot have one.
            EXPECT_EQ(FindOperation(row.Code), row.Run);
        }
    }
}

TEST(OperationTable, EntriesPassTheirValues)
{
    // Value differs in meaning from row to row: the gray entry holds the number of levels, 256,
    // but the 128 colours entry holds 7, as 2 to the 7th is 128.
    const struct {
        const char* menu;
        const char* caption;
        int code, value;
    } cases[] = {
        {"Convert to Gray", "256 colors", 2, 256},
        {"Convert to Colors", "128 colors (Floyd)", -5, 7},
        {"Convert to Highcolor", "12 bit (444) Floyd", 77, 444},
        {"Convert to Binary", "Sierra2_4a", 33, 0},
    };
    for (const auto& c : cases) {
        const TOperationRow* row = Entry(c.menu, c.caption);
        ASSERT_NE(row, nullptr) << c.caption;
        EXPECT_EQ(row->Code, c.code);
        EXPECT_EQ(row->Value, c.value);
    }
    const TOperationRow* sepia = Entry("Adjust Colors", "Sepia");
    ASSERT_NE(sepia, nullptr);
    EXPECT_EQ(sepia->Dialog.Minimum, 20);
    EXPECT_STREQ(Entry("Adjust Colors", "Contast")->Dialog.Title, "Contrast");
    EXPECT_STREQ(Entry("Noise", "Despeckle")->Converter, "despeckle");
}

TEST(OperationTable, CodesWithoutOperations)
{
    // 39 and 41 are gaps inside the range -8 to 108; 109 and -9 lie just outside it.
    for (int code : {39, 41, 109, -9, 0})
        EXPECT_EQ(FindOperation(code), nullptr) << code;
}

TEST(OperationTable, ReductionRowsRunTheirOperation)
{
    // The gray entry with its value is the operation with that value; the
    // pixel-image path keeps alpha, the quantizer makes the picture opaque.
    const TQBitmap ramp = test::Ramp(17, 11, true);
    TQBitmap viaRow = ramp, direct = ramp;
    const TOperationRow* gray = Entry("Convert to Gray", "16 colors (Floyd)");
    gray->Run(viaRow, {gray->Value, "", 0});
    GrayLevelsFloyd(direct, 16);
    test::ExpectSamePixels(viaRow, direct);

    for (const TOperationRow& row : OperationRows()) {
        if (!row.Run || !std::string(row.Menu).starts_with("Convert to"))
            continue;
        SCOPED_TRACE(row.Name);
        TQBitmap image = ramp;
        row.Run(image, {row.Value, "", 0});
        // The loop below reads both pictures at the same index, so a changed width has to stop the
        // test first.
        ASSERT_EQ(image.Width, ramp.Width);
        for (int64_t i = 0; i < image.PixelCount(); ++i)
            ASSERT_EQ(AlphaOf(image.Data()[i]), row.Code < 0 ? 255 : AlphaOf(ramp.Data()[i]));
    }
}

} // namespace
} // namespace pelk
