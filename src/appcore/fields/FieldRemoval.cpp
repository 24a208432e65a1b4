// One field taken out of one label object.
#include "appcore/fields/FieldRemoval.h"

#include "appcore/fields/TokenText.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Must run after the object's value was rewritten, or the token just taken out would still count
// as a use. Use is looked up by name, because tokens carry names, while the entry to erase is
// found by id.
void DropFieldWhenUnused(Json& document, const std::string& id, const std::string& name)
{
    const auto variables = document.find("variables");
    if (variables == document.end() || !variables->is_array() || DocumentFields::Uses(document, name)) {
        return;
    }
    for (auto it = variables->begin(); it != variables->end(); ++it) {
        if (it->is_object() && ValueRules::S(*it, "id") == id) {
            variables->erase(it);
            // Erasing ends the validity of `it`, so the loop has to stop here; only the first
            // entry with the id goes.
            break;
        }
    }
    if (variables->empty()) {
        document.erase("variables");
    }
}

}

// A column field's name may differ from its column, for example when a number was added to make it
// unique, so the column is what gets shown.
std::string FieldShownName(const Json& field)
{
    return ValueRules::S(field, DocumentFields::IsColumn(field) ? "column" : "name");
}

void RemoveFieldFromObject(Json& document, std::string_view elementId, const Json& field, std::string_view value)
{
    // Copied first: `field` may be an entry of the document's own variables.
    const std::string id = ValueRules::S(field, "id");
    const std::string name = ValueRules::S(field, "name");
    const std::string shown = FieldShownName(field);
    Json* element = DocumentValues::ElementWithId(document, elementId);
    if (element == nullptr) {
        throw TamselError("STALE_TEXT", "");
    }
    // An object with no fillable value is left as it is, but the check for an unused field below
    // still runs.
    if (const auto slot = DocumentFields::Slot(*element)) {
        const bool text = ValueRules::S(*element, "kind") == "text";
        // A marking code's value is a made-up sample: left in a barcode it would print as if real.
        const bool keepsValue = !text && !DocumentFields::IsHonestSign(field);
        // Trimming comes after the replacement, since removing a token can leave a space at the
        // edge: the text "Цена {X}" becomes "Цена". In a barcode "12{X}" with the value "34"
        // becomes "1234".
        std::string changed = std::string(WhiteSpaceText::Trim(
            ReplacedEverywhere(ValueRules::S(*element, *slot), DocumentFields::Token(name), keepsValue ? value : std::string_view())));
        // A text that held only the token would otherwise be left with nothing to show on the
        // label. A barcode value may stay empty.
        if (text && changed.empty()) {
            changed = shown;
        }
        (*element)[std::string(*slot)] = changed;
    }
    DropFieldWhenUnused(document, id, name);
}

}
