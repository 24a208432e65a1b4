// Counter variables: their 64-bit start and step, the printed text of a value, and advancing.
#include "core/fields/FieldCounter.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orvane::Core {

namespace {

constexpr int MaxDigits = 12;

std::int64_t Saturated(double number)
{
    constexpr double TwoTo63 = 9223372036854775808.0;
    if (number >= TwoTo63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (number <= -TwoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(number);
}

}

std::int64_t FieldCounter::Start(const Json& variable) { return Saturated(ValueRules::N(variable, "start")); }

std::int64_t FieldCounter::Step(const Json& variable) { return Saturated(ValueRules::N(variable, "step")); }

std::string FieldCounter::Text(const Json& variable, std::int64_t value)
{
    // An unchecked width would let a damaged file ask for a padding of any size.
    const double digits = ValueRules::N(variable, "digits");
    if (digits < 0 || digits > MaxDigits || std::floor(digits) != digits) {
        throw Tamsel::TamselError("INVALID_DOCUMENT", "variables.digits");
    }
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = std::to_string(magnitude);
    const auto width = static_cast<std::size_t>(digits);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return value < 0 ? "-" + text : text;
}

std::int64_t FieldCounter::After(const Json& variable, std::int64_t value, std::int64_t count)
{
    const std::int64_t step = Step(variable);
    std::int64_t advance = 0;
    std::int64_t sum = 0;
    if (__builtin_mul_overflow(count, step, &advance) || __builtin_add_overflow(value, advance, &sum)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    // A step so large that step + MaxValue passes the 64-bit range leaves no sum above it.
    std::int64_t limit = 0;
    if (!__builtin_add_overflow(step, MaxValue, &limit) && sum > limit) {
        throw Tamsel::InvalidDataError(
            "Счётчик «" + ValueRules::S(variable, "name") + "» превысит " + CultureNumbers::Grouped(MaxValue));
    }
    return sum;
}

}
