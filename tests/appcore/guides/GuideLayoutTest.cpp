// Layouts of guides: the guides a layout builds on a label, merging them into a document's guides
// under the cap, and the layout form's texts read into settings.
#include "appcore/guides/GuideLayout.h"
#include "appcore/guides/GuideLines.h"

#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Tests guide layouts from the form to the document: Read turns the form's texts into settings in
// millimetres, Build turns settings and a label size into guides, and Merge or Append adds guides
// to those a document has, up to 1000. GuideLines, the index of lines already present, is checked
// against a plain search. Most tests start from the default settings, change a few keys and
// compare positions, because every guide gets a fresh id. On the 58 × 40 label used almost
// throughout, the default 5 mm margins give lines at 5 and 53 across and at 5 and 35 down.
Json Label(double width, double height) { return Json {{"widthMM", width}, {"heightMM", height}}; }

// update replaces just the keys named in changes, so each table row lists only what differs from
// the defaults.
Json Settings(const Json& changes)
{
    Json settings = GuideLayout::Defaults();
    settings.update(changes);
    return settings;
}

// The positions of the guides of one orientation, in the order given.
std::vector<double> Positions(const Json& guides, const std::string& orientation)
{
    // The order of the guides is kept, so the tables also pin the order in which lines of one
    // orientation are built.
    std::vector<double> positions;
    for (const Json& guide : guides) {
        if (guide["orientation"] == orientation) {
            positions.push_back(guide["positionMM"].get<double>());
        }
    }
    return positions;
}

Json Guide(const std::string& orientation, double position)
{
    // Each call makes a new id, so two guides at the same position are unequal as JSON though they
    // are the same line.
    return Json {{"id", Orvane::Core::GuidText::New()}, {"orientation", orientation}, {"positionMM", position}};
}

// Guides at 1000 distinct vertical positions less the count asked.
Json Guides(std::size_t count)
{
    // Positions run 100, 101, 102 and so on, clear of the 58 mm label, so none coincides with a
    // line of the default layout and every layout line counts as new.
    Json guides = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        guides.push_back(Guide("vertical", 100 + static_cast<double>(i)));
    }
    return guides;
}

void ExpectPositions(const std::vector<double>& shown, const std::vector<double>& expected)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on. It is needed here
    // because the loop indexes expected by the size of shown.
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i], expected[i], 1e-9) << "guide " << i;
    }
}

