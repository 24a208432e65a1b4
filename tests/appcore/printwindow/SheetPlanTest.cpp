// Labels on A4 sheet templates: the template in use, the plan kept across prints, the cells of a
// run with its copies, and how a label is turned and scaled in its cell.
#include "appcore/printwindow/SheetPlan.h"

#include "appcore/printwindow/SheetTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::SheetCell;

// Builds sheet records in memory and checks the layout that follows from them: a record is picked
// as the template, its grid gives the cells per page, and a plan then gives each entry of a run a
// page and a slot. SheetPlans keeps plans by document and template id. A later call with the same
// pair resizes the plan already handed out, so the order of PlanFor calls matters within a test.
// Fit and turning are checked on bare sizes.
Json SheetRecord(const char* id, int columns, int rows)
{
    // Three cells of 70 across and eight of 37 down (296) fit this page; other grids keep the same
    // sizes.
    return Json {{"id", id}, {"type", "sheet"}, {"sheet", {{"columns", columns}, {"rows", rows},
        {"cellWidthMM", 70}, {"cellHeightMM", 37}, {"pageWidthMM", 210}, {"pageHeightMM", 297}}}};
}

TEST(SheetTemplates, OnlyRealSheetFormatsAndTheFirstWithoutAnIdIsUsed)
{
    const Json thermal = {{"id", "t"}, {"type", "thermal"}, {"document", Json::object()}};
    Json ready = SheetRecord("ready", 2, 2);
    ready["kind"] = "document";
    Json noSheet = SheetRecord("nosheet", 2, 2);
    noSheet["sheet"] = nullptr;
    // An empty id still counts as a sheet format and wins over the earlier "a"; without such a
    // record the first sheet is used.
    Json unnamed = SheetRecord("", 3, 8);
    const std::vector<Json> records {thermal, ready, noSheet, SheetRecord("a", 2, 5), unnamed, SheetRecord("b", 1, 1)};

    const auto sheets = Tamsel::SheetTemplates(records);
    ASSERT_EQ(sheets.size(), 3U);
    EXPECT_EQ(sheets[0]["id"], "a");
    EXPECT_EQ(Tamsel::PrintSheetTemplate(records)->at("id"), "");
    EXPECT_EQ(Tamsel::PrintSheetTemplate({thermal, SheetRecord("a", 2, 5), SheetRecord("b", 1, 1)})->at("id"), "a");
    EXPECT_FALSE(Tamsel::PrintSheetTemplate({thermal, ready}));
}

TEST(SheetTemplates, CapacityAndGeometryAreAtLeastOneOfEach)
{
    EXPECT_EQ(Tamsel::SheetCapacity(SheetRecord("a", 3, 8)), 24);
    const Json odd = {{"sheet", {{"columns", 2.5}, {"rows", 3}, {"cellWidthMM", 0.5}, {"cellHeightMM", "40"}}}};
    // The fraction is dropped after multiplying: 2.5 × 3 = 7.5 gives 7, although the geometry
    // below has 2 columns.
    EXPECT_EQ(Tamsel::SheetCapacity(odd), 7);
    EXPECT_EQ(Tamsel::SheetCapacity(Json {{"sheet", Json::object()}}), 1);
    EXPECT_EQ(Tamsel::SheetNumber(odd, "missing"), 0);
    const auto geometry = Tamsel::SheetGeometry(odd);
    EXPECT_EQ(geometry.cellWidth, 1);
    // The text "40" is not read as a number, so the height falls back to the minimum of 1.
    EXPECT_EQ(geometry.cellHeight, 1);
    EXPECT_EQ(geometry.columns, 2);
    EXPECT_EQ(geometry.rows, 3);
    EXPECT_EQ(geometry.pageWidth, 0);
}

