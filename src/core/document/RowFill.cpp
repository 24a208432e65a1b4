// A label document filled from one row of a data table.
#include "core/document/RowFill.h"

#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <algorithm>

namespace Orvane::Core {
namespace {

// True for a variable of the column kind that the document refers to by name. Unfilled and Fill
// share this test, so an unused column field neither demands its column nor gets a cell.
bool UsedColumnField(const Json& document, const Json& variable)
{
    return DocumentFields::IsColumn(variable) && DocumentFields::Uses(document, ValueRules::S(variable, "name"));
}

// The validated document's bindings, none when it has no such key.
const Json* Bindings(const Json& document)
{
    const auto found = document.find("dataColumnBindings");
    return found != document.end() && found->is_array() ? &*found : nullptr;
}

// The position of the element a binding names; the validator has made sure there is one, and
// that it is a text or a barcode.
std::size_t BoundElement(const Json& document, const std::string& id)
{
    const Json& elements = document.at("elements");
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (ValueRules::S(elements[index], "id") == id) {
            return index;
        }
    }
    throw Tamsel::InvalidDataError("Нет объекта «" + id + "» для привязки к столбцу");
}

// The first match wins when a header is repeated: with the headers SKU, EAN, SKU the column "SKU"
// gives 0, so the third column is never read by name.
std::optional<std::size_t> IndexOf(std::span<const std::string> headers, const std::string& column)
{
    const auto found = std::find(headers.begin(), headers.end(), column);
    if (found == headers.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - headers.begin());
}

// A row may be shorter than the headers: with three headers and two cells, index 2 gives an empty
// text instead of reading past the row.
std::string Cell(std::span<const std::string> row, std::size_t index)
{
    return index < row.size() ? row[index] : std::string();
}

}

// Fields are checked before bindings, so when both lack a column the user reads about the field
// first.
std::optional<std::string> RowFill::Unfilled(const Json& document, std::span<const std::string> headers)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (!UsedColumnField(document, variable)) {
            continue;
        }
        const std::string column = ValueRules::S(variable, "column");
        // A field with no column name set is not reported. Fill then gives it an empty text,
        // unless some header is itself empty and so matches.
        if (!column.empty() && !IndexOf(headers, column)) {
            return "Нет столбца «" + column + "».";
        }
    }
    if (const Json* bindings = Bindings(document)) {
        for (const Json& binding : *bindings) {
            const std::string column = ValueRules::S(binding, "columnName");
            // Unlike a field, a binding gets no exemption for an empty column name: that too must
            // be among the headers.
            if (!IndexOf(headers, column)) {
                const std::size_t bound = BoundElement(document, ValueRules::S(binding, "elementID"));
                const Json& element = document.at("elements")[bound];
                return "Нет столбца «" + column + "» для объекта «" + ValueRules::S(element, "name") + "».";
            }
        }
    }
    return std::nullopt;
}

RowFill::DocumentPtr RowFill::Fill(
    const DocumentPtr& document, std::span<const std::string> headers, std::span<const std::string> row)
{
    // Checked before anything is built. Past this point each used field with a column name has its
    // header, so the empty text chosen below is left for fields without one.
    if (const std::optional<std::string> unfilled = Unfilled(*document, headers)) {
        throw Tamsel::InvalidDataError(*unfilled);
    }
    DocumentPtr fields = DocumentFields::Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        if (!UsedColumnField(*document, variable)) {
            return std::nullopt;
        }
        const std::optional<std::size_t> index = IndexOf(headers, ValueRules::S(variable, "column"));
        return index ? Cell(row, *index) : std::string();
    });
    // Bindings come last, so a bound element ends up holding its cell whatever the field step left
    // in the same slot.
    return FillBound(fields, headers, row);
}

RowFill::DocumentPtr RowFill::FillBound(
    const DocumentPtr& document, std::span<const std::string> headers, std::span<const std::string> row)
{
    const Json* bindings = Bindings(*document);
    if (bindings == nullptr) {
        return document;
    }
    std::shared_ptr<Json> filled;
    for (const Json& binding : *bindings) {
        const std::optional<std::size_t> column = IndexOf(headers, ValueRules::S(binding, "columnName"));
        if (!column) {
            continue;
        }
        // The copy is made at the first binding that has a column, and later bindings write into
        // that same copy. The bindings being walked belong to the original document, so these
        // writes cannot disturb the loop.
        if (!filled) {
            filled = std::make_shared<Json>(*document);
        }
        Json& element = (*filled)["elements"][BoundElement(*filled, ValueRules::S(binding, "elementID"))];
        // Slot gives the key that holds the element's value, and value() relies on the element
        // being a text or a barcode. When two bindings name one element, the later one wins.
        element[std::string(DocumentFields::Slot(element).value())] = FieldTokens::Seal(Cell(row, *column));
    }
    return filled ? DocumentPtr(std::move(filled)) : document;
}

}
