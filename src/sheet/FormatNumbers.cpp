// Number conversions of the format record: whole counts read from doubles, lengths written back.
#include "sheet/FormatNumbers.h"

#include "core/json/Json.h"

#include <cmath>
#include <limits>

namespace Orvane::SheetComposition {

std::int32_t SaturatingInt32(double value)
{
    constexpr double Limit = 2147483648.0; // 2^31
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= Limit) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -Limit - 1) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

Core::Json LengthNumber(double value)
{
    // Beyond 2^53 not every whole double has an exact integer neighbour worth writing.
    constexpr double ExactIntegers = 9007199254740992.0;
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= ExactIntegers) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

}
