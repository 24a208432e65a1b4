// Small batch requests for the batch tests: a template of named elements, a table, and callbacks
// that record what the preparation asked of them.
#pragma once

#include "core/json/Json.h"
#include "data/batch/BatchRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BatchFixtures {

using Orvane::BatchPrint::BatchCallbacks;
using Orvane::BatchPrint::BatchRequest;
using Orvane::Core::Json;

// An element with the id and name `name` holding `value` in its fillable slot ("text" for a text
// element, "barcodeValue" for a barcode; a drawing kind gets no slot).
Json Element(const std::string& kind, const std::string& name, const std::string& value = "");
// A column field of that name over that column.
Json ColumnField(const std::string& name, const std::string& column);
Json Template(std::vector<Json> elements, std::vector<Json> variables = {});

// Rows numbered 2, 3, … in the source, as a CSV with a header numbers them.
Tamsel::TableData Table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows);

// A request for every row of the table, in order, named "Товары".
BatchRequest Request(const Json& document, const Tamsel::TableData& table);

// What the callbacks were asked, in order.
struct Calls {
    // "encode:<barcodeValue>", "validate:<title>", "progress:<done>/<count>" and the like.
    std::vector<std::string> log;
    int ids = 0;
    std::vector<std::string> barcodeErrors;
    bool sameContext = true;
};

// Every callback present; ids "id-1", "id-2", …, the time "2026-01-02T03:04:05Z".
BatchCallbacks Recording(Calls& calls);

}
