// The sheet format record: its default, its validation, grid centring and the empty page.
#include "sheet/SheetLayout.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "sheet/FormatNumbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;
using Core::ValueRules;

// The numeric keys in the order validation checks them.
constexpr const char* NumericKeys[] = {
    "pageWidthMM", "pageHeightMM", "cellWidthMM", "cellHeightMM", "marginLeftMM", "marginRightMM",
    "marginTopMM", "marginBottomMM", "horizontalGapMM", "verticalGapMM", "columns", "rows",
};

// One ceiling serves millimetres and counts alike.
constexpr double MaxParameter = 10000;
// Limits the product of columns and rows: 100 × 100 passes, 101 × 100 does not.
constexpr double MaxCells = 10000;
// Grids may overrun the page by this much to absorb rounding of typed millimetres.
constexpr double FitTolerance = 0.001;

// False for NaN but true for infinity, so a range check has to come first, as it does in Validate.
bool IsWhole(double value)
{
    return std::trunc(value) == value;
}

// Marked noreturn because each caller relies on the throw to stop its checks.
[[noreturn]] void RefuseLayout(const std::string& message)
{
    throw Tamsel::InvalidDataError(message);
}

}

// The record is built anew on each call, so changing a returned copy does not affect later ones.
Json SheetLayout::Default()
{
    // A4 with 3 × 7 cells of 58 × 40 mm: 3 × 58 + 18 + 18 = 210 and 7 × 40 + 8.5 + 8.5 = 297.
    return Json{
        {"id", "generic-58x40"},
        {"name", "Универсальные"},
        {"manufacturer", ""},
        {"number", "58 × 40"},
        {"pageWidthMM", 210},
        {"pageHeightMM", 297},
        {"cellWidthMM", 58},
        {"cellHeightMM", 40},
        {"columns", 3},
        {"rows", 7},
        {"marginLeftMM", 18},
        {"marginRightMM", 18},
        {"marginTopMM", 8.5},
        {"marginBottomMM", 8.5},
        {"horizontalGapMM", 0},
        {"verticalGapMM", 0},
        {"automaticallyCentersGrid", false},
        {"isBuiltIn", false},
    };
}

// The checks run from single values to the whole grid, and the first failure throws. The later
// sums can therefore rely on finite, bounded numbers.
void SheetLayout::Validate(const Json& format)
{
    for (const char* key : NumericKeys) {
        const double value = ValueRules::N(format, key);
        // Written as a negated range so that NaN is refused too: it fails both comparisons,
        // whereas testing for below 0 or above the maximum would let it through.
        if (!(value >= 0 && value <= MaxParameter)) {
            RefuseLayout(std::string("Недопустимый параметр листа: ") + key);
        }
    }
    const double columns = ValueRules::N(format, "columns");
    const double rows = ValueRules::N(format, "rows");
    // The product is taken in doubles, where 10000 × 10000 is still exact, so it cannot overflow
    // before the comparison.
    if (columns < 1 || rows < 1 || !IsWhole(columns) || !IsWhole(rows) || columns * rows > MaxCells) {
        RefuseLayout("Лист: требуется 1–10000 ячеек");
    }
    const double pageWidth = ValueRules::N(format, "pageWidthMM");
    const double pageHeight = ValueRules::N(format, "pageHeightMM");
    const double cellWidth = ValueRules::N(format, "cellWidthMM");
    const double cellHeight = ValueRules::N(format, "cellHeightMM");
    // Zero passed the loop above because margins and gaps may be zero; page and cell sizes may
    // not.
    if (pageWidth <= 0 || pageHeight <= 0 || cellWidth <= 0 || cellHeight <= 0) {
        RefuseLayout("Размер должен быть положительным");
    }
    // There is one gap fewer than there are columns. The default gives 18 + 18 + 3 × 58 + 2 × 0 =
    // 210 and just fits a 210 mm page; a 2 mm gap would give 214 and be refused.
    const double usedWidth = ValueRules::N(format, "marginLeftMM") + ValueRules::N(format, "marginRightMM")
        + columns * cellWidth + (columns - 1) * ValueRules::N(format, "horizontalGapMM");
    const double usedHeight = ValueRules::N(format, "marginTopMM") + ValueRules::N(format, "marginBottomMM")
        + rows * cellHeight + (rows - 1) * ValueRules::N(format, "verticalGapMM");
    if (usedWidth > pageWidth + FitTolerance || usedHeight > pageHeight + FitTolerance) {
        RefuseLayout("Сетка не помещается на листе");
    }
}

// Free space is the page less its cells and inner gaps; the present margins play no part. For the
// default height, 297 - 7 × 40 = 17, so each end gets 8.5.
void SheetLayout::Center(Json& format)
{
    const double freeWidth = ValueRules::N(format, "pageWidthMM")
        - ValueRules::N(format, "cellWidthMM") * ValueRules::N(format, "columns")
        - ValueRules::N(format, "horizontalGapMM") * (ValueRules::N(format, "columns") - 1);
    const double freeHeight = ValueRules::N(format, "pageHeightMM")
        - ValueRules::N(format, "cellHeightMM") * ValueRules::N(format, "rows")
        - ValueRules::N(format, "verticalGapMM") * (ValueRules::N(format, "rows") - 1);
    if (freeWidth < -FitTolerance || freeHeight < -FitTolerance) {
        RefuseLayout("Невозможно центрировать сетку");
    }
    // A grid that overruns by less than the tolerance gets margins of 0, never negative ones.
    const Json sideMargin = LengthNumber(std::max(0.0, freeWidth * 0.5));
    const Json endMargin = LengthNumber(std::max(0.0, freeHeight * 0.5));
    // Writing starts only after every read and check has succeeded, so a throw above leaves the
    // old margins whole.
    format["marginLeftMM"] = sideMargin;
    format["marginRightMM"] = sideMargin;
    format["marginTopMM"] = endMargin;
    format["marginBottomMM"] = endMargin;
}

Json SheetLayout::Empty()
{
    return Empty(Default());
}

// The format is copied in as given, with no call to Validate. Landscape starts false, so
// SheetLayout shows the page untransposed.
Json SheetLayout::Empty(const Json& format)
{
    return Json{
        {"format", "com.orvane.sheet"},
        {"version", 1},
        {"template", format},
        {"landscape", false},
        {"placements", Json::object()},
        {"blockedIndices", Json::array()},
        {"printsCutBorder", false},
    };
}

}
