// How one label document was made of another by changing some of its elements, and perhaps its
// variables.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Tamsel {

class DocumentScene;

// The document is `Base` but for the items of "elements" at the ascending positions `Changed`,
// each compared node for node (Orvane::Core::SameNode), and, when `VariablesChanged`, its
// "variables": its other members, node for node, and its number of elements are Base's. An element
// whose text or barcode value holds the token of a variable added, removed or changed counts as
// changed, as it shows another value.
struct ElementChanges {
    std::shared_ptr<const Orvane::Core::Json> Base;
    std::vector<std::size_t> Changed;
    bool VariablesChanged = false;
    // The scene built of Base, when its owner still holds it.
    const DocumentScene* BaseScene = nullptr;

    // What makes `document` of `base`; none when more than items of "elements" and "variables"
    // differ, or when either has no "elements" array.
    static std::optional<ElementChanges> Between(std::shared_ptr<const Orvane::Core::Json> base, const Orvane::Core::Json& document);
};

}
