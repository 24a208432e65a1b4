// Sheet pages numbered for an output: placements taken page by page in the order of their cell
// numbers (not of their keys' text), only documents that take numbers replaced, and the pages'
// other members and labels left as they were.
#include "support/TempFolder.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputNumbering.h"
#include "mainwindow/output/SheetNumbering.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvane::Core::Json;

// These tests build pages as plain JSON, number them in place with one numbering run over a
// profile folder of their own, and compare the texts that come out. The helpers make the two kinds
// of label that matter, one with a counter and one without, and place them under chosen cell keys.
// The counter starts at 1 with step 1 and three digits, so the first label reads "№ 001".
Json SheetCounterLabel()
{
    return {{"id", "label"}, {"ziver", {{"widthMM", 40}, {"heightMM", 30}}},
        {"variables", Json::array({{{"id", "5d1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"kind", "counter"},
            {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 3}}})},
        {"elements", Json::array({{{"id", "t"}, {"kind", "text"}, {"text", "№ {Номер}"}}})}};
}

Json SheetPlainLabel()
{
    return {{"id", "plain"}, {"ziver", {{"widthMM", 40}, {"heightMM", 30}}},
        {"elements", Json::array({{{"id", "t"}, {"kind", "text"}, {"text", "Кефир"}}})}};
}

// The key is written twice, as the name of the placement and as its "cell" member, so a test can
// see that numbering changes the document and leaves the member beside it alone.
Json SheetPage(std::vector<std::pair<std::string, Json>> placements)
{
    Json page {{"columns", 3}, {"placements", Json::object()}};
    for (auto& [key, document] : placements) {
        page["placements"][key] = {{"cell", key}, {"document", std::move(document)}};
    }
    return page;
}

// Reads the first element only, which is enough because both labels here have just one, their
// text.
std::string PlacedText(const Json& page, const std::string& key)
{
    return page["placements"][key]["document"]["elements"][0]["text"].get<std::string>();
}

class SheetNumberingTest : public testing::Test {
protected:
    // A new GUID in the folder's name keeps the tests' counters apart, so each starts from the
    // counter's own first number.
    const TempFolder profile {Tamsel::Paths::At("runtime") + "/sheet-numbering-" + Orvane::Core::GuidText::NewCompact(), {}};
};

TEST_F(SheetNumberingTest, NumbersPlacementsInCellOrderPageByPage)
{
    // The cells are given as 10, 2, 1. Sorted as text they would run 1, 10, 2 and cell 10 would
    // get 002; in cell order it gets 003. The second page goes on from there with 004.
    std::vector<Json> pages {SheetPage({{"10", SheetCounterLabel()}, {"2", SheetCounterLabel()}, {"1", SheetCounterLabel()}}),
        SheetPage({{"0", SheetPlainLabel()}, {"4", SheetCounterLabel()}})};
    // Number changes the pages in place, so the plain placement is copied beforehand to have
    // something to compare with.
    const Json plainBefore = pages[1]["placements"]["0"];
    Tamsel::OutputNumbering numbering(profile.Path());

    Tamsel::SheetNumbering::Number(numbering.Run(), pages);

    EXPECT_EQ(PlacedText(pages[0], "1"), "№ 001");
    EXPECT_EQ(PlacedText(pages[0], "2"), "№ 002");
    EXPECT_EQ(PlacedText(pages[0], "10"), "№ 003");
    // A plain label is a copy too, but takes nothing and stays as it was.
    EXPECT_EQ(pages[1]["placements"]["0"], plainBefore);
    EXPECT_EQ(PlacedText(pages[1], "4"), "№ 004");
    // A numbered document carries its number as finished text and no longer holds the counter it
    // came from.
    EXPECT_FALSE(pages[0]["placements"]["1"]["document"].contains("variables"));
    EXPECT_EQ(pages[0]["columns"], 3);
    EXPECT_EQ(pages[0]["placements"]["10"]["cell"], "10");
    EXPECT_TRUE(numbering.Run().Any());
}

TEST_F(SheetNumberingTest, AKeyThatIsNoCellNumberFails)
{
    // The valid cell "1" beside "x" shows that one bad key is enough to fail the whole call.
    std::vector<Json> pages {SheetPage({{"1", SheetCounterLabel()}, {"x", SheetCounterLabel()}})};
    Tamsel::OutputNumbering numbering(profile.Path());
    EXPECT_THROW(Tamsel::SheetNumbering::Number(numbering.Run(), pages), std::invalid_argument);
}

}