TEST(GuideLayoutTest, BuildsMarginsThenColumnsThenRowsWithEveryLineOnce)
{
    struct Row {
        const char* Name;
        Json LabelSize;
        Json Changes;
        std::vector<double> Vertical;
        std::vector<double> Horizontal;
    };
    // Margin lines come first, so columns add only edges not yet there. Three columns on 60 mm are
    // 20 wide: 0 and 60 exist, and 20 and 40 follow. A left margin of 70 is held to 58, and a
    // right one of 70 to 0. Columns of 40 from the margin at 5 give 5, 45 and 85. Widths of 10
    // with a gap of 5 give 0, 10, 15 and 25. Two rows share 40 - 5 - 5 = 30, so the new edge is 5
    // + 15 = 20. A count of 2.9 becomes 2, with the edge at 29.
    const Row rows[] = {
        {"the defaults: one column whose edges are the margin guides", Label(58, 40), Json::object(), {5, 53}, {5, 35}},
        {"three automatic columns between zero margins share their edges", Label(60, 40),
            {{"columns", 3}, {"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}, {0, 60, 20, 40}, {0, 40}},
        {"margins larger than the label are held to its edges", Label(58, 40),
            {{"columnsEnabled", false}, {"left", 70}, {"right", 70}, {"top", 50}, {"bottom", 50}}, {58, 0}, {40, 0}},
        {"negative margins and gaps count as none", Label(58, 40),
            {{"columns", 2}, {"gapX", -4}, {"left", -3}, {"right", 0}, {"top", 0}, {"bottom", 0}}, {0, 58, 29}, {0, 40}},
        {"columns wider than the label run past it: the form refuses them", Label(58, 40),
            {{"columns", 2}, {"columnWidthMM", 40}}, {5, 53, 45, 85}, {5, 35}},
        {"explicit columns with gaps and no margins", Label(58, 40),
            {{"marginsEnabled", false}, {"columns", 2}, {"columnWidthMM", 10}, {"gapX", 5}}, {0, 10, 15, 25}, {}},
        {"rows follow the columns, their new edge after the margins", Label(58, 40),
            {{"columnsEnabled", false}, {"rowsEnabled", true}, {"rows", 2}}, {5, 53}, {5, 35, 20}},
        {"a fractional count is cut, and none is raised to one", Label(58, 40),
            {{"columns", 2.9}, {"rowsEnabled", true}, {"rows", 0}, {"marginsEnabled", false}}, {0, 29, 58}, {0, 40}},
        {"nothing switched on builds nothing", Label(58, 40),
            {{"columnsEnabled", false}, {"marginsEnabled", false}}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Json built = GuideLayout::Build(row.LabelSize, Settings(row.Changes));
        ExpectPositions(Positions(built, "vertical"), row.Vertical);
        ExpectPositions(Positions(built, "horizontal"), row.Horizontal);
        std::vector<std::string> ids;
        for (const Json& guide : built) {
            // This has to stop the test: with fewer than three keys the std::next calls below
            // would step past the end.
            ASSERT_EQ(guide.size(), 3U);
            EXPECT_EQ(guide.begin().key(), "id");
            EXPECT_EQ(std::next(guide.begin()).key(), "orientation");
            EXPECT_EQ(std::next(guide.begin(), 2).key(), "positionMM");
            const std::string id = guide["id"].get<std::string>();
            EXPECT_TRUE(Orvane::Core::GuidText::IsValid(id)) << id;
            // The set has no capital letters, so an id must also be in lower case.
            EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
            // ids holds only the guides before this one, so a count of 0 means the id is new
            // within the layout.
            EXPECT_EQ(std::ranges::count(ids, id), 0);
            ids.push_back(id);
        }
    }
}

TEST(GuideLayoutTest, BuildReadsMissingSettingsAsDefaultsAndRefusesWrongKinds)
{
    // An empty object stands for the defaults in full: margins of 5 on 58 mm give 5 and 53.
    ExpectPositions(Positions(GuideLayout::Build(Label(58, 40), Json::object()), "vertical"), {5, 53});
    // The text "3" is not converted to a number. The result joins the error code and the name of
    // the setting with "|".
    EXPECT_EQ(TestSupport::CodeAndFieldOf([] { GuideLayout::Build(Label(58, 40), Settings({{"columns", "3"}})); }),
        "INVALID_NUMBER|columns");
    // Likewise the number 1 is not taken for true.
    EXPECT_EQ(TestSupport::CodeAndFieldOf(
                  [] { GuideLayout::Build(Label(58, 40), Settings({{"marginsEnabled", 1}})); }),
        "INVALID_BOOLEAN|marginsEnabled");
}

TEST(GuideLayoutTest, SameLineIsTheSameOrientationWithinAHundredThousandthOfAMillimetre)
{
    // Gaps of 0.00005 and 0.0002 mm lie on either side of the tolerance. The ids differ in each
    // pair and play no part.
    EXPECT_TRUE(GuideLayout::SameLine(Guide("vertical", 10), Guide("vertical", 10.00005)));
    EXPECT_FALSE(GuideLayout::SameLine(Guide("vertical", 10), Guide("vertical", 10.0002)));
    EXPECT_FALSE(GuideLayout::SameLine(Guide("vertical", 10), Guide("horizontal", 10)));
}

// The ordered lines answer as comparing with every line would, also where positions crowd round
// the tolerance.
TEST(GuideLayoutTest, TheLineIndexAnswersAsALinearSearch)
{
    // The fixed seed repeats the same positions from run to run, so a failure can be reproduced.
    std::mt19937 random(136);
    // Steps fall on both sides of the 0.0001 tolerance, so "held" and "new" both come up often.
    std::uniform_real_distribution<double> step(0.00005, 0.00015);
    GuideLines lines;
    std::vector<double> added;
    // 4000 steps of about 0.0001 cover some 0.4 mm, so the positions start below zero and cross it
    // on the way.
    double at = -0.2;
    for (int i = 0; i < 4000; ++i) {
        at += step(random);
        // The reference answer compares with every line added. The comparison is strict: a line a
        // full 0.0001 away is a new one.
        const bool linear = std::ranges::any_of(added, [at](double other) { return std::abs(other - at) < 0.0001; });
        ASSERT_EQ(lines.Holds("vertical", at), linear) << "position " << at;
        // Vertical lines must not answer for horizontal ones at the same position.
        EXPECT_FALSE(lines.Holds("horizontal", at));
        // A position that is already held is not added, so it does not extend the reach of its
        // neighbour. After a line at 0, 0.00006 is skipped, and 0.00012 is then compared with 0
        // and counts as new.
        if (!linear) {
            lines.Add("vertical", at);
            added.push_back(at);
        }
    }
}

TEST(GuideLayoutTest, MergingAddsOnlyNewLinesAndReplacingStartsFromNone)
{
    const Json label = Label(58, 40);
    // A null list of guides is merged as an empty one.
    const Json first = GuideLayout::Merge(nullptr, GuideLayout::Build(label, GuideLayout::Defaults()), false);
    ASSERT_EQ(first.size(), 4U);
    // The second Build makes new ids, so equality shows that the guides already there win and the
    // repeated ones are dropped.
    const Json again = GuideLayout::Merge(first, GuideLayout::Build(label, GuideLayout::Defaults()), false);
    EXPECT_EQ(again, first) << "the same layout twice adds nothing";

    // 5.00004 is within the tolerance of the layout's line at 5, so that line is left out and the
    // existing guide keeps its exact position. The horizontal guide at 12 matches nothing.
    Json existing = Json::array({Guide("vertical", 5.00004), Guide("horizontal", 12)});
    existing[1]["note"] = "other keys stay";
    const Json merged = GuideLayout::Merge(existing, GuideLayout::Build(label, GuideLayout::Defaults()), false);
    EXPECT_EQ(merged[0], existing[0]);
    EXPECT_EQ(merged[1], existing[1]);
    // Existing guides stay in front and new lines follow in the order built.
    ExpectPositions(Positions(merged, "vertical"), {5.00004, 53});
    ExpectPositions(Positions(merged, "horizontal"), {12, 5, 35});

    const Json built = GuideLayout::Build(label, Settings({{"columns", 2}}));
    // With replace on, the result is the built list itself, ids included, and nothing of existing
    // is left.
    EXPECT_EQ(GuideLayout::Merge(existing, built, true), built);
}

TEST(GuideLayoutTest, NoMoreThanAThousandGuidesAfterAMergeOrAnAppend)
{
    const Json label = Label(58, 40);
    const Json built = GuideLayout::Build(label, GuideLayout::Defaults());
    // Gives the message of the refusal, or an empty text when the merge goes through.
    const auto mergeFails = [&](const Json& existing, bool replace) {
        return TestSupport::MessageOf<InvalidDataError>([&] { GuideLayout::Merge(existing, built, replace); });
    };
    // The default layout brings four new lines: 996 + 4 is exactly 1000 and passes, 997 + 4 is
    // 1001 and fails.
    EXPECT_EQ(mergeFails(Guides(996), false), "");
    EXPECT_EQ(mergeFails(Guides(997), false), GuideLayout::FullText);
    EXPECT_EQ(mergeFails(Guides(2000), true), "") << "replacing drops the guides before";

    // A full document takes a layout whose lines it already has.
    Json full = GuideLayout::Merge(Guides(996), built, false);
    // The cap applies to the result after repeated lines are dropped: 1000 + 0 is still 1000.
    EXPECT_EQ(mergeFails(full, false), "");

    const auto appendFails = [](const Json& existing) {
        return TestSupport::MessageOf<InvalidDataError>([&] { GuideLayout::Append(existing, Guide("vertical", 1)); });
    };
    // The count after the append decides: 999 + 1 passes, while full already holds 1000.
    EXPECT_EQ(appendFails(Guides(999)), "");
    EXPECT_EQ(appendFails(full), GuideLayout::FullText);
    const Json appended = GuideLayout::Append(nullptr, Guide("horizontal", 3));
    ASSERT_EQ(appended.size(), 1U);
    EXPECT_EQ(appended[0]["positionMM"], 3);
}

// The texts of the default form in millimetres, with the row's changes.
std::map<std::string, std::string> Texts(const std::map<std::string, std::string>& changes)
{
    // These are texts as typed, not numbers, so a change can hold anything a user may enter, an
    // empty text included.
    std::map<std::string, std::string> texts {{"columns", "1"}, {"columnWidthMM", "0"}, {"gapX", "0"}, {"rows", "1"},
        {"rowHeightMM", "0"}, {"gapY", "0"}, {"top", "5"}, {"left", "5"}, {"bottom", "5"}, {"right", "5"}};
    for (const auto& [key, text] : changes) {
        texts[key] = text;
    }
    return texts;
}

TEST(GuideLayoutTest, ReadingTheFormNamesTheFirstFieldThatFails)
{
    struct Row {
        const char* Units;
        std::map<std::string, std::string> Changes;
        Json Switches;
        std::optional<GuideFormError> Error;
    };
    const GuideFormError columns {"columns", GuideLayout::CountError};
    const auto size = [](const char* key) { return GuideFormError {key, GuideLayout::SizeError}; };
    // Sizes are limited to 1000 mm whatever the unit: 100 cm passes and 100,001 cm, which is
    // 1000.01 mm, does not; 39,37 inches are 999.998 mm and pass, 39,38 are 1000.252 and do not.
    // Counts are whole numbers from 1 to 1000, and " 1e3 " is read as 1000. Where two fields are
    // wrong, the earlier one in the form is named, as with gapY before right.
    const Row rows[] = {
        {"mm", {}, Json::object(), std::nullopt},
        {"mm", {{"columns", "0"}}, Json::object(), columns},
        {"mm", {{"columns", "1,5"}}, Json::object(), columns},
        {"mm", {{"columns", "1001"}}, Json::object(), columns},
        {"mm", {{"columns", " 1e3 "}}, Json::object(), std::nullopt},
        {"mm", {{"rows", "abc"}}, Json::object(), GuideFormError {"rows", GuideLayout::CountError}},
        {"mm", {{"rows", ""}}, Json::object(), GuideFormError {"rows", GuideLayout::CountError}},
        {"mm", {{"gapX", "-1"}}, Json::object(), size("gapX")},
        {"mm", {{"gapY", "1000,01"}}, Json::object(), size("gapY")},
        {"mm", {{"gapY", "1000"}}, Json::object(), std::nullopt},
        {"cm", {{"gapX", "100"}, {"top", "0,5"}, {"left", "0,5"}, {"bottom", "0,5"}, {"right", "0,5"}}, Json::object(),
            std::nullopt},
        {"cm", {{"gapX", "100,001"}}, Json::object(), size("gapX")},
        {"cm", {{"top", "-0,1"}}, Json::object(), size("top")},
        {"in", {{"right", "39,37"}}, Json::object(), std::nullopt},
        {"in", {{"right", "39,38"}}, Json::object(), size("right")},
        // Fields of a section that is off are read all the same, in the form's order.
        {"mm", {{"right", "x"}, {"gapY", "-2"}}, {{"rowsEnabled", false}}, size("gapY")},
        {"mm", {{"columns", "0"}, {"gapX", "-1"}}, Json::object(), columns},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Units) + " " + Json(row.Changes).dump());
        // Read writes into the settings it is given, so each row starts with its own.
        Json settings = Settings(row.Switches);
        EXPECT_EQ(GuideLayout::Read(Texts(row.Changes), row.Units, Label(58, 40), settings), row.Error);
    }
}

TEST(GuideLayoutTest, ReadingStoresMillimetresAndKeepsCountsWhole)
{
    Json settings = GuideLayout::Defaults();
    // In centimetres "1,25" is stored as 12.5 mm, and a point works like a comma: "0.4" becomes 4.
    const auto texts = Texts({{"columns", "3"}, {"columnWidthMM", "1,25"}, {"rows", "7"}, {"top", "0.4"}, {"left", "0,5"},
        {"bottom", "0,5"}, {"right", "0,5"}});
    ASSERT_EQ(GuideLayout::Read(texts, "cm", Label(58, 40), settings), std::nullopt);
    // Equality with 3 would also accept 3.0, so the stored type is checked separately.
    EXPECT_TRUE(settings["columns"].is_number_integer());
    EXPECT_EQ(settings["columns"], 3);
    EXPECT_EQ(settings["rows"], 7);
    EXPECT_DOUBLE_EQ(settings["columnWidthMM"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(settings["top"].get<double>(), 4);
    EXPECT_DOUBLE_EQ(settings["left"].get<double>(), 5);

    // A failure leaves the fields after it as they were.
    Json partly = GuideLayout::Defaults();
    // Fields are read and stored one by one: columns becomes 4, gapX fails, and rows is never
    // reached and stays 1. Settings are not rolled back, so a caller that needs all or nothing
    // should pass a copy.
    ASSERT_TRUE(GuideLayout::Read(Texts({{"columns", "4"}, {"gapX", "x"}, {"rows", "9"}}), "mm", Label(58, 40), partly));
    EXPECT_EQ(partly["columns"], 4);
    EXPECT_EQ(partly["rows"], 1);
}

TEST(GuideLayoutTest, ColumnsAndRowsOfAnExplicitSizeMustFitTheLabel)
{
    struct Row {
        const char* Units;
        std::map<std::string, std::string> Changes;
        Json Switches;
        std::optional<GuideFormError> Error;
    };
    // Margins leave 58 - 10 = 48 mm across and 40 - 10 = 30 down. Two columns of 25 need 50 and
    // are refused, two of 24 fit exactly, and 24,00004 goes over by 0.00008, which is tolerated.
    // Gaps count: 3 × 15 + 2 × 2 = 49 is too wide. Without margins 50 fits into 58. Three rows of
    // 11 need 33. The message uses the form's unit and rounds, so 2,333 shows as 2,33.
    const Row rows[] = {
        {"mm", {{"columns", "2"}, {"columnWidthMM", "25"}}, Json::object(),
            GuideFormError {"columnWidthMM", "Столбцы не помещаются: 2 × 25 мм шире этикетки"}},
        {"cm", {{"columns", "2"}, {"columnWidthMM", "2,5"}, {"top", "0,5"}, {"left", "0,5"}, {"bottom", "0,5"},
                   {"right", "0,5"}},
            Json::object(), GuideFormError {"columnWidthMM", "Столбцы не помещаются: 2 × 2,5 см шире этикетки"}},
        {"in", {{"columns", "1"}, {"columnWidthMM", "2,333"}}, Json::object(),
            GuideFormError {"columnWidthMM", "Столбцы не помещаются: 1 × 2,33 дюйм шире этикетки"}},
        {"mm", {{"columns", "2"}, {"columnWidthMM", "24"}}, Json::object(), std::nullopt},
        {"mm", {{"columns", "2"}, {"columnWidthMM", "24,00004"}}, Json::object(), std::nullopt},
        {"mm", {{"columns", "3"}, {"columnWidthMM", "15"}, {"gapX", "2"}}, Json::object(),
            GuideFormError {"columnWidthMM", "Столбцы не помещаются: 3 × 15 мм шире этикетки"}},
        {"mm", {{"columns", "2"}, {"columnWidthMM", "25"}}, {{"marginsEnabled", false}}, std::nullopt},
        {"mm", {{"columns", "2"}, {"columnWidthMM", "25"}}, {{"columnsEnabled", false}}, std::nullopt},
        {"mm", {{"rows", "3"}, {"rowHeightMM", "11"}}, {{"rowsEnabled", true}},
            GuideFormError {"rowHeightMM", "Строки не помещаются: 3 × 11 мм выше этикетки"}},
        {"mm", {{"rows", "3"}, {"rowHeightMM", "11"}}, Json::object(), std::nullopt},
        {"mm", {{"columns", "2"}, {"columnWidthMM", "25"}, {"rows", "3"}, {"rowHeightMM", "11"}},
            {{"rowsEnabled", true}}, GuideFormError {"columnWidthMM", "Столбцы не помещаются: 2 × 25 мм шире этикетки"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Units) + " " + Json(row.Changes).dump());
        Json settings = Settings(row.Switches);
        // A section that is switched off is not checked for fit. When both columns and rows are
        // too large, the columns are reported.
        EXPECT_EQ(GuideLayout::Read(Texts(row.Changes), row.Units, Label(58, 40), settings), row.Error);
    }
}

}
}
