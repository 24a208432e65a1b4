// Choosing the sheet template of a print and reading its grid.
#include "appcore/printwindow/SheetTemplates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Narrows template records down to those that describe a sheet, picks the one to print on and
// turns its JSON numbers into a grid of at least one cell. SheetCapacity and SheetGeometry both
// read through SheetNumber, so a missing or mistyped number becomes 0 first and is then raised by
// their lower limits. Nothing is kept between calls, and the results are copies of the records.
bool IsSheetTemplate(const Json& record)
{
    if (!record.is_object()) {
        return false;
    }
    const auto type = record.find("type");
    const auto kind = record.find("kind");
    const auto sheet = record.find("sheet");
    // A record without "kind" passes; only the exact value "document" shuts it out.
    return type != record.end() && *type == "sheet" && (kind == record.end() || *kind != "document")
        && sheet != record.end() && sheet->is_object();
}

bool WithoutId(const Json& record)
{
    const auto id = record.find("id");
    // A non-string id, such as the number 0, counts as an id.
    return id == record.end() || id->is_null() || (id->is_string() && id->get_ref<const std::string&>().empty());
}

// Truncated towards zero and held to 32 bits; NaN gives 0.
std::int32_t WholeCells(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // The clamp has to come before the cast, because converting a double outside the 32-bit range
    // is undefined. 3e9 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(truncated, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
        static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}

std::vector<Json> SheetTemplates(const std::vector<Json>& records)
{
    std::vector<Json> sheets;
    std::copy_if(records.begin(), records.end(), std::back_inserter(sheets), IsSheetTemplate);
    return sheets;
}

std::optional<Json> PrintSheetTemplate(const std::vector<Json>& records)
{
    const std::vector<Json> sheets = SheetTemplates(records);
    if (sheets.empty()) {
        return std::nullopt;
    }
    const auto unnamed = std::find_if(sheets.begin(), sheets.end(), WithoutId);
    return unnamed != sheets.end() ? *unnamed : sheets.front();
}

double SheetNumber(const Json& sheetTemplate, std::string_view key)
{
    const auto sheet = sheetTemplate.find("sheet");
    if (sheet == sheetTemplate.end() || !sheet->is_object()) {
        return 0;
    }
    const auto value = sheet->find(key);
    return value != sheet->end() && value->is_number() ? value->get<double>() : 0;
}

std::int32_t SheetCapacity(const Json& sheetTemplate)
{
    // Multiplied as doubles and truncated once, so the product cannot overflow an integer: 2.5
    // columns by 3 rows is 7.5 and gives 7.
    const double cells = SheetNumber(sheetTemplate, "columns") * SheetNumber(sheetTemplate, "rows");
    return std::max(1, WholeCells(cells));
}

SheetDimensions SheetGeometry(const Json& sheetTemplate)
{
    // Page sides have no lower limit and may come out as 0.
    return {
        .pageWidth = SheetNumber(sheetTemplate, "pageWidthMM"),
        .pageHeight = SheetNumber(sheetTemplate, "pageHeightMM"),
        .cellWidth = std::max(1.0, SheetNumber(sheetTemplate, "cellWidthMM")),
        .cellHeight = std::max(1.0, SheetNumber(sheetTemplate, "cellHeightMM")),
        .columns = std::max(1, WholeCells(SheetNumber(sheetTemplate, "columns"))),
        .rows = std::max(1, WholeCells(SheetNumber(sheetTemplate, "rows"))),
    };
}

}
