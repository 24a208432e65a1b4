// Node for node equality of JSON trees.
#include "core/json/SameNode.h"

#include "core/json/Json.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Orvane::Core {

// Walks both trees in step and stops at the first difference. The type test comes first, so a
// signed 1 and an unsigned 1 differ, though the library's own == would match them.
bool SameNode(const Json& a, const Json& b)
{
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case Json::value_t::object:
        // The sizes must agree first, because this form of std::equal has no end for the second
        // range.
        return a.size() == b.size()
            && std::equal(a.items().begin(), a.items().end(), b.items().begin(), [](const auto& x, const auto& y) {
                   return x.key() == y.key() && SameNode(x.value(), y.value());
               });
    case Json::value_t::array:
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameNode);
    case Json::value_t::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case Json::value_t::number_float:
        // Comparing bits also lets a NaN equal itself.
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    case Json::value_t::binary:
        return a.get_binary() == b.get_binary();
    default:
        // null, booleans and integers: exact already.
        return a == b;
    }
}

}
