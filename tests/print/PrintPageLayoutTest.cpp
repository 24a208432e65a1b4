// Which labels land on which page, the limit of one print, the grid of a page and the cell of each label.
#include "core/services/TamselError.h"
#include "print/sheets/PrintPageLayout.h"
#include "print/sheets/PrintSheetOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace PrintPageLayoutTests {

using Orvane::Print::GridCell;
using Orvane::Print::GridSize;
using Orvane::Print::PrintPageLayout;
using Orvane::Print::PrintSheetOptions;
using Pages = std::vector<PrintPageLayout::Page>;

// An absent `order` means all labels from 0 to count - 1, while an empty one means none.
// `expected` holds label indexes page by page.
struct ArrangeCase {
    const char* name;
    std::int32_t count;
    std::optional<std::vector<std::int32_t>> order;
    std::int32_t copies;
    bool collate;
    std::int32_t perPage;
    const char* parity;
    bool reverse;
    Pages expected;
};

TEST(PrintPageLayout, ArrangesCopiesSubsetsParityAndReverse)
{
    // The steps run in a fixed order: drop unknown labels, repeat for copies, cut into pages, keep
    // odd or even pages counted from 1, then reverse. In "subset collated, even, reversed" the
    // even page of [3, 1, 0, 3] [1, 0] is [1, 0]; reversing first would have kept [3, 1, 0, 3].
    // Uncollated copies repeat each label in place, collated ones repeat the whole list, and a new
    // copy may start in the middle of a page.
    const std::vector<ArrangeCase> cases = {
        {"copies uncollated", 3, std::nullopt, 2, false, 4, "", false, {{0, 0, 1, 1}, {2, 2}}},
        {"copies collated", 3, std::nullopt, 2, true, 4, "", false, {{0, 1, 2, 0}, {1, 2}}},
        {"last page partly filled", 7, std::nullopt, 1, false, 3, "", false, {{0, 1, 2}, {3, 4, 5}, {6}}},
        // The pages turn round, the labels inside a page keep their order.
        {"reverse keeps labels in a page", 7, std::nullopt, 1, false, 3, "", true, {{6}, {3, 4, 5}, {0, 1, 2}}},
        {"odd pages", 5, std::nullopt, 1, false, 1, "odd", false, {{0}, {2}, {4}}},
        {"even pages", 5, std::nullopt, 1, false, 1, "even", false, {{1}, {3}}},
        {"odd pages reversed", 5, std::nullopt, 1, false, 1, "odd", true, {{4}, {2}, {0}}},
        {"parity compared exactly", 5, std::nullopt, 1, false, 1, "Odd", false, {{0}, {1}, {2}, {3}, {4}}},
        {"parity with space", 3, std::nullopt, 1, false, 1, "even ", false, {{0}, {1}, {2}}},
        {"chosen order drops unknown labels", 6, std::vector<std::int32_t> {5, 1, 9}, 1, false, 4, "", false,
            {{5, 1}}},
        {"chosen order keeps repeats, drops negatives", 3, std::vector<std::int32_t> {2, -1, 2, 0, 3}, 1, false, 4,
            "", false, {{2, 2, 0}}},
        {"empty chosen order", 3, std::vector<std::int32_t> {}, 2, false, 4, "", false, {}},
        // 3, 3, 3, 1, 1, 1 in pages of two: [3, 3] [3, 1] [1, 1].
        {"subset, copies, even", 4, std::vector<std::int32_t> {3, 1}, 3, false, 2, "even", false, {{3, 1}}},
        {"subset, copies, odd, reversed", 4, std::vector<std::int32_t> {3, 1}, 3, false, 2, "odd", true,
            {{1, 1}, {3, 3}}},
        // 3, 1, 0, 3, 1, 0 in pages of four: [3, 1, 0, 3] [1, 0].
        {"subset collated, even, reversed", 4, std::vector<std::int32_t> {3, 1, 0}, 2, true, 4, "even", true,
            {{1, 0}}},
        {"zero copies print once", 2, std::nullopt, 0, false, 2, "", false, {{0, 1}}},
        {"negative copies print once", 2, std::nullopt, -3, true, 2, "", false, {{0, 1}}},
        {"zero per page is one", 2, std::nullopt, 1, false, 0, "", false, {{0}, {1}}},
        {"negative per page is one", 2, std::nullopt, 2, false, -4, "", false, {{0}, {0}, {1}, {1}}},
        {"no labels", 0, std::nullopt, 5, false, 4, "", false, {}},
        {"negative label count", -5, std::vector<std::int32_t> {0}, 1, false, 4, "", false, {}},
    };
    for (const ArrangeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrintPageLayout::Arrange(
                      row.count, row.order, row.copies, row.collate, row.perPage, row.parity, row.reverse),
            row.expected);
    }
}

