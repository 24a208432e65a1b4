// The one edit a drop onto the label makes.
#include "appcore/fields/LabelDropEdit.h"

#include "core/document/DocumentValues.h"
#include "core/services/TamselError.h"

namespace Tamsel {

using Orvane::Core::Json;

namespace {

void AppendToList(Json& document, const char* key, const Json& item)
{
    Json& list = document[key];
    if (!list.is_array()) {
        list = Json::array();
    }
    list.push_back(item);
}

}

std::string LockedTargetText(std::string_view objectName)
{
    return "«" + std::string(objectName) + "» заблокирован. Снимите блокировку в «Слоях»";
}

void LabelDropEdit::Apply(Json& document) const
{
    // Looked up before anything is written, so a stale target leaves the document as it was.
    Json* element = nullptr;
    if (Target) {
        element = Orvane::Core::DocumentValues::ElementWithId(document, Target->Id);
        if (element == nullptr) {
            throw TamselError("STALE_TEXT", "");
        }
    }
    if (element != nullptr) {
        if (Target->Kind && element->value("kind", std::string()) != *Target->Kind) {
            (*element)["kind"] = *Target->Kind;
            (*element)["keepAspect"] = true;
        }
        (*element)[Target->Slot] = Target->Value;
    }
    if (NewField) {
        AppendToList(document, "variables", *NewField);
    }
    if (NewElement) {
        AppendToList(document, "elements", *NewElement);
    }
}

}
