// The members of a text element and of a document that fitting reads in more than one place.
#include "rendering/fitting/FitElementReads.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "rendering/fitting/FitUnits.h"
#include "rendering/text/TextElementReads.h"

namespace Tamsel::FitElementReads {

float FontSizePt(const Orvane::Core::Json& element)
{
    return FitUnits::Single(Orvane::Core::ValueRules::N(element, "fontSizePt"));
}

bool Rotated(const Orvane::Core::Json& element)
{
    return Orvane::Rendering::TextElementReads::NumberOrZero(&element, "rotation") != 0.0;
}

const Orvane::Core::Json* Elements(const Orvane::Core::Json* document)
{
    if (document == nullptr || !document->is_object()) {
        return nullptr;
    }
    const auto elements = document->find("elements");
    return elements != document->end() && elements->is_array() ? &*elements : nullptr;
}

}
