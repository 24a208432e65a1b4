// Frames and the outside-the-label test.
#include "editor/EditorGeometry.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

#include <cmath>

namespace Orvane::Editor {

using Core::Json;
using Core::ValueRules;

// Each side is read through ValueRules, so one value that is not a number fails the whole frame.
Core::MmRect EditorGeometry::Frame(const Json& element)
{
    return {ValueRules::N(element, "xMM"), ValueRules::N(element, "yMM"), ValueRules::N(element, "widthMM"),
        ValueRules::N(element, "heightMM")};
}

bool EditorGeometry::OutsideZiver(const Json& ziver, std::span<const Json* const> elements)
{
    // Without this check the loop would run zero times and report an empty set as outside.
    if (elements.empty()) {
        return false;
    }
    const double width = ValueRules::N(ziver, "widthMM");
    const double height = ValueRules::N(ziver, "heightMM");
    for (const Json* element : elements) {
        const Core::MmRect frame = Frame(*element);
        const Core::MmPoint centre = frame.Center();
        // Half the diagonal reaches the corners at every rotation, so "rotation" need not be read:
        // a 30 by 40 mm frame gives 25.
        const double radius = std::sqrt(frame.width * frame.width + frame.height * frame.height) / 2.0;
        // The comparisons are strict, so a circle that only touches an edge is still outside:
        // centre x -25 with radius 25 gives 0, which is not above 0.
        if (centre.x + radius > 0 && centre.y + radius > 0 && centre.x - radius < width
            && centre.y - radius < height) {
            return false;
        }
    }
    return true;
}

}
