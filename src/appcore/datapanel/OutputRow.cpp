// The label of one output row, as the print window, export and the print queue fill it.
#include "appcore/datapanel/OutputRow.h"

#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/LabelTables.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <memory>

namespace Tamsel::OutputRows {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The table is searched only when a field asks for the code, so a table with a GTIN column still
// gives -1 for a label without such a field.
std::int32_t RowGtinIndex(const Json& document, const TableData& table)
{
    // Held in a local so that both iterators below come from the same list.
    const auto fields = DocumentFields::List(document);
    const bool marked = std::any_of(fields.begin(), fields.end(), [](const Json& variable) { return DocumentFields::IsHonestSign(variable); });
    return marked ? PanelTexts::TableGtinIndex(table) : -1;
}

DocumentPtr WithRowGtin(const DocumentPtr& document, const std::optional<std::string>& gtin)
{
    // The document is shared and may be in use elsewhere, so the change goes into a full copy.
    auto copy = std::make_shared<Json>(*document);
    if (const auto variables = copy->find("variables"); variables != copy->end() && variables->is_array()) {
        for (Json& variable : *variables) {
            if (variable.is_object() && DocumentFields::IsHonestSign(variable)) {
                // Written even without a GTIN: null replaces whatever the field held, so a value
                // from the document cannot pass for this row's.
                variable["gtin"] = gtin ? Json(*gtin) : Json(nullptr);
            }
        }
    }
    return copy;
}

// The checks come before the filling because LabelTables::WithRow passes over a field whose column
// is absent without an error; here that must stop the output.
DocumentPtr OutputRow(const DocumentPtr& document, const TableData& table, std::int32_t row)
{
    table.RequireJoinedRow(row);
    const std::vector<std::string>& columns = table.Columns();
    for (const Json& variable : DocumentFields::List(*document)) {
        // A field that the label does not use may name an absent column without failing the row.
        if (DocumentFields::IsColumn(variable) && DocumentFields::Uses(*document, ValueRules::S(variable, "name"))) {
            const std::string column = ValueRules::S(variable, "column");
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
                throw InvalidDataError("Нет столбца «" + column + "»");
            }
        }
    }
    DocumentPtr filled = LabelTables::WithRow(document, table, row);
    const std::int32_t gtinColumn = RowGtinIndex(*document, table);
    // Skipped without a GTIN column, which leaves the marking-code fields as the document has
    // them.
    if (gtinColumn >= 0) {
        filled = WithRowGtin(filled, PanelTexts::RowGtin(table, row, gtinColumn));
    }
    return filled;
}

}