TEST(SheetPlans, TheSamePlanForTheSameCountANewOneForAnotherDocumentOrTemplate)
{
    Tamsel::SheetPlans plans;
    const Json sheet = SheetRecord("a", 3, 8);
    const auto first = plans.PlanFor("doc", sheet, 30);
    EXPECT_EQ(first->Key(), "doc|a");
    EXPECT_EQ(first->CellsPerPage(), 24);
    EXPECT_EQ(first->Count(), 30);
    EXPECT_EQ(first->Pages(), 2);
    EXPECT_EQ(plans.PlanFor("doc", sheet, 30), first);

    // The count changes in place, so the pointer taken earlier now shows 24 labels, with slots 0
    // to 23.
    EXPECT_EQ(plans.PlanFor("doc", sheet, 24), first);
    EXPECT_EQ(first->Count(), 24);
    EXPECT_EQ(first->Pages(), 1);
    EXPECT_EQ(first->SlotOf(23), 23);
    EXPECT_EQ(first->SlotOf(24), -1);
    EXPECT_EQ(first->SlotOf(-1), -1);
    EXPECT_EQ(first->Source(7), 7);
    EXPECT_EQ(first->Printed().size(), 24U);

    EXPECT_NE(plans.PlanFor("other", sheet, 24), first);
    const auto noTemplate = plans.PlanFor("other", std::nullopt, 500'000);
    EXPECT_EQ(noTemplate->Key(), "other|");
    EXPECT_EQ(noTemplate->CellsPerPage(), 1);
    EXPECT_EQ(noTemplate->Count(), Tamsel::SheetPlan::MaxLabels);
    EXPECT_EQ(plans.PlanFor("other", std::nullopt, -4)->Count(), 0);
    // The call with -4 has already set this same plan to 0 labels, and an empty plan still has one
    // page.
    EXPECT_EQ(noTemplate->Pages(), 1);
}

TEST(SheetCells, FurtherCopiesFillFurtherSetsOfPages)
{
    Tamsel::SheetPlans plans;
    const auto plan = plans.PlanFor("doc", SheetRecord("a", 3, 8), 30);
    std::vector<std::int32_t> positions;
    for (std::int32_t p = 0; p < 30; ++p) {
        positions.push_back(p);
    }
    const auto thirty = Tamsel::SheetCells(30, positions, *plan);
    ASSERT_EQ(thirty.size(), 30U);
    EXPECT_EQ(thirty[23], (SheetCell {23, 0, 23}));
    // Entry 24 is the first past the 24 cells of page 0; entry 29 lands in slot 29 - 24 = 5.
    EXPECT_EQ(thirty[24], (SheetCell {24, 1, 0}));
    EXPECT_EQ(thirty[29], (SheetCell {29, 1, 5}));

    const auto ten = plans.PlanFor("doc", SheetRecord("a", 3, 8), 10);
    std::vector<std::int32_t> twoCopies;
    for (int copy = 0; copy < 2; ++copy) {
        for (std::int32_t p = 0; p < 10; ++p) {
            twoCopies.push_back(p);
        }
    }
    const auto copies = Tamsel::SheetCells(20, twoCopies, *ten);
    ASSERT_EQ(copies.size(), 20U);
    EXPECT_EQ(copies[9], (SheetCell {9, 0, 9}));
    // The second copy starts on a new page although page 0 has 14 free cells.
    EXPECT_EQ(copies[10], (SheetCell {10, 1, 0}));
    EXPECT_EQ(copies[19], (SheetCell {19, 1, 9}));

    // Entries past the positions and positions without a cell are left out.
    const auto partial = Tamsel::SheetCells(3, {0, 40, 1, 2}, *ten);
    // A count of 3 leaves out the fourth entry, and position 40 has no slot among 10 labels. Entry
    // 2 keeps its own index while taking slot 1.
    EXPECT_EQ(partial, (std::vector<SheetCell> {{0, 0, 0}, {2, 0, 1}}));
}

TEST(SheetFit, ALabelIsTurnedOnlyWhenThatLetsItGrowAndIsNeverEnlarged)
{
    struct Row {
        double labelWidth, labelHeight, cellWidth, cellHeight;
        std::int32_t turns;
        double scale;
    };
    const Row rows[] = {
        {100, 50, 70, 40, 0, 0.7},
        {40, 30, 70, 40, 0, 1},
        {58, 40, 58, 40, 0, 1},
        {40, 58, 58, 40, 1, 1},
        {100, 50, 40, 70, 1, 0.7},
        {50, 50, 25, 100, 0, 0.5},
    };
    for (const Row& row : rows) {
        const auto fit = Tamsel::SheetFit(row.labelWidth, row.labelHeight, row.cellWidth, row.cellHeight);
        EXPECT_EQ(fit.turns, row.turns) << row.labelWidth << " × " << row.labelHeight;
        EXPECT_DOUBLE_EQ(fit.contentScale, row.scale) << row.labelWidth << " × " << row.labelHeight;
        EXPECT_EQ(Tamsel::SheetTurns(row.labelWidth, row.labelHeight, row.cellWidth, row.cellHeight), row.turns);
    }
}

}
