// The sheet templates labels are laid out on for the "a4" medium, and the numbers read from them.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Tamsel {

// The records of the template library (TemplateLibrary::All) whose "type" is "sheet", whose
// "kind" is not "document" and which have a "sheet" object, in library order.
std::vector<Orvane::Core::Json> SheetTemplates(const std::vector<Orvane::Core::Json>& records);

// The template in use: the first sheet template without an id (missing or empty), else the first
// one; none without sheet templates.
std::optional<Orvane::Core::Json> PrintSheetTemplate(const std::vector<Orvane::Core::Json>& records);

// A number of the template's "sheet"; 0 when it is missing or not a number.
double SheetNumber(const Orvane::Core::Json& sheetTemplate, std::string_view key);

// Columns × rows, truncated, at least 1.
std::int32_t SheetCapacity(const Orvane::Core::Json& sheetTemplate);

// Millimetres and cells; cell sides at least 1 mm, columns and rows at least 1.
struct SheetDimensions {
    double pageWidth = 0;
    double pageHeight = 0;
    double cellWidth = 1;
    double cellHeight = 1;
    std::int32_t columns = 1;
    std::int32_t rows = 1;
};
SheetDimensions SheetGeometry(const Orvane::Core::Json& sheetTemplate);

}
