// The question the barcode checks ask about the label as drawn: does an element leave visible ink in
// a polygon?
#pragma once

#include "barcode/BarcodePoint.h"
#include "core/json/JsonFwd.h"

#include <optional>
#include <span>
#include <string>

namespace Orvane::Barcode {

// Where an element may leave ink, in label millimetres: anywhere when the probe cannot tell, nowhere
// when it draws nothing, else within the box.
struct InkReach {
    enum class Area { Anywhere, Nowhere, Within };
    Area Where = Area::Anywhere;
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
};

// Implemented above the barcode library by whoever holds the document's visible scene; the checks
// only ask. Must outlive the call of BarcodeRules::Issues it is given to.
class VisibleContentProbe {
public:
    virtual ~VisibleContentProbe() = default;

    // True when `element` (only its "id" is read) puts visible ink inside `polygon` (label
    // millimetres), not counting ink hidden under the element whose id is `coveringId`.
    virtual bool HasVisibleContent(const Core::Json& element, std::span<const Tamsel::BarcodePoint> polygon,
        const std::optional<std::string>& coveringId) const
        = 0;

    // Asked once per element and document. HasVisibleContent must be false wherever the reach does
    // not meet the polygon's bounding box (touching edges do not meet), so the checks need not ask it
    // about elements far from a barcode.
    virtual InkReach Reach(const Core::Json&) const { return {}; }
};

}
