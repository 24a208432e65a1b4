// How one label document was made of another by changing some of its elements alone.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Tamsel {

// The document is `Base` but for the items of "elements" at the ascending positions `Changed`,
// each compared node for node (Orvane::Core::SameNode): its other members, node for node, and its
// number of elements are Base's.
struct ElementChanges {
    std::shared_ptr<const Orvane::Core::Json> Base;
    std::vector<std::size_t> Changed;

    // What makes `document` of `base`; none when more than items of "elements" differ, or when
    // either has no "elements" array.
    static std::optional<ElementChanges> Between(std::shared_ptr<const Orvane::Core::Json> base, const Orvane::Core::Json& document);
};

}
