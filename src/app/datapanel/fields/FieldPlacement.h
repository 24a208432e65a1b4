// A field row's payload placed on the label as one undo step: a column's token written into the
// text or barcode under the pointer or into a new text, or a product's marking codes onto a
// (new) DataMatrix. The rules are the Qt-free ones of appcore/fields; this part gathers their
// input from the window and runs the edit.
#pragma once

#include "appcore/fields/DropPlacement.h"
#include "data/TableData.h"

#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class ShellServices;

// UI thread only; the services outlive the part.
class FieldPlacement {
public:
    // What the placement needs of the window and the panel.
    struct Shell {
        // Typing on the label ended, its text kept; false when the typing stays.
        std::function<bool()> EndInline;
        // Typed inspector values applied.
        std::function<void()> ApplyFields;
        // The label's joined table as last read, when still valid: a barcode is tested against it.
        std::function<std::optional<TableData>()> ReadTable;
        // "dataMatrix" or "gs1DataMatrix": what the marking-code store makes the product's codes.
        std::function<std::string(const std::string& gtin)> MatrixKind;
        // A line in the data status line.
        std::function<void(const std::string& text)> ShowDataMessage;
        // A variable row's payload placed, given the variable's id.
        std::function<void(const std::string& id, const std::optional<std::string>& target, LabelPoint point)> DropVariable;
        // The panel rebuilt with what the edit changed.
        std::function<void()> Rebuild;
    };

    FieldPlacement(ShellServices& services, Shell shell);

    // The payload of a column or marking-code row placed onto the element, or onto empty label
    // space at the point. Refusals go to the data status line and change nothing; failures (a
    // refused column name, the field limit, STALE_TEXT for a target gone meanwhile) pass to the
    // caller with the label unchanged. Variable payloads go to the variables part.
    void DropField(const std::string& payload, const std::string& value, const std::optional<std::string>& target,
        LabelPoint point);

private:
    ShellServices& services_;
    Shell shell_;
};

}
