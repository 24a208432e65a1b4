// Whether one element of a scene leaves visible marks inside a polygon of the label.
#pragma once

#include "barcode/BarcodePoint.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/json/JsonFwd.h"
#include "rendering/scene/model/Scene.h"

#include <optional>
#include <span>
#include <string>

namespace Orvane::Rendering {

// Stateless; each call makes and releases its own bitmaps. The scene must stay alive and retained for
// the call. This answers the barcode checks' visible-content probe for whoever holds the scene.
class VisibleInk {
public:
    VisibleInk() = delete;

    // True when the element (only its "id" is read, with ValueRules::S's errors) puts a pixel of
    // alpha 3 or more whose centre lies inside the polygon (millimetres, label frame, even-odd rule,
    // closed implicitly); with a covering element, pixels where that element is inked too do not
    // count. False without drawing for fewer than 3 points, a polygon without area, a scene without
    // an ink box for the element, or an ink box that does not reach the polygon's bounding box.
    // The element is drawn at up to 4 pixels a point and never more than 2048 pixels a side:
    // "QUALITY_GEOMETRY_CAP" (empty field) beyond that, "RENDER_NUMBER_RANGE" for a polygon
    // beyond the range of scene numbers; drawing's errors pass on.
    static bool HasVisibleContent(const Tamsel::Scene& scene, const Core::Json& element,
        std::span<const Tamsel::BarcodePoint> polygon, const std::optional<std::string>& coveringId = std::nullopt);

    // Where HasVisibleContent may find the element's ink: within its ink box, nowhere without one.
    static Barcode::InkReach Reach(const Tamsel::Scene& scene, const Core::Json& element);
};

}
