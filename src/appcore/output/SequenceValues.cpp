// The sequence form's entries read as the numbers they stand for.
#include "appcore/output/SequenceValues.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Digits only, leading zeros allowed; none for anything else or a number beyond the type.
template <typename Number>
Number SequenceNumber(const Json& form, const char* key)
{
    const std::string text = ValueRules::S(form, key);
    // Checked before parsing because from_chars would take a minus sign for the signed types.
    // "0012" reads as 12, while "-1", "+5" and an empty entry are refused.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    Number value {};
    if (!digits) {
        throw InvalidDataError(SequenceValues::RangeText);
    }
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone may still not fit: "4294967296" is refused as a count, which is 32-bit, but
    // accepted as a start.
    if (problem != std::errc() || end != text.data() + text.size()) {
        throw InvalidDataError(SequenceValues::RangeText);
    }
    return value;
}

}

// Entries are texts, as typed in the form; Of turns these into "1", "2" and "3".
Json SequenceValues::Initial()
{
    return Json {{"prefix", ""}, {"start", "1"}, {"increment", "1"}, {"count", "3"}, {"postfix", ""}, {"padding", "0"}};
}

std::vector<std::string> SequenceValues::Of(const Json& form)
{
    const auto start = SequenceNumber<std::uint64_t>(form, "start");
    const auto increment = SequenceNumber<std::uint64_t>(form, "increment");
    const auto count = SequenceNumber<std::int32_t>(form, "count");
    const auto padding = SequenceNumber<std::int32_t>(form, "padding");
    if (increment == 0 || count < 1 || count > LargestCount || padding > 100) {
        throw InvalidDataError(RangeText);
    }
    const std::uint64_t steps = static_cast<std::uint64_t>(count - 1);
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // Tests the last number without overflowing: the division shows that increment * steps fits
    // before the product is formed, and steps != 0 keeps a count of 1 from dividing by zero. A
    // start of 18446744073709551615 passes with count 1 and throws with count 2.
    if (steps != 0 && (increment > largest / steps || start > largest - increment * steps)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    const std::string prefix = ValueRules::S(form, "prefix");
    const std::string postfix = ValueRules::S(form, "postfix");
    // The longest unsigned 64-bit number has 20 digits, so a smaller padding must not lower the
    // estimate.
    const std::uint64_t width = static_cast<std::uint64_t>(std::max(padding, 20));
    // The initial form gives 3 * (0 + 0 + 20 + 64) * 4 = 1008. The estimate is judged before the
    // values are reserved or built.
    const std::uint64_t estimate = static_cast<std::uint64_t>(count) * (Orvane::Core::Utf16::Length(prefix) + Orvane::Core::Utf16::Length(postfix) + width + 64) * 4;
    if (estimate > 134'217'728) {
        throw InvalidDataError(SizeText);
    }
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i <= steps; ++i) {
        const std::string number = std::to_string(start + i * increment);
        // The comparison keeps the unsigned subtraction from wrapping. With padding 3, 7 becomes
        // "007" and 1000 stays whole.
        const std::size_t fill = number.size() < static_cast<std::size_t>(padding) ? padding - number.size() : 0;
        values.push_back(prefix + std::string(fill, '0') + number + postfix);
    }
    return values;
}

std::string SequenceValues::FileName(std::size_t index)
{
    // Index 0 gives "barcode-00001.png" and index 9999 gives "barcode-10000.png", so names up to
    // LargestCount have equal length and sort in sequence order.
    const std::string number = std::to_string(index + 1);
    return "barcode-" + std::string(number.size() < 5 ? 5 - number.size() : 0, '0') + number + ".png";
}

}
