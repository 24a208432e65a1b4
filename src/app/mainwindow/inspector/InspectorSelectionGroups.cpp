// The inspector's groups that a selection brings into view.
#include "mainwindow/inspector/InspectorSelectionGroups.h"

#include "core/document/DocumentValues.h"
#include "core/json/Json.h"

#include <algorithm>

namespace Tamsel {

// Ten texts give one entry. An element without a kind adds an empty string, so the result is empty
// only for an empty selection.
InspectorKinds InspectorSelectionKinds(const std::vector<const Orvane::Core::Json*>& selection)
{
    InspectorKinds kinds;
    for (const Orvane::Core::Json* element : selection) {
        kinds.insert(element->value("kind", ""));
    }
    return kinds;
}

std::vector<std::string_view> InspectorGroupsToOpen(const InspectorKinds& kinds)
{
    if (kinds.empty()) {
        return {"ziver"};
    }
    // Tested before text, so a barcode selected with a text opens the barcode group. The returned
    // views point at literals and stay valid.
    if (std::ranges::any_of(kinds, [](const std::string& kind) { return Orvane::Core::DocumentValues::Barcode(kind); })) {
        return {"transform", "barcode"};
    }
    return {"transform", kinds.contains("text") ? "text" : "graphics"};
}

}
