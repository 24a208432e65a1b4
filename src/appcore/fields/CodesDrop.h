// A product's marking codes dropped onto the label: the barcode under the pointer, or a new one at
// the drop point, made a (GS1) DataMatrix that shows the product's marking-code field.
#pragma once

#include "appcore/fields/DropPlacement.h"
#include "appcore/fields/LabelDropEdit.h"
#include "core/json/JsonFwd.h"

#include <optional>
#include <string>

namespace Tamsel {

struct CodesDrop {
    std::string Gtin;
    // The element under the pointer; none over empty label space.
    std::optional<std::string> TargetId;
    LabelPoint Point;
    // "dataMatrix" or "gs1DataMatrix", as the marking-code store has it for the product.
    std::string MatrixKind;
};

// Only a barcode target is taken (its kind becomes the matrix kind); a locked or hidden one is
// refused as a column drop refuses it. Any other target, or none, gets a new barcode at the
// point. The edit is silent. Fails with InvalidDataError for a new field over the limit, and with
// TamselError STALE_TEXT when the document lacks the target.
DropDecision DropCodes(const Orvane::Core::Json& document, const CodesDrop& drop, const ElementMaker& newElement);

}
