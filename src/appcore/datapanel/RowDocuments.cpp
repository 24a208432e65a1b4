// The label filled with one row after another, rewriting only the elements a row changes.
#include "appcore/datapanel/RowDocuments.h"

#include "appcore/datapanel/LabelTables.h"
#include "core/json/ValueRules.h"

#include <set>
#include <string>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The document returned is rewritten in place by a later call once the caller has let go of it. A
// caller that still holds it keeps its content: the next call sees the second owner and builds a
// new copy.
RowDocuments::DocumentPtr RowDocuments::WithRow(const DocumentPtr& document, const TableData& table, std::int32_t row)
{
    const bool rowExists = row >= 0 && static_cast<std::size_t>(row) < table.Rows().size();
    // A use count of 1 means that only this object holds the last copy. Documents are compared by
    // pointer, and source_ keeps its document alive, so a new one cannot turn up at the same
    // address. Columns are compared by name, so another table with equal columns can reuse the
    // copy.
    const bool reusable = rowExists && last_ && last_.use_count() == 1 && document == source_ && table.Columns() == columns_;
    if (!reusable) {
        // Everything is dropped before the filling, so if that throws, the next call starts afresh
        // instead of reusing an outdated copy.
        last_.reset();
        source_.reset();
        base_.reset();
        changingAt_.clear();
        DocumentPtr filled = LabelTables::WithRow(document, table, row);
        // The same pointer means that the row changed nothing; the caller's own document is
        // returned and nothing is kept for reuse.
        if (filled == document) {
            return filled;
        }
        // Ours alone from here: the copy is written in place for the rows after this one.
        last_ = std::make_shared<Json>(*filled);
        base_ = std::move(filled);
        source_ = document;
        columns_ = table.Columns();
        NoteChangingElements();
        return last_;
    }
    // Fills only the reduced document with the elements that a row can change, rather than the
    // whole label.
    const DocumentPtr filled = LabelTables::WithRow(changing_, table, row);
    Json& elements = (*last_)["elements"];
    const Json& changed = filled->at("elements");
    for (std::size_t i = 0; i < changingAt_.size(); ++i) {
        // Both lists were built in step: with changingAt_ {1, 4}, reduced element 0 goes to place
        // 1 of the full label and element 1 to place 4.
        elements[changingAt_[i]] = changed[i];
    }
    return last_;
}

// Builds the reduced label from the unfilled source, so the tokens are still there to be replaced
// for each later row. It must run after source_ is set.
void RowDocuments::NoteChangingElements()
{
    const Json& source = *source_;
    std::set<std::string> bound;
    const auto bindings = source.find("dataColumnBindings");
    if (bindings != source.end() && bindings->is_array()) {
        for (const Json& binding : *bindings) {
            bound.insert(ValueRules::S(binding, "elementID"));
        }
    }
    // The fields, the bindings and those elements: all that filling the label with a row reads.
    Json changing = Json::object();
    for (const char* key : {"variables", "dataColumnBindings"}) {
        if (source.contains(key)) {
            changing[key] = source[key];
        }
    }
    Json& elements = changing["elements"] = Json::array();
    changingAt_.clear();
    const auto all = source.find("elements");
    if (all != source.end() && all->is_array()) {
        for (std::size_t i = 0; i < all->size(); ++i) {
            const Json& element = (*all)[i];
            // An element qualifies by a templated value or by a binding to its id; the rest stay
            // as the first filling left them.
            if (DocumentFields::Templated(source, element) || bound.contains(ValueRules::S(element, "id"))) {
                changingAt_.push_back(i);
                elements.push_back(element);
            }
        }
    }
    changing_ = std::make_shared<const Json>(std::move(changing));
}

}
