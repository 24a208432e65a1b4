// Reads of optional element members that scene construction shares.
#include "rendering/construction/ConstructionReads.h"

#include "core/json/Json.h"
#include "core/json/ValueReads.h"

namespace Orvane::Rendering::Construction {

std::string TextOr(const Core::Json& element, std::string_view key, std::string_view fallback)
{
    const Core::Json* value = Core::ValueReads::Member(element, key);
    // An explicit null counts as a missing key, so the typed reader below gets only present,
    // non-null values and its errors pass to the caller.
    if (value == nullptr || value->is_null()) {
        return std::string(fallback);
    }
    return Core::ValueReads::Text(element, value, key);
}

}
