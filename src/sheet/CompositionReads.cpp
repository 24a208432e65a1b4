// Typed reads of composition values that fail with the JSON library's own type error.
#include "sheet/CompositionReads.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <charconv>
#include <limits>

namespace Orvane::SheetComposition::CompositionReads {

namespace {

using Core::Json;

// Reads members out of composition JSON, checking the type before each value is handed over. The
// object and array readers return the same node, so calls can be nested, as At does with Object.
// Mismatches found here end in one shared throw, which carries the offending value.
[[noreturn]] void TypeFailure(const Json& value, const std::string& expected)
{
    throw Json::type_error::create(302, "type must be " + expected + ", but is " + value.type_name(), &value);
}

}

const Json* NonNull(const Json& node, std::string_view key)
{
    if (!node.is_object()) {
        return nullptr;
    }
    // The returned pointer leads into the node, so it holds only while the node is not changed.
    const auto found = node.find(std::string(key));
    return found == node.end() || found->is_null() ? nullptr : &*found;
}

std::int32_t Int32(const Json& value)
{
    constexpr auto Low = std::numeric_limits<std::int32_t>::min();
    constexpr auto High = std::numeric_limits<std::int32_t>::max();
    // Unsigned values are taken first because the library also counts them as integers. 2147483647
    // passes, while 2147483648 and 1.0 drop to the failure at the end.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(High)) {
            return static_cast<std::int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= Low && number <= High) {
            return static_cast<std::int32_t>(number);
        }
    }
    TypeFailure(value, "a 32-bit integer");
}

const Json& Object(const Json& value)
{
    if (!value.is_object()) {
        TypeFailure(value, "object");
    }
    return value;
}

const Json& Array(const Json& value)
{
    if (!value.is_array()) {
        TypeFailure(value, "array");
    }
    return value;
}

bool Boolean(const Json& value)
{
    if (!value.is_boolean()) {
        TypeFailure(value, "boolean");
    }
    return value.get<bool>();
}

const Json& At(const Json& node, std::string_view key)
{
    return Object(node).at(std::string(key));
}

Json& At(Json& node, std::string_view key)
{
    // Called only for its check; a missing key then fails in at() with the library's out_of_range.
    Object(node);
    return node.at(std::string(key));
}

std::string Category(const Json& placementOrSource)
{
    if (NonNull(placementOrSource, "sourceCategory") == nullptr) {
        return "native";
    }
    return Core::ValueRules::S(placementOrSource, "sourceCategory");
}

std::optional<std::int32_t> CellKey(const std::string& key)
{
    std::int32_t index = 0;
    const char* end = key.data() + key.size();
    const auto [stop, error] = std::from_chars(key.data(), end, index);
    // Printing the number again rejects spellings from_chars accepts: "07" reads as 7 and prints
    // as "7". "7.0" stops at the dot. Negative indices pass, so callers check the range.
    if (error != std::errc() || stop != end || std::to_string(index) != key) {
        return std::nullopt;
    }
    return index;
}

}
