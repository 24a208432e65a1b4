// Reading the optional members of a text element that layout uses; the element itself may be absent.
#include "rendering/text/TextElementReads.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

namespace Orvane::Rendering::TextElementReads {
namespace {

// Reads optional members of an element that may itself be missing: a null element, a non-object,
// an absent key and a JSON null all count as not present, and then the number and string readers
// use their default without calling the ValueRules reader.
bool Present(const Core::Json* element, std::string_view key)
{
    if (element == nullptr || !element->is_object()) {
        return false;
    }
    const auto member = element->find(key);
    return member != element->end() && !member->is_null();
}

}

double NumberOrZero(const Core::Json* element, std::string_view key)
{
    return Present(element, key) ? Core::ValueRules::N(*element, key) : 0.0;
}

std::string StringOr(const Core::Json* element, std::string_view key, std::string_view fallback)
{
    return Present(element, key) ? Core::ValueRules::S(*element, key) : std::string(fallback);
}

bool FlagOr(const Core::Json* element, std::string_view key, bool fallback)
{
    // The flag skips Present, so a missing or null member is left to Flag, which gets the fallback
    // too.
    return element != nullptr ? Core::AuthoringValues::Flag(*element, key, fallback) : fallback;
}

}
