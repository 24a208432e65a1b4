// Columns, rows, page size and cell rectangles of portrait and landscape sheets.
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "sheet/FormatNumbers.h"
#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using Orvane::Core::Json;
using Orvane::Core::MmRect;
using Orvane::SheetComposition::PageSize;
using Orvane::SheetComposition::SaturatingInt32;
using Orvane::SheetComposition::SheetLayout;

// Checks the geometry SheetLayout derives from a sheet's JSON: column and row counts, page size
// and cell rectangles in millimetres, and the errors for bad indexes and values. Sheet and
// DistinctSheet build the inputs, and several tests then overwrite or erase fields before asking
// for a result. The template keeps its portrait numbers in both orientations; only the landscape
// flag makes the results come back transposed.
Json Sheet(bool landscape)
{
    Json sheet = SheetLayout::Empty();
    sheet["landscape"] = landscape;
    return sheet;
}

// A format with distinct values everywhere, so a swapped role shows in the result.
Json DistinctSheet(bool landscape)
{
    Json sheet = Sheet(landscape);
    // A reference, so the assignments below land in the sheet that is returned; a copy would leave
    // it with the default format.
    Json& format = sheet["template"];
    format["pageWidthMM"] = 200;
    format["pageHeightMM"] = 300;
    format["cellWidthMM"] = 50;
    format["cellHeightMM"] = 30;
    format["columns"] = 3;
    format["rows"] = 8;
    format["marginLeftMM"] = 10;
    format["marginRightMM"] = 11;
    format["marginTopMM"] = 5;
    format["marginBottomMM"] = 6;
    format["horizontalGapMM"] = 2;
    format["verticalGapMM"] = 1.5;
    return sheet;
}

// Passes only for an InvalidDataError with exactly this message. A call that returns is recorded
// as a failure, and an exception of another type is not caught here, so it fails the calling test.
void ExpectOutsideSheet(const Json& sheet, int index)
{
    SCOPED_TRACE(index);
    try {
        SheetLayout::Cell(sheet, index);
        ADD_FAILURE() << "cell outside the sheet was accepted";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Ячейка вне листа");
    }
}

TEST(SheetLayoutGeometry, PortraitDefaultFormat)
{
    const Json sheet = Sheet(false);
    EXPECT_EQ(SheetLayout::Columns(sheet), 3);
    EXPECT_EQ(SheetLayout::Rows(sheet), 7);
    EXPECT_EQ(SheetLayout::Page(sheet), (PageSize{210, 297}));
    EXPECT_EQ(SheetLayout::Cell(sheet, 0), (MmRect{18, 8.5, 58, 40}));
    EXPECT_EQ(SheetLayout::Cell(sheet, 4), (MmRect{18 + 58, 8.5 + 40, 58, 40}));
    // The last of 3 × 7 = 21 cells: 20 % 3 gives column 2 and 20 / 3 gives row 6, so the cell
    // starts at x = 134, y = 248.5.
    EXPECT_EQ(SheetLayout::Cell(sheet, 20), (MmRect{18 + 2 * 58, 8.5 + 6 * 40, 58, 40}));
}

TEST(SheetLayoutGeometry, LandscapeDefaultFormatIsTransposed)
{
    const Json sheet = Sheet(true);
    EXPECT_EQ(SheetLayout::Columns(sheet), 7);
    EXPECT_EQ(SheetLayout::Rows(sheet), 3);
    EXPECT_EQ(SheetLayout::Page(sheet), (PageSize{297, 210}));
    // Column 1, row 1 of the shown grid: x = 1 × 40 + 8.5, y = 1 × 58 + 18.
    EXPECT_EQ(SheetLayout::Cell(sheet, 8), (MmRect{48.5, 76, 40, 58}));
}

