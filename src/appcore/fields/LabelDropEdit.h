// The one edit a drop onto the label makes, decided before the editor runs it: a field added, the
// target's value (and for marking codes its kind) changed or a new object added, and what to select.
#pragma once

#include "core/json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// The editor engine's new element of a kind, with its defaults and a fresh id.
using ElementMaker = std::function<Orvane::Core::Json(std::string_view kind)>;

struct LabelDropEdit {
    // Ends the message of every change made from the data panel.
    static constexpr std::string_view UndoHint = ". Отменить — Ctrl+Z.";

    // Appended to "variables", which is made when missing or not an array.
    std::optional<Orvane::Core::Json> NewField;
    // The existing object that changes: its id, its fillable key and the new value.
    struct Change {
        std::string Id;
        std::string Slot;
        std::string Value;
        // For marking codes: the matrix kind the barcode must have; a barcode of another kind
        // takes it and keeps its aspect from then on.
        std::optional<std::string> Kind;
    };
    std::optional<Change> Target;
    // Appended to "elements".
    std::optional<Orvane::Core::Json> NewElement;
    // The object to select once the edit is made.
    std::string Selected;
    // The data status line's text, none for a silent edit.
    std::optional<std::string> Message;

    // The edit on the document, all or nothing: TamselError STALE_TEXT, the document untouched,
    // when the target is no longer in it.
    void Apply(Orvane::Core::Json& document) const;
};

// "«name» заблокирован. Снимите блокировку в «Слоях»": the refusal of a locked or hidden target.
std::string LockedTargetText(std::string_view objectName);

// The drop's answer: a refusal to show (nothing changes), an edit, or neither (nothing to do).
struct DropDecision {
    std::optional<std::string> Refusal;
    std::optional<LabelDropEdit> Edit;
};

}
