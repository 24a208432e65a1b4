// What resizing by a handle does beyond the frame.
#include "editor/ResizeRules.h"

#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/EditorResizeGeometry.h"
#include "editor/EditorRounding.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Editor {

using Core::Json;

Core::MmPoint ResizeRules::WholeMillimetreEdges(const Core::MmRect& start, int handle, double dx, double dy)
{
    // The far edges come from the start frame, so each axis is measured against an edge that the
    // handle leaves in place.
    const double right = start.x + start.width;
    const double bottom = start.y + start.height;
    if (EditorResizeGeometry::West(handle)) {
        // The edge's position is rounded, not the drag: a left edge at 10.3 dragged by 2.4 goes
        // from 12.7 to 13, so dx becomes 2.7.
        dx = std::min(EditorRounding::WholeMillimetres(start.x + dx), right - 1) - start.x;
    } else if (EditorResizeGeometry::East(handle)) {
        dx = std::max(start.x + 1, EditorRounding::WholeMillimetres(right + dx)) - right;
    }
    if (EditorResizeGeometry::North(handle)) {
        dy = std::min(EditorRounding::WholeMillimetres(start.y + dy), bottom - 1) - start.y;
    } else if (EditorResizeGeometry::South(handle)) {
        dy = std::max(start.y + 1, EditorRounding::WholeMillimetres(bottom + dy)) - bottom;
    }
    return {dx, dy};
}

bool ResizeRules::KeepsProportions(const Json& element, bool shift)
{
    if (shift) {
        return true;
    }
    const std::string kind = Core::ValueRules::S(element, "kind");
    if (kind == "text" || Core::DocumentValues::Barcode(kind)) {
        return true;
    }
    // This return comes before "keepAspect" is read, so a stored true has no effect on a line.
    if (kind == "line") {
        return false;
    }
    const auto keep = element.find("keepAspect");
    return keep != element.end() && keep->is_boolean() && keep->get<bool>();
}

void ResizeRules::ScaleTextWithFrame(Json& element, double oldWidth)
{
    // The negated comparison turns away a NaN width as well as zero, either of which would spoil
    // the ratio below.
    if (Core::ValueRules::S(element, "kind") != "text" || !(oldWidth > 0)) {
        return;
    }
    const double ratio = Core::ValueRules::N(element, "widthMM") / oldWidth;
    // Leaving before the rounding keeps a size that is not on a half point, such as 10.3 pt, when
    // the width has not changed.
    if (std::abs(ratio - 1) < 1e-9) {
        return;
    }
    // Doubling before rounding gives half points: 10 pt at ratio 1.26 makes 25.2, rounded to 25,
    // hence 12.5 pt.
    const double halfPoints = std::nearbyint(ratio * Core::ValueRules::N(element, "fontSizePt") * 2);
    element["fontSizePt"] = std::clamp(halfPoints / 2, 1.0, 400.0);
}

}
