// The sheet format record: default, validation, centring and the empty page.
#include "support/Failures.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "sheet/FormatNumbers.h"
#include "sheet/SheetLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::CompactText;
using Orvane::Core::Json;
using Orvane::Core::JsonEqual;
using Orvane::SheetComposition::LengthNumber;
using Orvane::SheetComposition::SheetLayout;

// The message of the finished-text failure that `call` throws, or "" when it passes.
template <typename Call> std::string FailureOf(Call&& call)
{
    return TestSupport::MessageOf<Tamsel::InvalidDataError>(call);
}

// An empty result means that the format is accepted.
std::string FormatValidationOf(const Json& format)
{
    return FailureOf([&] { SheetLayout::Validate(format); });
}

// Takes the format by value and returns the changed copy, so the base stays as it was and calls
// can be nested to change several keys.
Json With(Json format, const char* key, const Json& value)
{
    format[key] = value;
    return format;
}

TEST(SheetFormat, DefaultKeysValuesAndNumberForms)
{
    const Json format = SheetLayout::Default();
    std::vector<std::string> keys;
    for (const auto& item : format.items()) {
        keys.push_back(item.key());
    }
    // The key order is part of the written form, so the names are compared as a sequence.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "name", "manufacturer", "number", "pageWidthMM", "pageHeightMM", "cellWidthMM",
                        "cellHeightMM", "columns", "rows", "marginLeftMM", "marginRightMM", "marginTopMM",
                        "marginBottomMM", "horizontalGapMM", "verticalGapMM", "automaticallyCentersGrid", "isBuiltIn",
                    }));
    // Whole lengths are written without a fraction. The default grid fills its page exactly: 3 ×
    // 58 + 2 × 18 = 210 and 7 × 40 + 2 × 8.5 = 297. The overflow cases below depend on this.
    EXPECT_EQ(CompactText(format),
        R"({"id":"generic-58x40","name":"Универсальные","manufacturer":"","number":"58 × 40",)"
        R"("pageWidthMM":210,"pageHeightMM":297,"cellWidthMM":58,"cellHeightMM":40,"columns":3,"rows":7,)"
        R"("marginLeftMM":18,"marginRightMM":18,"marginTopMM":8.5,"marginBottomMM":8.5,)"
        R"("horizontalGapMM":0,"verticalGapMM":0,"automaticallyCentersGrid":false,"isBuiltIn":false})");
}

TEST(SheetFormat, Validation)
{
    const Json base = SheetLayout::Default();
    // A 100 × 100 grid of 2 × 2 mm cells on the default page.
    Json dense = With(With(With(With(base, "columns", 100), "rows", 100), "cellWidthMM", 2), "cellHeightMM", 2);
    // The cells take 200 mm each way. The default side margins would bring the width to 236 mm,
    // more than the page's 210, and hide the cell count under a failure to fit.
    dense = With(With(With(With(dense, "marginLeftMM", 0), "marginRightMM", 0), "marginTopMM", 0), "marginBottomMM", 0);
    const std::string badMargin = "Недопустимый параметр листа: marginLeftMM";
    const std::string badCells = "Лист: требуется 1–10000 ячеек";
    const std::string notPositive = "Размер должен быть положительным";
    const std::string noFit = "Сетка не помещается на листе";
    // The rows also fix the order of the checks: range of each number in key order, then the cell
    // count, then positive sizes, then the fit. So 10001 columns fail on the range, while 101 ×
    // 100 cells, still only 202 mm wide, fail on the count. With a 1 mm gap, three columns have
    // two gaps: 174 + 2 + 18 + 16 = 210 fits.
    const struct {
        const char* name;
        Json format;
        std::string failure;
    } cases[] = {
        {"default", base, ""},
        {"fills the page within 0.001 mm", With(base, "marginRightMM", 18.001), ""},
        {"overflows width by 0.002 mm", With(base, "marginRightMM", 18.002), noFit},
        {"overflows height by 0.002 mm", With(base, "marginBottomMM", 8.502), noFit},
        {"gaps count between cells only", With(With(base, "horizontalGapMM", 1), "marginRightMM", 16), ""},
        {"gaps overflow", With(base, "horizontalGapMM", 1), noFit},
        {"10000 cells", dense, ""},
        {"10100 cells", With(dense, "columns", 101), badCells},
        {"fractional columns", With(base, "columns", 2.5), badCells},
        {"zero columns", With(base, "columns", 0), badCells},
        {"zero rows before zero width", With(With(base, "rows", 0), "cellWidthMM", 0), badCells},
        {"zero cell width", With(base, "cellWidthMM", 0), notPositive},
        {"zero page height", With(base, "pageHeightMM", 0), notPositive},
        {"negative margin", With(base, "marginLeftMM", -1), badMargin},
        {"margin above 10000", With(base, "marginLeftMM", 10001), badMargin},
        {"margin of exactly 10000 passes the range", With(base, "marginLeftMM", 10000), noFit},
        {"range is checked in key order", With(With(base, "columns", -1), "pageWidthMM", 20000),
            "Недопустимый параметр листа: pageWidthMM"},
        {"columns out of range", With(base, "columns", 10001), "Недопустимый параметр листа: columns"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatValidationOf(row.format), row.failure);
    }
}

