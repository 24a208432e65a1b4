// The label of one output row: its column fields and bound elements filled with the row, and the
// row's GTIN written into its marking-code fields, as every output reads a table label.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel::OutputRows {

using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

// -1 unless the document has a marking-code field; then the table's GTIN column.
std::int32_t RowGtinIndex(const Orvane::Core::Json& document, const TableData& table);

// A copy whose marking-code fields take the GTIN as their "gtin", null for none; the rest unchanged.
DocumentPtr WithRowGtin(const DocumentPtr& document, const std::optional<std::string>& gtin);

// The document filled with the row: the row checked against its joins, each used column field
// fixed to its cell ("" past a short row), the bound elements set, and the GTIN written when the
// label has a GTIN column. InvalidDataError "Нет столбца «column»" for a used field whose column the
// table lacks, and the join's message for an unresolved row.
DocumentPtr OutputRow(const DocumentPtr& document, const TableData& table, std::int32_t row);

}
