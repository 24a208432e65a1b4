// Media keys read and written, the user's own size, the size texts and the media list.
#include "appcore/printwindow/MediaSizes.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using Orvane::Core::Json;

// Both bounds belong to the range: 5.x1000 reads as 5 by 1000, while 4x40 and 58x1001 give no
// size. The separator is one lower-case x, and a comma is refused both as a decimal mark and as a
// thousands mark.
TEST(MediaKeys, AKeyIsTwoInvariantNumbersJoinedByXEachFrom5To1000)
{
    struct Row {
        const char* key;
        std::optional<std::pair<double, double>> size;
    };
    // In +58x.5e1 the second number is 0.5 times 10, which is 5 and lands right on the lower
    // bound. 1e400 is too large for a double and 1e-400 too small, so neither yields a size.
    const Row rows[] = {
        {"58x40", std::pair(58.0, 40.0)},
        {"1e2x50", std::pair(100.0, 50.0)},
        {"101.6x152.4", std::pair(101.6, 152.4)},
        {" 58 x\t40 ", std::pair(58.0, 40.0)},
        {"+58x.5e1", std::pair(58.0, 5.0)},
        {"5.x1000", std::pair(5.0, 1000.0)},
        {"4x40", std::nullopt},
        {"58x1001", std::nullopt},
        {"58x40x2", std::nullopt},
        {"58*40", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"58X40", std::nullopt},
        {"58,5x40", std::nullopt},
        {"1,000x40", std::nullopt},
        {"-58x40", std::nullopt},
        {"58x4e", std::nullopt},
        {"NaNx40", std::nullopt},
        {"Infinityx40", std::nullopt},
        {"58x1e400", std::nullopt},
        {"58x1e-400", std::nullopt},
        {"58 40x40", std::nullopt},
    };
    for (const Row& row : rows) {
        const auto size = Tamsel::MediaSize(row.key);
        // An assertion is needed here, because the block below dereferences row.size and may do so
        // only when both sides agree that there is a size.
        ASSERT_EQ(size.has_value(), row.size.has_value()) << row.key;
        if (size) {
            EXPECT_DOUBLE_EQ(size->WidthMm, row.size->first) << row.key;
            EXPECT_DOUBLE_EQ(size->HeightMm, row.size->second) << row.key;
        }
    }
}

TEST(MediaKeys, KeysAndTextsWriteAtMostTwoDecimals)
{
    EXPECT_EQ(Tamsel::MediaKey(101.6, 152.4), "101.6x152.4");
    EXPECT_EQ(Tamsel::MediaKey(58.004, 40), "58x40");
    // The third decimal is rounded, not cut off: 57.255 becomes 57.26. Trailing zeros are dropped,
    // so 40.5 stays 40.5.
    EXPECT_EQ(Tamsel::MediaKey(57.255, 40.5), "57.26x40.5");
    // The text for people has a decimal comma and a spaced ×, while the key keeps the point and
    // the x that MediaSize can read back.
    EXPECT_EQ(Tamsel::SizeText(101.6, 152.4), "101,6 × 152,4");
    EXPECT_EQ(Tamsel::SizeText(58, 40), "58 × 40");
}

TEST(MediaKeys, TheOwnSizeReadsCrossesCommasAndSpaces)
{
    struct Row {
        const char* typed;
        std::optional<std::string> key;
    };
    // The second row is separated by the Cyrillic letter х, which looks like the Latin x in its
    // key. The typed numbers are rewritten as a key would be, so 58.004x30 ends up as 58x30, and 3
    // × 30 fails on the lower bound of 5.
    const Row rows[] = {
        {"58 × 30", "58x30"},
        {"58х30", "58x30"},
        {"101,6 x 152,4", "101.6x152.4"},
        {"58.004x30", "58x30"},
        {"58 * 30", std::nullopt},
        {"58;30", std::nullopt},
        {"58X30", std::nullopt},
        {"3 × 30", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Tamsel::OwnMediaKey(row.typed), row.key) << row.typed;
    }
}

TEST(MediaKeys, TheLabelSizeComesFromItsZiverObject)
{
    const auto size = Tamsel::ZiverSizeOf(Json::parse(R"({"ziver":{"widthMM":58,"heightMM":40.5}})"));
    EXPECT_EQ(size.WidthMm, 58);
    EXPECT_EQ(size.HeightMm, 40.5);
    // A number written as a string is refused, not converted, and a missing object throws the same
    // error type.
    EXPECT_THROW(Tamsel::ZiverSizeOf(Json::parse(R"({"ziver":{"widthMM":"58","heightMM":40}})")), Tamsel::TamselError);
    EXPECT_THROW(Tamsel::ZiverSizeOf(Json::object()), Tamsel::TamselError);
}

TEST(MediaChoices, TheLabelFirstThenOtherRollSizesOnceThenTheJobsOwnKeyThenOwn)
{
    const auto choices = Tamsel::MediaChoices({58, 40}, "ziver", false);
    ASSERT_GE(choices.size(), 3U);
    EXPECT_EQ(choices.front(), (Tamsel::MediaChoice {"ziver", "58 × 40 мм — как у этикетки"}));
    EXPECT_EQ(choices.back(), (Tamsel::MediaChoice {"own", "Свой размер"}));
    const auto listed = [&choices](const std::string& key) {
        return std::count_if(choices.begin(), choices.end(), [&key](const auto& c) { return c.key == key; });
    };
    // The roll table holds 58 × 40 twice and 75 × 120 twice: the label's size is left out, the rest once.
    EXPECT_EQ(listed("58x40"), 0);
    EXPECT_EQ(listed("75x120"), 1);
    EXPECT_EQ(listed("101.6x152.4"), 1);
    // One entry for the label, 20 roll sizes and one for the own size make 22.
    EXPECT_EQ(choices.size(), 1U + 20U + 1U);
    EXPECT_NE(std::find(choices.begin(), choices.end(), Tamsel::MediaChoice {"101.6x152.4", "101,6 × 152,4 мм"}),
        choices.end());

    // Within 0.01 mm the roll's 58 × 40 is still the label's own size.
    const auto near = Tamsel::MediaChoices({58.004, 40.01}, "ziver", true);
    EXPECT_EQ(near.front().text, "58 × 40,01 мм — лист");
    // The differences are 0.004 and 0.01 mm, so the roll entry is still left out and the count
    // does not change.
    EXPECT_EQ(near.size(), choices.size());
    // At 0.02 mm the sizes count as different, and 58 × 40 returns as an entry of its own.
    EXPECT_EQ(Tamsel::MediaChoices({58.02, 40}, "ziver", false).size(), choices.size() + 1);

    const auto own = Tamsel::MediaChoices({58, 40}, "61.5x33", false);
    ASSERT_EQ(own.size(), choices.size() + 1);
    EXPECT_EQ(own[own.size() - 2], (Tamsel::MediaChoice {"61.5x33", "61,5 × 33 мм"}));
    // A key adds an entry only when it is a valid size not listed yet: 58x30 is in the list
    // already, and 4x4 is below the smallest side.
    EXPECT_EQ(Tamsel::MediaChoices({58, 40}, "58x30", false).size(), choices.size());
    EXPECT_EQ(Tamsel::MediaChoices({58, 40}, "4x4", false).size(), choices.size());
}

}
