// One row of a batch: the template filled from the row, and the row's quantity.
#include "data/batch/BatchRules.h"

#include "core/document/DocumentFields.h"
#include "core/fields/FieldTokens.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "data/batch/BatchProfileRules.h"

#include <algorithm>
#include <set>
#include <string>

namespace Orvane::BatchPrint {

using Orvane::Core::DocumentFields;
using Orvane::Core::ValueRules;
using Tamsel::InvalidDataError;

namespace {

using BatchIds = std::set<std::string, std::less<>>;

// Fills a label template from one table row and works out that row's number of copies. A Plan
// reads the template and the mapping once and reduces them to an ordered list of fills; its
// Generate then copies the template for a row, writes the cells, stamps the document and has it
// validated. A stale mapping key fails while the plan is built, but an unmapped element or an
// absent column is only recorded there and thrown when a row is generated. Quantity needs no plan
// and reads the request alone.
const Json& BatchElements(const Json& document)
{
    static const Json none = Json::array();
    const auto found = document.find("elements");
    return found != document.end() && found->is_array() ? *found : none;
}

// Hands the request back so that the check can run inside Plan's initializer list: template_ is
// initialized first, so the table is known to exist before table_ dereferences it.
const BatchRequest& WithTemplateAndTable(const BatchRequest& request)
{
    if (!request.Template || !request.Table) {
        throw InvalidDataError("Выберите шаблон и таблицу");
    }
    return request;
}

std::string SourceRowText(const Tamsel::TableData& table, std::int32_t row)
{
    return std::to_string(table.SourceRows().at(static_cast<std::size_t>(row)));
}

}

std::int32_t BatchRules::Quantity(const BatchRequest& request, std::int32_t row)
{
    if (!request.Table) {
        throw InvalidDataError("Выберите набор данных");
    }
    const bool column = request.QuantityMode == "column";
    try {
        std::string text;
        if (column) {
            // A row without an entry gives an empty text here, which the quantity rule rejects,
            // whereas mode "row" below takes a missing entry as one copy.
            const auto found = request.ColumnQuantities.find(row);
            text = found != request.ColumnQuantities.end() ? found->second : std::string();
        } else if (request.QuantityMode == "row") {
            const auto found = request.RowQuantities.find(row);
            text = found != request.RowQuantities.end() ? found->second : "1";
        } else {
            text = request.FixedQuantity;
        }
        // For example "007" gives 7, while "0", "1000000" and the empty text throw and are
        // reported with the source row.
        return BatchProfileRules::Quantity(text, false);
    } catch (const std::exception& failure) {
        throw InvalidDataError("Строка " + SourceRowText(*request.Table, row) +
            (column ? ", столбец «" + request.QuantityColumn + "»" : std::string()) + ", количество: " +
            Tamsel::TamselError::PlainReason(failure));
    }
}

Json BatchRules::Generate(const BatchRequest& request, std::int32_t row, const BatchCallbacks& callbacks)
{
    // Learns the plan for this single row; a caller with many rows keeps one Plan and calls its
    // Generate instead.
    return Plan(request).Generate(row, callbacks);
}

BatchRules::Plan::Plan(const BatchRequest& request)
    : template_(WithTemplateAndTable(request).Template)
    , table_(*request.Table)
    , name_(request.Name)
{
    const Json& elements = BatchElements(*template_);

    BatchIds fillable;
    BatchIds templated;
    for (const Json& element : elements) {
        if (DocumentFields::Slot(element)) {
            fillable.insert(ValueRules::S(element, "id"));
        }
    }
    // Whatever the entry says, a key that names no fillable element is left from an older template.
    for (const auto& [id, entry] : request.Mapping) {
        if (!fillable.contains(id)) {
            throw InvalidDataError(
                "Шаблон больше не содержит связанный объект. Удалите устаревшее соответствие перед подготовкой.");
        }
    }
    for (const Json& element : elements) {
        // Collected by id, so if elements share an id and one of them is templated, all of them
        // count as templated below.
        if (DocumentFields::Templated(*template_, element)) {
            templated.insert(ValueRules::S(element, "id"));
        }
    }

    const Tamsel::TableData::Names& columns = table_.Columns();
    // The index kept in each fill is used later on a copy of the template, so it holds only while
    // the copy's elements stay in the same order.
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const Json& element = elements[index];
        const auto slot = DocumentFields::Slot(element);
        if (!slot) {
            continue;
        }
        const std::string id = ValueRules::S(element, "id");
        const auto entry = request.Mapping.find(id);
        Fill fill {.element = index,
            .slot = std::string(*slot),
            .barcode = *slot == "barcodeValue",
            .column = std::nullopt,
            .missingColumn = std::nullopt};
        // Without a decision, a templated element keeps its content. Any other gets a fill with
        // neither column nor missingColumn, which Generate reports as a missing mapping.
        if (entry == request.Mapping.end() || entry->second.State == "undecided") {
            if (templated.contains(id)) {
                continue;
            }
        } else if (entry->second.State == "skip") {
            continue;
        } else {
            const std::string column = entry->second.Column.value_or(std::string());
            // The first column of that name wins: with columns "A", "B", "B" the name "B" gives
            // index 1. An entry without a Column is looked up as an empty name.
            const auto found = std::find(columns.begin(), columns.end(), column);
            if (found != columns.end()) {
                fill.column = static_cast<std::size_t>(found - columns.begin());
            } else {
                fill.missingColumn = column;
            }
        }
        const bool fails = !fill.column;
        fills_.push_back(std::move(fill));
        // Generate throws at this fill, so later ones could never be reached. The fills before it
        // still run first, and a failure in one of them is the one reported.
        if (fails) {
            break;
        }
    }
}

Json BatchRules::Plan::Generate(std::int32_t row, const BatchCallbacks& callbacks) const
{
    const Tamsel::TableData::Row& cells = table_.Rows().at(static_cast<std::size_t>(row));
    // The one copy of the template this row makes.
    Json document = *template_;
    // Done while the document holds template text only; after the loop it would also meet the cell
    // texts written there.
    DocumentFields::FixColumnsIn(document, table_.Columns(), cells);
    for (const Fill& fill : fills_) {
        Json& element = document["elements"][fill.element];
        if (fill.missingColumn) {
            throw InvalidDataError("Столбец отсутствует: " + *fill.missingColumn);
        }
        if (!fill.column) {
            throw InvalidDataError("Не задано соответствие: " + ValueRules::S(element, "name"));
        }
        const std::string& cell = cells.at(*fill.column);
        element[fill.slot] = cell;
        // The encoder sees the data as it is; only what is stored afterwards is sealed.
        if (fill.barcode) {
            callbacks.EncodeBarcode(element);
        }
        // Without an opening brace the slot keeps what the assignment or the encoder left in it;
        // with one, the sealed cell replaces that.
        if (cell.find('{') != std::string::npos) {
            element[fill.slot] = Orvane::Core::FieldTokens::Seal(cell);
        }
    }
    // Set before validation, so that the callback checks the document exactly as it is returned. A
    // row that fails there has already used up an id.
    document["id"] = callbacks.NextId();
    document["modifiedAt"] = callbacks.ModifiedAt();
    document["title"] = name_ + " — " + SourceRowText(table_, row);
    callbacks.ValidateDocument(document);
    return document;
}

}
