// A variable row dropped onto the label: its token written into the text or barcode under the
// pointer, or into a new text at the drop point, with a placeholder's variable added, as one edit.
#pragma once

#include "appcore/fields/ColumnBarcodeCheck.h"
#include "appcore/fields/DropPlacement.h"
#include "appcore/fields/LabelDropEdit.h"
#include "core/json/JsonFwd.h"

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

struct VariableDropInput {
    // A variable of the label, or "new:" and a kind for a placeholder.
    std::string Id;
    // The element under the pointer; none over empty label space.
    std::optional<std::string> TargetId;
    LabelPoint Point;
};

// What the drop needs of the window.
struct VariableDropServices {
    // The text the variable would print now.
    std::function<std::string(const Orvane::Core::Json& variable)> Value;
    ColumnBarcodeCheck::Encode Encode;
    ElementMaker NewElement;
};

// Refusals (no fillable value, locked or hidden, a barcode that cannot encode the variable's value,
// a text holding several fields) are answered. Fails with InvalidDataError past the field limit,
// InvalidOperationError for a variable the label lacks, TamselError STALE_TEXT for a target gone.
DropDecision DropVariable(const Orvane::Core::Json& document, const VariableDropInput& drop,
    const VariableDropServices& services);

}
