/*
 * Checks the effect list behind the command line, from spelling a name to changing pixels. An
 * effect gathers one or more rows of the operation table under one hyphenated name. The path under
 * test is FindEffect by name, then EffectParams to turn the optional text value into parameters or
 * an error message, then ApplyEffect on a picture. The list is also compared with the whole
 * operation table in both directions, so a row can be neither lost nor listed twice.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "operations/dither.h"
#include "operations/effect_list.h"
#include "operations/scalers.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

// A hyphen goes where a small letter meets a capital and before the last capital of a run that
// starts a new word: LookXPro2 splits before X and before P. A digit does not split from the
// capital after it, so 2X stays whole. Spaces and underscores become hyphens, and a name already
// hyphenated comes back unchanged.
TEST(EffectList, HyphenatedNames)
{
    const struct {
        const char *name, *want;
    } cases[] = {
        {"Scale2xFast", "scale2x-fast"},
        {"BinaryFloydSteinberg", "binary-floyd-steinberg"},
        {"BinarySierra2_4A", "binary-sierra2-4a"},
        {"LookXPro2", "look-x-pro2"},
        {"SwapBGR", "swap-bgr"},
        {"MAMERGB2x", "mamergb2x"},
        {"OldTV3x", "old-tv3x"},
        {"Super2xSCL", "super2x-scl"},
        {"SaI2X", "sa-i2x"},
        {"DES2", "des2"},
        {"Nearest Neighbor", "nearest-neighbor"},
        {"nearest-neighbor", "nearest-neighbor"},
        {"LANCZOS", "lanczos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HyphenatedName(c.name), c.want) << c.name;
}

// Every row the command line can run is in exactly one effect, and every
// effect's name is its own.
TEST(EffectList, EffectsAreTheTablesRows)
{
    // Keyed by the row's address, so this works only while effects point at the table's own rows
    // and not at copies.
    std::map<const TOperationRow*, int> seen;
    std::set<std::string> names;
    for (const TEffect& e : Effects()) {
        SCOPED_TRACE(e.Name);
        EXPECT_TRUE(names.insert(e.Name).second) << "name taken twice";
        // Compares addresses: the lookup must return the list's own element.
        EXPECT_EQ(FindEffect(e.Name), &e);
        // Several rows mean that the value picks among them; an effect with a single row has no
        // such choice.
        EXPECT_EQ(e.Takes == TEffectValue::Choice, e.Rows.size() > 1);
        for (const TOperationRow* row : e.Rows) {
            ++seen[row];
            EXPECT_EQ(row->Code, e.Code);
            EXPECT_EQ(row->Run, e.Rows.front()->Run);
        }
    }
    for (const TOperationRow& row : OperationRows()) {
        const bool runnable = row.Run && (row.Kind == TEntryKind::Fixed || row.Kind == TEntryKind::Valued);
        // Indexing adds a zero for a row no effect holds, so missing rows compare as 0.
        EXPECT_EQ(seen[&row], runnable ? 1 : 0) << row.Menu << " / " << row.Caption;
    }
}

// With several rows, the path joins the first and last captions with dots, and the values are
// listed in row order.
TEST(EffectList, NamesCodesAndPaths)
{
    const struct {
        const char* name;
        int code;
        const char *path, *values;
    } cases[] = {
        {"scale2x-fast", 11, "Pixel Resize / Scale2x (fast)", ""},
        {"nearest-half", 105, "Resize / Nearest Neighbor 2/", ""},
        {"binary-floyd-steinberg", 1, "Convert to Binary / Floyd Steinberg", ""},
        {"gray-levels", 2, "Convert to Gray / 4 colors ... 256 colors", "4, 16, 64, 128, 256"},
        // One operation name, two codes: the second is told apart by its caption.
        {"quantize-colors", -4, "Convert to Colors / 4 colors ... 256 colors", "2, 4, 6, 7, 8"},
        {"quantize-colors-floyd", -5, "Convert to Colors / 4 colors (Floyd) ... 256 colors (Floyd)", "2, 4, 6, 7, 8"},
    };
    for (const auto& c : cases) {
        const TEffect* e = FindEffect(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->Code, c.code);
        EXPECT_EQ(e->MenuPath, c.path);
        EXPECT_EQ(ValueRange(*e), c.values);
    }
    EXPECT_EQ(FindEffect("ScaleFast2x"), nullptr);
    EXPECT_EQ(FindEffect("convert-to-palette"), nullptr); // opens a dialog of its own
}

TEST(EffectList, ValuesAreChecked)
{
    // A value-dialog row of its own, as the adjustments will have.
    const TOperationRow sepia {"Adjust Colors",       "Sepia", 3,       0,
                               {20, 30, 40, "Sepia"}, "Sepia", nullptr, TEntryKind::Valued};
    // Holds the address of the local row above, whose null Run is harmless because only the value
    // check uses it.
    const TEffect ranged {"sepia", 3, "Adjust Colors / Sepia", TEffectValue::Range, {&sepia}};
    const struct {
        const TEffect* effect;
        // No value and an empty value differ: the first gets the "needs" message, the second the
        // "takes ... not" one.
        std::optional<std::string> value;
        int want;          // the value passed on
        const char* error; // empty when the value is valid
    } cases[] = {
        {FindEffect("scale2x-fast"), std::nullopt, 0, ""},
        {FindEffect("scale2x-fast"), "2", 0, "Effect \"scale2x-fast\" takes no value"},
        {FindEffect("gray-levels"), "16", 16, ""},
        {FindEffect("gray-levels"), std::nullopt, 0,
         "Effect \"gray-levels\" needs one of 4, 16, 64, 128, 256: gray-levels=VALUE"},
        {FindEffect("gray-levels"), "5", 0, "Effect \"gray-levels\" takes one of 4, 16, 64, 128, 256, not \"5\""},
        {FindEffect("gray-levels"), "16x", 0, "Effect \"gray-levels\" takes one of 4, 16, 64, 128, 256, not \"16x\""},
        {&ranged, "20", 20, ""},
        {&ranged, "40", 40, ""},
        {&ranged, "41", 0, "Effect \"sepia\" takes a value in 20..40 (default 30), not \"41\""},
        {&ranged, "", 0, "Effect \"sepia\" takes a value in 20..40 (default 30), not \"\""},
        {&ranged, std::nullopt, 0, "Effect \"sepia\" needs a value in 20..40 (default 30): sepia=VALUE"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.effect, nullptr);
        SCOPED_TRACE(c.effect->Name + "=" + c.value.value_or("(none)"));
        std::string error;
        const std::optional<TOperationParams> params = EffectParams(*c.effect, c.value, error);
        EXPECT_EQ(error, c.error);
        // The first character of an empty message is zero, so parameters are expected exactly when
        // no error is.
        EXPECT_EQ(params.has_value(), !*c.error);
        if (params) {
            EXPECT_EQ(params->Value, c.want);
        }
    }
}

TEST(EffectList, ApplyRunsTheRowsOperation)
{
    const TQBitmap ramp = test::Ramp(9, 5);
    TQBitmap viaEffect = ramp, direct = ramp;
    std::string error;
    const TEffect& gray = *FindEffect("gray-levels");
    ApplyEffect(gray, viaEffect, *EffectParams(gray, "16", error));
    GrayLevels(direct, 16);
    test::ExpectSamePixels(viaEffect, direct);

    // Both pictures were changed in place, so each starts again from the ramp.
    viaEffect = direct = ramp;
    const TEffect& scale = *FindEffect("super-eagle");
    ApplyEffect(scale, viaEffect, *EffectParams(scale, std::nullopt, error));
    SuperEagle(direct);
    test::ExpectSamePixels(viaEffect, direct);
}

} // namespace
} // namespace pelk
