// Where each element's records lie in a label scene's lists and what building it charged, so that
// the scene of a document in which a few elements changed is made from it without building the
// others again.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

// Positions [Begin, End) in one of a scene's lists.
struct SceneRecordRange {
    std::size_t Begin = 0;
    std::size_t End = 0;
};

// The records one element added, each list's contiguous, and the bytes it charged the operation budget.
struct SceneElementSpan {
    SceneRecordRange Paths;
    SceneRecordRange Glyphs;
    SceneRecordRange Codes;
    SceneRecordRange Images;
    std::int64_t Charged = 0;
    // A barcode left out: the scene's builder listed its failure, which a copy cannot, so a scene
    // made from this one builds it again.
    bool SkippedBarcode = false;
};

struct SceneElementSpans {
    // The document the scene was built from: the spans answer for no other, not even an equal copy.
    std::weak_ptr<const Orvane::Core::Json> Source;
    // One per item of the document's "elements", in document order.
    std::vector<SceneElementSpan> Elements;
    // Positions in "elements" in drawing order.
    std::vector<std::size_t> DrawingOrder;
};

using SceneElementSpansPtr = std::shared_ptr<const SceneElementSpans>;

}
