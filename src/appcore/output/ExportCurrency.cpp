// The comparison of an export's state before and after its save dialog.
#include "appcore/output/ExportCurrency.h"

#include "core/document/DocumentFields.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/json/Json.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// The tests run from cheap to costly, and the first that proves table use ends the search.
bool ExportCurrency::UsesTables(const Json& document, const std::optional<std::string>& barcodeId)
{
    if (!barcodeId) {
        return true;
    }
    const Json* element = nullptr;
    if (const auto elements = document.find("elements"); elements != document.end() && elements->is_array()) {
        // The is_object test comes first so that TextOf is asked only about objects. With a
        // repeated id the first element wins.
        const auto found = std::find_if(elements->begin(), elements->end(),
            [&](const Json& item) { return item.is_object() && MarkPlacement::TextOf(item, "id") == *barcodeId; });
        element = found != elements->end() ? &*found : nullptr;
    }
    // This precedes the binding test on purpose: a binding left behind for an element that is gone
    // does not count as table use.
    if (element == nullptr) {
        return false;
    }
    if (const auto bindings = document.find("dataColumnBindings"); bindings != document.end() && bindings->is_array()) {
        // A binding is enough by itself, whatever the element's value holds.
        if (std::any_of(bindings->begin(), bindings->end(),
                [&](const Json& binding) { return binding.is_object() && MarkPlacement::TextOf(binding, "elementID") == *barcodeId; })) {
            return true;
        }
    }
    const std::optional<std::string_view> slot = DocumentFields::Slot(*element);
    if (!slot) {
        return false;
    }
    const std::string_view value = MarkPlacement::TextOf(*element, std::string(*slot).c_str());
    for (const Json& field : DocumentFields::List(document)) {
        // Tokens of other fields, such as counters, do not make a barcode depend on tables.
        if ((DocumentFields::IsColumn(field) || DocumentFields::IsHonestSign(field))
            && value.find(DocumentFields::Token(MarkPlacement::TextOf(field, "name"))) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The cheap identity tests come first; the table state is compared only when the earlier state
// used tables.
bool ExportCurrency::StillCurrent(const State& then, const State& now)
{
    if (!now.Open || now.Generation != then.Generation || now.Selected != then.Selected) {
        return false;
    }
    // Source ids, version and problems are ignored here, so table changes do not spoil an export
    // that reads none.
    if (!then.UsesTables) {
        return !now.UsesTables;
    }
    if (now.SourceIds != then.SourceIds || now.Version != then.Version) {
        return false;
    }
    // The check runs one way. With {"a": ""} remembered, a new entry "b" now is ignored, but a
    // missing "a" makes the export stale, even though its problem text was empty.
    return std::all_of(then.Problems.begin(), then.Problems.end(), [&](const auto& problem) {
        const auto current = now.Problems.find(problem.first);
        return current != now.Problems.end() && current->second == problem.second;
    });
}

}
