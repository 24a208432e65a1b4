// How a document was made from another one built before: by changing some of its elements alone.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Tamsel {
class Scene;
}

namespace Orvane::Rendering {

// The document is `Base` but for the items of "elements" at the ascending positions `Changed`: its
// other members and its number of elements are Base's. Whoever makes the document by changing
// those items alone knows this, so the scene of an edit need not compare it with the one before.
struct DocumentChange {
    std::shared_ptr<const Core::Json> Base;
    std::vector<std::size_t> Changed;
    // A preview that the next one replaces: it is not kept among the recent documents, so that
    // they keep its base, and so that its maker may reuse it once nobody holds it.
    bool Passing = false;
    // A scene the same builder made before, when the caller holds one: the elements the document
    // shares with the document that scene was built from are copied from it instead of built
    // again. Used only when the scene tells that the kept document the new one is compared with
    // (Base, or without Base the nearest) made it. Without Base the positions are found by comparing.
    const Tamsel::Scene* BaseScene = nullptr;
};

}
