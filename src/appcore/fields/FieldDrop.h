// A table column dropped onto the label: its field found or made, and its token written into the
// text or barcode under the pointer or into a new text at the drop point, as one edit.
#pragma once

#include "appcore/fields/ColumnBarcodeCheck.h"
#include "appcore/fields/DropPlacement.h"
#include "appcore/fields/LabelDropEdit.h"
#include "core/json/JsonFwd.h"
#include "data/TableData.h"

#include <optional>
#include <string>

namespace Tamsel {

struct ColumnDrop {
    std::string Column;
    // The current row's cell: the sample of a field made for the column.
    std::string Value;
    // The element under the pointer; none over empty label space.
    std::optional<std::string> TargetId;
    LabelPoint Point;
};

// What the drop needs of the window.
struct ColumnDropServices {
    // The joined table last read for the label, when still valid; a barcode target is tested
    // against its rows only then.
    const TableData* Table = nullptr;
    ColumnBarcodeCheck::Encode Encode;
    ElementMaker NewElement;
};

// Refusals of the target (no fillable value, locked or hidden, several fields, a barcode that
// takes none of the column's values) are answered, and so is nothing to do when the value would
// not change. Fails with InvalidDataError for a column name ColumnField refuses and for a new
// field over the limit, and with TamselError STALE_TEXT when the document lacks the target.
DropDecision DropColumn(const Orvane::Core::Json& document, const ColumnDrop& drop, const ColumnDropServices& services);

}
