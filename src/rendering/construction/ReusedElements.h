// Elements copied unbuilt from the scene of the document an edit changed a few elements of.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/construction/ConstructionState.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/RecentDocuments.h"

#include <string>
#include <vector>

namespace Orvane::Rendering::Construction {

// The spans of `base` when the document's scene may copy its unchanged elements from it: `base`
// was built from the kept document the document was compared with (that very object), with no
// barcode left out, the two differ only in elements, the document is neither mirrored nor inverted,
// and every changed element keeps its id and its kind, none a picture or a label fill (whose counts
// and drawing order a copy does not redo). Null otherwise: every element is built.
const Tamsel::SceneElementSpans* ReusableSpans(const Tamsel::Scene* base, const RecentDocuments::Comparison& compared,
                                               const Core::Json& document);

// The ascending positions of the elements built again: those that changed and the barcodes the
// base scene left out.
std::vector<std::size_t> RebuiltPositions(const Tamsel::SceneElementSpans& base, const std::vector<std::size_t>& changed);

// Whether each of `count` elements is at one of the ascending positions.
std::vector<bool> ChangedPositions(const std::vector<std::size_t>& positions, std::size_t count);

// The ink boxes of the base scene but those of the changed elements, which are built again (a
// valid document gives each element an id of its own, so each box is one element's).
void CopyUnchangedInk(ConstructionState& state, const Tamsel::Scene& base, const Core::Json& elements,
                      const std::vector<std::size_t>& changed);

// Appends the base scene's records of one element, each picture with one more reference, and
// charges what building it charged.
void CopyElement(ConstructionState& state, const Tamsel::Scene& base, const Tamsel::SceneElementSpan& span);

}
