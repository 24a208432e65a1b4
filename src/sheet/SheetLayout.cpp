// Columns, rows, page size and cell rectangles of a sheet as it is shown, landscape included.
#include "sheet/SheetLayout.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "sheet/FormatNumbers.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;
using Core::ValueRules;

bool IsLandscape(const Json& sheet)
{
    return Core::AuthoringValues::Flag(sheet, "landscape", false);
}

// A sheet without a template object reads as one whose every value is missing, so each read
// fails with the number rule's own error naming the key.
const Json& FormatOf(const Json& sheet)
{
    static const Json none;
    const auto found = sheet.find("template");
    return found == sheet.end() ? none : *found;
}

std::int32_t Count(const Json& sheet, const char* portraitKey, const char* landscapeKey)
{
    const char* key = IsLandscape(sheet) ? landscapeKey : portraitKey;
    return SaturatingInt32(ValueRules::N(FormatOf(sheet), key));
}

std::int32_t CellCount(std::int32_t columns, std::int32_t rows)
{
    const auto count = static_cast<std::int64_t>(columns) * rows;
    if (count > std::numeric_limits<std::int32_t>::max() || count < std::numeric_limits<std::int32_t>::min()) {
        throw std::overflow_error("sheet cell count does not fit in 32 bits");
    }
    return static_cast<std::int32_t>(count);
}

}

std::int32_t SheetLayout::Columns(const Json& sheet)
{
    return Count(sheet, "columns", "rows");
}

std::int32_t SheetLayout::Rows(const Json& sheet)
{
    return Count(sheet, "rows", "columns");
}

PageSize SheetLayout::Page(const Json& sheet)
{
    const Json& format = FormatOf(sheet);
    const double width = ValueRules::N(format, "pageWidthMM");
    const double height = ValueRules::N(format, "pageHeightMM");
    if (IsLandscape(sheet)) {
        return {height, width};
    }
    return {width, height};
}

Core::MmRect SheetLayout::Cell(const Json& sheet, std::int32_t index)
{
    const std::int32_t columns = Columns(sheet);
    const std::int32_t rows = Rows(sheet);
    if (index < 0 || index >= CellCount(columns, rows)) {
        throw Tamsel::InvalidDataError("Ячейка вне листа");
    }
    const Json& format = FormatOf(sheet);
    // Landscape transposes the format: its top margin becomes the shown left offset, and so on.
    const bool landscape = IsLandscape(sheet);
    const double cellWidth = ValueRules::N(format, landscape ? "cellHeightMM" : "cellWidthMM");
    const double cellHeight = ValueRules::N(format, landscape ? "cellWidthMM" : "cellHeightMM");
    const double offsetX = ValueRules::N(format, landscape ? "marginTopMM" : "marginLeftMM");
    const double offsetY = ValueRules::N(format, landscape ? "marginLeftMM" : "marginTopMM");
    const double gapX = ValueRules::N(format, landscape ? "verticalGapMM" : "horizontalGapMM");
    const double gapY = ValueRules::N(format, landscape ? "horizontalGapMM" : "verticalGapMM");
    const std::int32_t column = index % columns;
    const std::int32_t row = index / columns;
    return {column * (cellWidth + gapX) + offsetX, row * (cellHeight + gapY) + offsetY, cellWidth, cellHeight};
}

}
