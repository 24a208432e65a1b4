// Whole numbers and flags of the profile files.
#include "appcore/shell/ProfileReads.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <limits>

namespace Tamsel::ProfileReads {

using Orvane::Core::Json;

std::optional<std::int32_t> WholeInt32(const Json& node)
{
    // The unsigned case comes first because is_number_integer is true for unsigned numbers too.
    // The comparison is made in 64 bits before the cast, so 4294967297 gives none instead of
    // wrapping to 1.
    if (node.is_number_unsigned()) {
        const auto value = node.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(value);
        }
    } else if (node.is_number_integer()) {
        const auto value = node.get<std::int64_t>();
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    return std::nullopt;
}

bool Flag(const Json& object, const char* key, std::optional<bool> fallback)
{
    const auto found = object.find(key);
    // Null stands for absent only when there is a fallback. Without one it reaches the check below
    // and is refused as no boolean.
    if ((found == object.end() || found->is_null()) && fallback) {
        return *fallback;
    }
    if (found == object.end() || !found->is_boolean()) {
        throw TamselError("INVALID_BOOLEAN", key);
    }
    return found->get<bool>();
}

}
