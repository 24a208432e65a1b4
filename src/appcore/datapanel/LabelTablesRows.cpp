// A label's row on show, a row's values by column name and the label filled with a row.
#include "appcore/datapanel/LabelTables.h"

#include "core/document/RowFill.h"
#include "core/json/ValueRules.h"

#include <algorithm>
#include <vector>
#include <set>

namespace Tamsel {
namespace {

using Orvane::Core::ValueRules;

}

// Clamps on reading and leaves the stored value alone: with 7 remembered and a table of 3 rows it
// gives 2, and a later table of 10 rows shows row 7 again. A label with no remembered row starts
// at 0.
std::int32_t LabelTables::CurrentRow(const Json* document, const TableData& table) const
{
    const auto count = static_cast<std::int32_t>(table.Rows().size());
    if (document == nullptr || count == 0) {
        return 0;
    }
    const auto found = currentRows_.find(ValueRules::S(*document, "id"));
    const std::int32_t row = found == currentRows_.end() ? 0 : found->second;
    // The early return for an empty table keeps count - 1 at 0 or more; std::clamp needs its lower
    // bound not to exceed its upper one.
    return std::clamp(row, 0, count - 1);
}

void LabelTables::SetCurrentRow(const std::string& documentId, std::int32_t row)
{
    currentRows_[documentId] = row;
}

RowCells LabelTables::RowValues(const TableData& table, std::int32_t row)
{
    return RowCells(table, row);
}

LabelTables::DocumentPtr LabelTables::WithRow(const DocumentPtr& document, const TableData& table, std::int32_t row)
{
    // The same pointer goes back, not a copy: RowDocuments::WithRow compares pointers to learn
    // that the row changed nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= table.Rows().size()) {
        return document;
    }
    const std::vector<std::string>& columns = table.Columns();
    const TableData::Row& cells = table.Rows()[static_cast<std::size_t>(row)];
    // The callback answers per field: a text to fix it to, or nullopt for a field that is no
    // column field or whose column this table lacks.
    const DocumentPtr fields = Orvane::Core::DocumentFields::Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        if (!Orvane::Core::DocumentFields::IsColumn(variable)) {
            return std::nullopt;
        }
        const auto found = std::find(columns.begin(), columns.end(), ValueRules::S(variable, "column"));
        if (found == columns.end()) {
            return std::nullopt;
        }
        const auto index = static_cast<std::size_t>(found - columns.begin());
        // A short row still fixes the field, to an empty text: with 3 columns and a row of 2
        // cells, a field of the third column gets "".
        return index < cells.size() ? cells[index] : std::string();
    });
    // The print verb prints a bound element's cell too; shown rows must match it.
    return Orvane::Core::RowFill::FillBound(fields, columns, cells);
}

std::vector<std::string> LabelTables::ColumnsUsed(const Json* document)
{
    std::vector<std::string> used;
    if (document == nullptr) {
        return used;
    }
    std::set<std::string> seen;
    for (const Json& variable : Orvane::Core::DocumentFields::List(*document)) {
        if (Orvane::Core::DocumentFields::IsColumn(variable)) {
            std::string column = ValueRules::S(variable, "column");
            // The set only tells whether the name is new; the vector keeps the field order. The
            // set holds its own copy, so the name can be moved out afterwards.
            if (seen.insert(column).second) {
                used.push_back(std::move(column));
            }
        }
    }
    return used;
}

}
