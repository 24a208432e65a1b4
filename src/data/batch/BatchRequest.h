// What the caller of a batch hands in (the table, the template, how elements and quantities are
// chosen, the callbacks that need the window) and what it gets back: one finished label per row.
#pragma once

#include "core/json/JsonFwd.h"
#include "data/TableData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::BatchPrint {

using Orvane::Core::Json;
// Finished documents are never changed again, so results share them instead of copying.
using DocumentPtr = std::shared_ptr<const Json>;

// How one element of the template is filled: "undecided" counts as no entry, "skip" leaves the
// element as the template has it, any other state binds it to Column.
struct MappingEntry {
    std::string State;
    std::optional<std::string> Column;
};

struct BatchRequest {
    std::optional<Tamsel::TableData> Table;
    // A label document with its "elements" and "variables"; never changed here.
    DocumentPtr Template;
    // The base name of the prepared labels.
    std::string Name;
    // Element id -> how that element is filled.
    std::map<std::string, MappingEntry, std::less<>> Mapping;
    // Row index -> quantity text, for the modes "row" and "column".
    std::map<std::int32_t, std::string> RowQuantities;
    std::map<std::int32_t, std::string> ColumnQuantities;
    // "column", "row", or any other text for FixedQuantity on every row.
    std::string QuantityMode;
    // Named only in messages.
    std::string QuantityColumn;
    std::string FixedQuantity;
    // Row indexes into Table, in order; a row may come more than once.
    std::vector<std::int32_t> Rows;
    // Opaque to the preparation: copied into the result.
    std::string Purpose;
    // The row's name in messages; none, or none given, names it by its source row.
    std::function<std::optional<std::string>(std::int32_t row)> RowName;
    std::int64_t Revision = 0;
};

// Everything that depends on the window comes from the caller. All of them are required by the
// preparation; a row on its own (BatchRules::Generate) calls only the four it needs.
struct BatchCallbacks {
    // False once the parameters of the preparation no longer hold.
    std::function<bool()> SameContext;
    // Encodes a barcode element in place; may fail.
    std::function<void(Json& barcodeElement)> EncodeBarcode;
    // Fails when the finished document is invalid.
    std::function<void(const Json& document)> ValidateDocument;
    // The barcode problems of the finished document, empty when there are none.
    std::function<std::vector<std::string>(const Json& document)> BarcodeErrors;
    std::function<std::string()> NextId;
    std::function<std::string()> ModifiedAt;
    std::function<void(std::size_t labelsDone, std::size_t rowCount)> Progress;
};

struct BatchZiver {
    DocumentPtr Document;
    std::string Name;
    // 1 to 999,999.
    std::int32_t Quantity = 1;
};

struct BatchResult {
    // In the order of the request's Rows.
    std::vector<BatchZiver> Labels;
    std::string Purpose;
    // The sum of every label's Quantity.
    std::int64_t Total = 0;
    std::int64_t Revision = 0;
};

}