TEST(SheetLayoutGeometry, LandscapeSwapsGapsAndOffsets)
{
    // Portrait cell 4 is column 1, row 1 of three columns.
    EXPECT_EQ(SheetLayout::Cell(DistinctSheet(false), 4), (MmRect{1 * (50 + 2) + 10, 1 * (30 + 1.5) + 5, 50, 30}));
    // Landscape: eight shown columns, so cell 9 is column 1, row 1; the top margin leads horizontally
    // and the vertical gap separates shown columns.
    const Json landscape = DistinctSheet(true);
    EXPECT_EQ(SheetLayout::Columns(landscape), 8);
    EXPECT_EQ(SheetLayout::Rows(landscape), 3);
    // Gives x = 36.5 and y = 62. With the gaps left in their portrait roles x would be 37, so the
    // mistake would show.
    EXPECT_EQ(SheetLayout::Cell(landscape, 9), (MmRect{1 * (30 + 1.5) + 5, 1 * (50 + 2) + 10, 30, 50}));
}

TEST(SheetLayoutGeometry, MissingOrNullLandscapeMeansPortrait)
{
    Json sheet = Sheet(false);
    sheet.erase("landscape");
    EXPECT_EQ(SheetLayout::Columns(sheet), 3);
    sheet["landscape"] = nullptr;
    EXPECT_EQ(SheetLayout::Page(sheet), (PageSize{210, 297}));
    // Only an absent or null flag falls back to portrait; a number is not converted to a boolean.
    sheet["landscape"] = 1;
    EXPECT_THROW(SheetLayout::Columns(sheet), Json::type_error);
}

TEST(SheetLayoutGeometry, CellIndexMustLieOnTheSheet)
{
    const Json portrait = Sheet(false);
    ExpectOutsideSheet(portrait, -1);
    // Indexes start at 0, so 21 is the first one past the end. Transposing to 7 × 3 keeps the same
    // limit.
    ExpectOutsideSheet(portrait, 21);
    EXPECT_NO_THROW(SheetLayout::Cell(portrait, 20));
    ExpectOutsideSheet(Sheet(true), 21);
}

TEST(SheetLayoutGeometry, ZeroColumnsHaveNoCells)
{
    Json sheet = Sheet(false);
    // With 0 × 7 cells even index 0 lies outside, and it must end in the ordinary error instead of
    // a division by zero columns.
    sheet["template"]["columns"] = 0;
    ExpectOutsideSheet(sheet, 0);
}

TEST(SheetLayoutGeometry, CellCountOverflowFails)
{
    Json sheet = Sheet(false);
    // 70000 × 70000 is 4900000000, beyond a 32-bit int. Wrapped to 32 bits it would be 605032704,
    // a plausible count that would let index 0 through.
    sheet["template"]["columns"] = 70000;
    sheet["template"]["rows"] = 70000;
    EXPECT_THROW(SheetLayout::Cell(sheet, 0), std::overflow_error);
}

TEST(SheetLayoutGeometry, CountsSaturateAndTruncate)
{
    Json sheet = Sheet(false);
    // This is 2 to the power 32, which would become 0 if merely cut to 32 bits; the count has to
    // stop at the largest int instead.
    sheet["template"]["columns"] = 4294967296.0;
    sheet["template"]["rows"] = 2.9;
    EXPECT_EQ(SheetLayout::Columns(sheet), 2147483647);
    EXPECT_EQ(SheetLayout::Rows(sheet), 2);
}

TEST(SheetLayoutGeometry, MissingValuesFailWithTheNumberRule)
{
    Json sheet = Sheet(false);
    sheet["template"].erase("rows");
    try {
        SheetLayout::Rows(sheet);
        ADD_FAILURE() << "missing rows were accepted";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "INVALID_NUMBER");
        EXPECT_EQ(error.Field(), "rows");
    }
    // Without the whole template the page size cannot be read either; here only the error type is
    // checked.
    sheet.erase("template");
    EXPECT_THROW(SheetLayout::Page(sheet), Tamsel::TamselError);
}

// Covers both int32 limits from either side: fractions drop toward zero, values past a limit stay
// at it, and NaN becomes 0. The minimum is spelled -2147483647 - 1 because 2147483648 does not fit
// an int.
TEST(SaturatingInt32, Table)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {nan, 0},
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, 2147483647},
        {2147483647.5, 2147483647},
        {2147483648.0, 2147483647},
        {infinity, 2147483647},
        {-2147483648.5, -2147483647 - 1},
        {-3e9, -2147483647 - 1},
        {-infinity, -2147483647 - 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(SaturatingInt32(row.value), row.expected);
    }
}

}
