// The fill and stroke of one icon element as filled outlines with their colours.
#pragma once

#include "rendering/geometry/Path.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tamsel {

// The presentation properties in force on an element (inherited and its own), by name.
using IconProperties = std::map<std::string, std::string, std::less<>>;

struct IconOutline {
    Orvane::Rendering::Geometry::Path Outline;
    // ARGB with the paint's opacity in its alpha.
    std::uint32_t Color = 0;
};

// The fill, then the stroke, of `shape` under the properties and the element's opacity, in the
// element's own coordinates; a paint that is "none", fully transparent or of stroke width 0 gives
// nothing. Fails with "Недопустимый цвет SVG.", "Не удалось сохранить контур SVG." when the stroke
// cannot be outlined, and IconValueRefused for an opacity outside 0 to 1, a negative width or an
// unknown line cap or join.
std::vector<IconOutline> IconPaints(const Orvane::Rendering::Geometry::Path& shape, const IconProperties& properties, double opacity);

}
