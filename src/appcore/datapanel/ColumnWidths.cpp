// First widths of table columns from their names and their first rows.
#include "appcore/datapanel/ColumnWidths.h"

#include "core/text/Utf16.h"
#include "data/TableData.h"

#include <algorithm>
#include <string>

namespace Tamsel {

namespace {

// Estimates starting column widths from text lengths, taking the longest sampled cell of each
// column against its heading.
double ShownCharacters(const std::string& text)
{
    return static_cast<double>(Orvane::Core::Utf16::Length(text));
}

}

std::vector<double> ColumnWidths::Initial(const TableData& table)
{
    const auto& columns = table.Columns();
    const auto& rows = table.Rows();
    const std::size_t sampled = std::min(rows.size(), SampleRows);
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (std::size_t column = 0; column < columns.size(); ++column) {
        double longest = 0;
        for (std::size_t row = 0; row < sampled; ++row) {
            // A row may be shorter than the heading; its absent cells count for nothing.
            if (column < rows[row].size()) {
                longest = std::max(longest, ShownCharacters(rows[row][column]));
            }
        }
        const double byCells = longest * 8.2 + 60;
        const double byName = ShownCharacters(columns[column]) * 8.5 + 70;
        // A 5-unit name gives 112.5 and a 20-unit cell 224, so 224 wins; a 40-unit cell gives 388
        // and is cut to 320.
        widths.push_back(std::clamp(std::max(byCells, byName), Narrowest, Widest));
    }
    return widths;
}

}