// The text of a refusal, and that a refusal is the finished user text.
std::string RefusalOf(std::int32_t count, const std::optional<std::vector<std::int32_t>>& order, std::int32_t copies)
{
    // Collation, page size and parity are fixed, because the cases here vary only what the limit
    // counts. An exception of another type is not caught and fails the test.
    try {
        PrintPageLayout::Arrange(count, order, copies, true, 100, "", false);
    } catch (const Tamsel::InvalidDataError& refusal) {
        // The text is copied into the returned string before the exception object goes away.
        return refusal.what();
    }
    return "arranged";
}

TEST(PrintPageLayout, RefusesMoreThanAMillionLabels)
{
    // Thousands are grouped with a no-break space, so that a number does not split across lines.
    // An ordinary space would look alike but fail the comparison.
    const std::string nbsp = "\u00a0";
    EXPECT_EQ(PrintPageLayout::TooMany(1'000'001),
        "Слишком много этикеток: 1" + nbsp + "000" + nbsp + "001. За одну печать — не больше 1" + nbsp + "000"
            + nbsp + "000. Уменьшите количество.");

    // Exactly a million is still allowed: 1000 labels × 1000 copies in pages of 1000 give 1000
    // pages.
    EXPECT_EQ(PrintPageLayout::Arrange(1000, std::nullopt, 1000, false, 1000, "", false).size(), 1000u);
    EXPECT_EQ(RefusalOf(1'000'001, std::nullopt, 1), PrintPageLayout::TooMany(1'000'001));
    // The refusal names the product, 1,000,002, not the number of labels or of copies.
    EXPECT_EQ(RefusalOf(500'001, std::nullopt, 2), PrintPageLayout::TooMany(1'000'002));
    // Labels × copies is counted in 64 bits.
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // The product is 6,442,450,941. Cut to 32 bits it would read 2,147,483,645, still over the
    // limit, so only the number in the text gives the loss away. The LL keeps the test's own
    // multiplication in 64 bits.
    EXPECT_EQ(RefusalOf(3, std::nullopt, most), PrintPageLayout::TooMany(3LL * most));
    // Only the labels that stay in the chosen order count.
    const std::vector<std::int32_t> mostlyUnknown(1'000'001, 7);
    // With two labels, index 7 is unknown in all 1,000,001 entries, so nothing is left to count.
    // The limit therefore has to be applied after the filter and not to the length of the chosen
    // order.
    EXPECT_EQ(RefusalOf(2, mostlyUnknown, 1), "arranged");
    // Parity comes after the limit: a million and one labels fail even if only half would print.
    EXPECT_THROW(PrintPageLayout::Arrange(1'000'001, std::nullopt, 1, false, 1, "odd", false),
        Tamsel::InvalidDataError);
}

// Label and page sizes need only share a unit, since the grid depends on their ratios.
struct GridCase {
    const char* name;
    std::int32_t perPage;
    double labelWidth, labelHeight, pageWidth, pageHeight;
    GridSize expected;
};

TEST(PrintPageLayout, GridGivesTheLabelsTheLargestCells)
{
    // Each candidate grid is rated by the smaller of cell width / label width and cell height /
    // label height. Seven labels of 100 × 10 on a 100 × 100 page get 1 from 1 × 7 and about 0.14
    // from 7 × 1. Columns × rows equals the count exactly, so a prime count leaves just a single
    // row or a single column. The largest count is itself prime, and on a square page with square
    // labels its two grids tie, which the columns win.
    const std::vector<GridCase> cases = {
        {"six 58 × 40 on A4", 6, 58, 40, 210, 297, {2, 3}},
        {"four 150 × 100 on A4", 4, 150, 100, 210, 297, {1, 4}},
        {"four 100 × 100 on A4", 4, 100, 100, 210, 297, {2, 2}},
        {"any one unit", 4, 100 * 72 / 25.4, 100 * 72 / 25.4, 210 * 72 / 25.4, 297 * 72 / 25.4, {2, 2}},
        // 1 × 2 and 2 × 1 both give scale 1: the more columns win.
        {"tie", 2, 10, 10, 20, 20, {2, 1}},
        {"prime count", 7, 100, 10, 100, 100, {1, 7}},
        {"wide page, prime count", 7, 10, 100, 100, 100, {7, 1}},
        {"one", 1, 58, 40, 210, 297, {1, 1}},
        {"zero", 0, 58, 40, 210, 297, {1, 1}},
        {"negative", -6, 58, 40, 210, 297, {1, 1}},
        {"largest count", std::numeric_limits<std::int32_t>::max(), 1, 1, 10, 10, {2147483647, 1}},
    };
    for (const GridCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PrintPageLayout::Grid(row.perPage, row.labelWidth, row.labelHeight, row.pageWidth,
                      row.pageHeight),
            row.expected);
    }
}

// `index` counts from 0 along the fill order, and the expected cell is column first, then row,
// both from the top left.
struct CellCase {
    std::int32_t index;
    GridSize grid;
    std::int32_t order;
    GridCell expected;
};

TEST(PrintPageLayout, CellFollowsTheFillOrder)
{
    // Orders 0 and 1 fill row by row, 2 and 3 column by column; 1 and 3 start from the right.
    // Index 1 of a 3 × 2 grid is (1, 0) by rows, (0, 1) by columns, and (2, 1) by columns from the
    // right. Index 5 of 2 × 3 is the last cell, where orders 0 and 2 meet, so the 3 × 2 rows are
    // needed to tell them apart.
    const std::vector<CellCase> cases = {
        {5, {2, 3}, 0, {1, 2}},
        {5, {2, 3}, 1, {0, 2}},
        {5, {2, 3}, 2, {1, 2}},
        {5, {2, 3}, 3, {0, 2}},
        {1, {3, 2}, 0, {1, 0}},
        {1, {3, 2}, 1, {1, 0}},
        {1, {3, 2}, 2, {0, 1}},
        {1, {3, 2}, 3, {2, 1}},
        {4, {3, 2}, 1, {1, 1}},
        {4, {3, 2}, 3, {0, 0}},
        // Unknown orders fill rows from the left.
        {4, {3, 2}, 4, {1, 1}},
        {4, {3, 2}, -1, {1, 1}},
    };
    for (const CellCase& row : cases) {
        // The cases have no names, so the trace is put together from their values.
        SCOPED_TRACE("cell " + std::to_string(row.index) + " of " + std::to_string(row.grid.Columns) + " × "
            + std::to_string(row.grid.Rows) + " in order " + std::to_string(row.order));
        EXPECT_EQ(PrintPageLayout::Cell(row.index, row.grid, row.order), row.expected);
    }
}

TEST(PrintSheetOptions, PageSizeAndValueEquality)
{
    PrintSheetOptions options;
    options.MediaWidthMm = 100;
    options.MediaHeightMm = 150;
    options.PaperWidthMm = 210;
    options.PaperHeightMm = 297;
    // Without Fit the page is the media, even though a paper size is set; turning Fit on below
    // switches it to the paper.
    EXPECT_EQ(options.PageMm().Width, 100);
    EXPECT_EQ(options.PageMm().Height, 150);
    PrintSheetOptions fitted = options;
    fitted.Fit = true;
    EXPECT_EQ(fitted.PageMm().Width, 210);
    EXPECT_EQ(fitted.PageMm().Height, 297);

    EXPECT_NE(options, fitted);
    PrintSheetOptions same = options;
    EXPECT_EQ(options, same);
    // The flag counts towards equality even while Fit is off and it has no effect on the page.
    same.DownOnly = true;
    EXPECT_NE(options, same);
    // A length that is not a number still equals itself, as two copies of one setting must.
    options.PaperWidthMm = std::nan("");
    // A plain comparison of doubles says NaN differs from itself, so the options would be unequal
    // to their own copy. Equality has to treat two NaN lengths as the same.
    same = options;
    EXPECT_EQ(options, same);
}

}