// A value that is not a number gives the coded error naming its key, not one of the finished texts
// above. A string of digits is refused as well, not converted.
TEST(SheetFormat, ValidationOfMissingOrNonNumericValues)
{
    for (const Json& value : {Json(nullptr), Json("12"), Json(true)}) {
        SCOPED_TRACE(CompactText(value));
        try {
            SheetLayout::Validate(With(SheetLayout::Default(), "cellHeightMM", value));
            // Reached only when nothing was thrown; without it an accepted value would pass the
            // test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "INVALID_NUMBER");
            EXPECT_EQ(error.Field(), "cellHeightMM");
        }
    }
}

// The old margins do not matter, since the new ones come from the free space: (210 − 174) / 2 = 18
// and (297 − 280) / 2 = 8.5. The texts are compared so that a moved key or an 18.0 would show.
TEST(SheetFormat, CenterDefaultKeepsItsMarginsAndKeyOrder)
{
    Json format = SheetLayout::Default();
    format["marginLeftMM"] = 3;
    format["marginBottomMM"] = 20;
    SheetLayout::Center(format);
    EXPECT_EQ(CompactText(format), CompactText(SheetLayout::Default()));
}

// The grid is 0.0005 mm wider than the page, which the tolerance allows. Half of that shortage
// would be a negative margin, so both side margins become 0, stored as an integer.
TEST(SheetFormat, CenterWithinToleranceGivesZeroMargins)
{
    Json format = With(SheetLayout::Default(), "cellWidthMM", (210 + 0.0005) / 3);
    SheetLayout::Center(format);
    EXPECT_EQ(format["marginLeftMM"], Json(0));
    EXPECT_EQ(format["marginRightMM"], Json(0));
    EXPECT_TRUE(format["marginLeftMM"].is_number_integer());
    EXPECT_EQ(format["marginTopMM"], Json(8.5));
}

TEST(SheetFormat, CenterThatCannotFitChangesNothing)
{
    // The cells alone are 1 mm wider (or higher) than the page.
    const struct {
        const char* key;
        double value;
    } cases[] = {{"cellWidthMM", 211.0 / 3}, {"cellHeightMM", 298.0 / 7}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        Json format = With(SheetLayout::Default(), row.key, row.value);
        // Margins that centring would never give make a partial change visible. In the height case
        // the width can still be centred, so the left margin must not be written before the height
        // has been checked as well.
        format["marginLeftMM"] = 1;
        format["marginTopMM"] = 2;
        const Json before = format;
        EXPECT_EQ(FailureOf([&] { SheetLayout::Center(format); }), "Невозможно центрировать сетку");
        EXPECT_EQ(CompactText(format), CompactText(before));
    }
}

TEST(SheetFormat, CenterWithGaps)
{
    // 210 − 3 × 50 − 2 × 5 = 50 free, 297 − 7 × 40 − 6 × 1.5 = 8 free.
    Json format = With(With(With(SheetLayout::Default(), "cellWidthMM", 50), "horizontalGapMM", 5), "verticalGapMM", 1.5);
    SheetLayout::Center(format);
    // The free space is split in two halves, 50 / 2 and 8 / 2, and the result must then pass the
    // format's own validation.
    EXPECT_EQ(format["marginLeftMM"], Json(25));
    EXPECT_EQ(format["marginRightMM"], Json(25));
    EXPECT_EQ(format["marginTopMM"], Json(4));
    EXPECT_EQ(format["marginBottomMM"], Json(4));
    EXPECT_EQ(FormatValidationOf(format), "");
}

TEST(SheetFormat, EmptyPage)
{
    const Json page = SheetLayout::Empty();
    EXPECT_EQ(CompactText(page),
        R"({"format":"com.orvane.sheet","version":1,"template":)" + CompactText(SheetLayout::Default())
            + R"(,"landscape":false,"placements":{},"blockedIndices":[],"printsCutBorder":false})");

    // Each empty page owns its template: five columns on one page must not leak into the shared
    // default.
    Json changed = SheetLayout::Empty();
    changed["template"]["columns"] = 5;
    EXPECT_EQ(SheetLayout::Default()["columns"], Json(3));

    Json format = With(SheetLayout::Default(), "id", "custom");
    const Json own = SheetLayout::Empty(format);
    // The page holds a copy of the format it was given, so a later change to the caller's object
    // does not reach it.
    format["id"] = "changed later";
    EXPECT_TRUE(JsonEqual(own["template"], With(SheetLayout::Default(), "id", "custom")));
}

// Whole values lose their fraction, and negative zero loses its sign. Other values are not
// rounded: 0.1 + 0.2 keeps all the digits needed to read the same number back.
TEST(LengthNumber, WholeValuesBecomeIntegers)
{
    EXPECT_EQ(CompactText(LengthNumber(18.0)), "18");
    EXPECT_EQ(CompactText(LengthNumber(-0.0)), "0");
    EXPECT_EQ(CompactText(LengthNumber(8.5)), "8.5");
    EXPECT_EQ(CompactText(LengthNumber(0.1 + 0.2)), "0.30000000000000004");
}

}
