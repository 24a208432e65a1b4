// Small batch requests for the batch tests.
#include "BatchFixtures.h"

#include "core/document/DocumentFields.h"

#include <memory>
#include <utility>

namespace BatchFixtures {

// Builds batch requests in memory, with callbacks that keep a record for the test to read
// afterwards. Element and ColumnField make the parts that Template assembles; Request pairs such a
// document with a Table and lists its rows. The callbacks from Recording hold the caller's Calls
// by reference, so it must outlive them, and a flag changed later still takes effect.
Json Element(const std::string& kind, const std::string& name, const std::string& value)
{
    Json element = {{"id", name}, {"kind", kind}, {"name", name}};
    // The slot depends on the kind, so it is looked up once the kind is set; for a kind without
    // one, value is dropped.
    if (const auto slot = Orvane::Core::DocumentFields::Slot(element)) {
        element[std::string(*slot)] = value;
    }
    return element;
}

Json ColumnField(const std::string& name, const std::string& column)
{
    return {{"id", "field-" + name}, {"name", name}, {"kind", "column"}, {"column", column}, {"sample", "образец"}};
}

Json Template(std::vector<Json> elements, std::vector<Json> variables)
{
    Json document = {{"id", "template"}, {"title", "Шаблон"}, {"modifiedAt", "2020-01-01T00:00:00Z"},
        {"elements", Json::array()}};
    for (Json& element : elements) {
        document["elements"].push_back(std::move(element));
    }
    if (!variables.empty()) {
        document["variables"] = Json::array();
        for (Json& variable : variables) {
            document["variables"].push_back(std::move(variable));
        }
    }
    return document;
}

Tamsel::TableData Table(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
{
    // Filled before rows is moved from below, because the loop needs its size.
    auto numbers = std::make_shared<Tamsel::TableData::Numbers>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbers->push_back(static_cast<std::int32_t>(i + 2));
    }
    return Tamsel::TableData({
        .Columns = std::make_shared<const Tamsel::TableData::Names>(std::move(columns)),
        .Rows = std::make_shared<const std::vector<Tamsel::TableData::Row>>(std::move(rows)),
        .SourceRows = std::move(numbers),
    });
}

BatchRequest Request(const Json& document, const Tamsel::TableData& table)
{
    BatchRequest request;
    request.Table = table;
    // A copy: later changes to the caller's document do not reach the request.
    request.Template = std::make_shared<const Json>(document);
    request.Name = "Товары";
    request.QuantityMode = "row";
    for (std::size_t i = 0; i < table.Rows().size(); ++i) {
        // These are zero-based indexes into the table, not source numbers: index 0 is source row 2
        // in a Table made above.
        request.Rows.push_back(static_cast<std::int32_t>(i));
    }
    return request;
}

BatchCallbacks Recording(Calls& calls)
{
    return {
        .SameContext = [&calls] { return calls.sameContext; },
        .EncodeBarcode = [&calls](Json& element) {
            // Logs the value as it stands at the moment of the call, before any later change to
            // the slot.
            calls.log.push_back("encode:" + element["barcodeValue"].get<std::string>());
        },
        .ValidateDocument = [&calls](const Json& document) {
            calls.log.push_back("validate:" + document["title"].get<std::string>());
        },
        .BarcodeErrors = [&calls](const Json&) { return calls.barcodeErrors; },
        .NextId = [&calls] { return "id-" + std::to_string(++calls.ids); },
        .ModifiedAt = [] { return std::string("2026-01-02T03:04:05Z"); },
        .Progress = [&calls](std::size_t done, std::size_t count) {
            calls.log.push_back("progress:" + std::to_string(done) + "/" + std::to_string(count));
        },
    };
}

}
