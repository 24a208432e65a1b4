// Counter variables: their 64-bit start and step, the printed text of a value, and advancing.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <string>

namespace Orvane::Core {

class FieldCounter {
public:
    // The largest number a counter label may carry.
    static constexpr std::int64_t MaxValue = 999'999'999'999;

    // "start" and "step"; values at or above 2^63 give the largest 64-bit integer.
    static std::int64_t Start(const Json& variable);
    static std::int64_t Step(const Json& variable);

    // Decimal digits padded on the left with "0" to "digits" (a minus sign stays in front);
    // longer numbers are not cut.
    static std::string Text(const Json& variable, std::int64_t value);

    // value + count × step. Overflow fails with std::overflow_error; a result above
    // step + MaxValue (the last of the count labels would pass MaxValue) fails with an
    // invalid-data failure naming the variable.
    static std::int64_t After(const Json& variable, std::int64_t value, std::int64_t count);
};

}
