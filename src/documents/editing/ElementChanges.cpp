// Comparing two label documents element by element.
#include "documents/editing/ElementChanges.h"

#include "core/json/Json.h"
#include "core/json/SameNode.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::SameNode;

std::optional<ElementChanges> ElementChanges::Between(std::shared_ptr<const Json> base, const Json& document)
{
    if (!base || !base->is_object() || !document.is_object() || base->size() != document.size()) {
        return std::nullopt;
    }
    const Json* before = nullptr;
    const Json* after = nullptr;
    const bool sameBeside = std::equal(base->items().begin(), base->items().end(), document.items().begin(),
        [&](const auto& x, const auto& y) {
            if (x.key() != y.key()) {
                return false;
            }
            if (x.key() == "elements") {
                before = &x.value();
                after = &y.value();
                return true;
            }
            return SameNode(x.value(), y.value());
        });
    if (!sameBeside || before == nullptr || !before->is_array() || !after->is_array() || before->size() != after->size()) {
        return std::nullopt;
    }
    ElementChanges changes;
    for (std::size_t i = 0; i < after->size(); ++i) {
        if (!SameNode((*before)[i], (*after)[i])) {
            changes.Changed.push_back(i);
        }
    }
    changes.Base = std::move(base);
    return changes;
}

}
