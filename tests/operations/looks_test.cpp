/*
 * Checks that a look turns known pixels into known colours, that its curves hit the points it
 * lists, and that the InstaLike rows give the same result as a direct call. Look runs ApplyLook on
 * a single pixel for the fixed cases, while a whole ramp shows when nothing may change. The last
 * test joins the two tables: a row's caption has to be the name of a look.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "operations/looks.h"
#include "operations/operation_table.h"
#include "tests/operations/pictures.h"
#include "tests/test_support.h"

namespace pelk {
namespace {

using namespace test;

TColor C(int r, int g, int b, int a = 255) { return RGBAToColor(r, g, b, a); }

TColor Look(const char* name, int strength, TColor pixel)
{
    TQBitmap image = Flat(1, 1, pixel);
    ApplyLook(image, name, strength);
    return image.GetPixel(0, 0);
}

TEST(Looks, StrengthsOnKnownPixels)
{
    // The curve rounds and the blend truncates: Sierra takes red 100 to 102.8, stored as 103, and
    // at strength 50 the mean of 100 and 103, 101.5, is cut to 101. Alpha 7 and 33 have to come
    // through unchanged.
    const struct {
        const char* look;
        int strength;
        TColor pixel, want;
    } cases[] = {
        {"Amaro", 100, C(0, 0, 0, 7), C(27, 0, 26, 7)},
        {"Walden", 100, C(0, 0, 0), C(11, 39, 90)},
        {"Vesper", 100, C(255, 255, 255), C(255, 254, 249)},
        {"Amaro", 50, C(0, 0, 0), C(13, 0, 13)}, // 13.5 truncated
        {"Amaro", 0, C(0, 0, 0), C(0, 0, 0)},
        // Sierra between its points: red 10 + 206 x 100 / 222 = 102.8,
        // green 12 + 221 x 100 / 255 = 98.7, blue 27 + 193 x 100 / 255 = 102.7.
        {"Sierra", 100, C(100, 100, 100, 33), C(103, 99, 103, 33)},
        {"Sierra", 50, C(100, 100, 100, 33), C(101, 99, 101, 33)}, // 101.5, 99.5, 101.5 truncated
        {"Sierra", 0, C(100, 100, 100, 33), C(100, 100, 100, 33)},
        // Lo Fi has one curve for all three channels.
        {"Lo Fi", 100, C(34, 105, 233), C(14, 90, 247)},
        {"X Pro2", 100, C(39, 39, 0), C(24, 24, 28)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Look(c.look, c.strength, c.pixel), c.want) << c.look << " " << c.strength;

    const TQBitmap ramp = Ramp(40, 3, true);
    TQBitmap image = ramp;
    // Strength 0 and an unknown name both leave the picture alone, so one comparison after the two
    // calls covers them.
    ApplyLook(image, "Kelvin", 0);
    ApplyLook(image, "No such look", 100);
    ExpectSamePixels(image, ramp);
}

// Each curve goes exactly through the points its look lists, which run
// from input 0 to 255.
TEST(Looks, CurvesPassThroughTheirPoints)
{
    ASSERT_EQ(Looks().size(), 18u);
    for (const TLook& look : Looks())
        for (const char* points : {look.Red, look.Green, look.Blue}) {
            SCOPED_TRACE(std::string(look.Name) + ": " + points);
            const TChannelTable curve = CurveFromPoints(points);
            // The text has the form "in:out, in:out". from_chars skips no blanks, so the separator
            // has to be removed whole before the next round.
            std::string_view rest = points;
            int last = -1;
            while (!rest.empty()) {
                int in = 0, out = 0;
                auto [colon, e1] = std::from_chars(rest.data(), rest.data() + rest.size(), in);
                ASSERT_EQ(e1, std::errc());
                ASSERT_EQ(*colon, ':');
                auto [end, e2] = std::from_chars(colon + 1, rest.data() + rest.size(), out);
                ASSERT_EQ(e2, std::errc());
                EXPECT_EQ(curve[size_t(in)], out) << in;
                // The first input must be 0 and later ones must rise; a repeated input fails.
                EXPECT_TRUE(last < 0 ? in == 0 : in > last);
                last = in;
                rest.remove_prefix(size_t(end - rest.data()));
                if (rest.starts_with(", "))
                    rest.remove_prefix(2);
            }
            EXPECT_EQ(last, 255);
        }
}

TEST(Looks, EveryInstaLikeEntryRunsItsLook)
{
    int entries = 0;
    const TQBitmap ramp = Ramp(30, 4, true);
    for (const TOperationRow& row : OperationRows()) {
        if (std::string(row.Menu) != "InstaLike")
            continue;
        SCOPED_TRACE(row.Caption);
        ++entries;
        // An unknown name changes nothing in ApplyLook, so a row that did nothing would pass the
        // comparison without this check.
        ASSERT_NE(FindLook(row.Caption), nullptr);
        TQBitmap viaRow = ramp, direct = ramp;
        row.Run(viaRow, {row.Dialog.Default, "", 0});
        ApplyLook(direct, row.Caption, 100);
        ExpectSamePixels(viaRow, direct);
    }
    // Without the count, a table with no InstaLike rows would pass.
    EXPECT_EQ(entries, 18);
}

} // namespace
} // namespace pelk
