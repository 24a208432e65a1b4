// The GTIN column of a table and the GTIN a row gives, as the print screen and the data panel read them.
#include "appcore/datapanel/GtinColumn.h"

#include "core/text/InvariantCase.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <string_view>

namespace Tamsel::PanelTexts {

// Finds a table's GTIN column by its heading and reads a row's GTIN from it. The search goes left
// to right and stops at the first match. Its -1 may be passed straight to RowGtin, which answers a
// negative column with an empty string.
std::int32_t TableGtinIndex(const TableData& table)
{
    const TableData::Names& columns = table.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string name = Orvane::Core::InvariantCase::Upper(WhiteSpaceText::Trim(columns[i]));
        if (name == "GTIN" || name == "ГТИН" || name.find("(GTIN)") != std::string::npos) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::string RowGtin(const TableData& table, std::int32_t row, std::int32_t column)
{
    if (row < 0 || static_cast<std::size_t>(row) >= table.Rows().size() || column < 0) {
        return {};
    }
    const TableData::Row& cells = table.Rows()[static_cast<std::size_t>(row)];
    // A row may hold fewer cells than the table has columns.
    if (static_cast<std::size_t>(column) >= cells.size()) {
        return {};
    }
    const std::string_view value = WhiteSpaceText::Trim(cells[static_cast<std::size_t>(column)]);
    // Twelve digits get two zeros in front. Longer values and those with other characters come
    // back trimmed but otherwise unchanged, so a caller that needs 14 characters must check the
    // length itself.
    const bool digits = !value.empty() && value.size() <= 13
        && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::string(14 - value.size(), '0') + std::string(value) : std::string(value);
}

}
