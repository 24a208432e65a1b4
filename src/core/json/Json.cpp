// The JSON node of the program: objects keep their keys in stored order.
#include "core/json/Json.h"

namespace Orvane::Core {

bool JsonEqual(const Json& a, const Json& b)
{
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        // Keys usually stand in the same order: walk both together and search only where they differ,
        // since a search in an ordered object is linear.
        auto other = b.begin();
        for (auto item = a.begin(); item != a.end(); ++item, ++other) {
            const auto match = other.key() == item.key() ? other : b.find(item.key());
            if (match == b.end() || !JsonEqual(item.value(), match.value())) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!JsonEqual(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

std::string CompactText(const Json& node)
{
    return node.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}
