// The label filled with one row after another, rewriting only the elements a row changes.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

// LabelTables::WithRow, keeping the last document it made: while nobody else holds that document
// and the label and the table's columns are the same, the next row rewrites only the elements that
// use a field or are bound to a column, instead of copying the whole label again. Which elements
// those are depends on the label and the columns only, never on the row.
class RowDocuments {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    DocumentPtr WithRow(const DocumentPtr& document, const TableData& table, std::int32_t row);
    // The label filled with the first row of this label and these columns, never changed; a filled
    // document WithRow gives is Base() but for the items of "elements" at ChangedElements(). None
    // while WithRow gave the label itself.
    const DocumentPtr& Base() const noexcept { return base_; }
    const std::vector<std::size_t>& ChangedElements() const noexcept { return changingAt_; }

private:
    // The label's elements that a row may change, as a small label of their own.
    void NoteChangingElements();

    DocumentPtr source_;
    DocumentPtr base_;
    TableData::Names columns_;
    std::shared_ptr<Orvane::Core::Json> last_;
    // Positions in "elements" of the elements in changing_'s "elements", in the same order.
    std::vector<std::size_t> changingAt_;
    DocumentPtr changing_;
};

}
