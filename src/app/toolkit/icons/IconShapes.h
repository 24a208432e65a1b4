// The geometry of one drawing element of an icon, in the element's own coordinates.
#pragma once

#include "toolkit/icons/IconXmlDocument.h"

#include "rendering/geometry/Path.h"

namespace Tamsel {

// The most points one element's geometry may hold, so that a file cannot make stroking explode.
inline constexpr std::size_t IconPointLimit = 10'000;

// "path" (its "d"), "rect" (rounded by rx and ry), "circle" and "ellipse", rectangles and ellipses
// clockwise, with the fill rule of `evenOdd`. Fails with the refusals of each element kind, with
// "Неподдерживаемый узел SVG: " and the name for any other element, and with "Слишком сложный путь
// SVG." above IconPointLimit.
Orvane::Rendering::Geometry::Path IconShape(const IconXmlElement& element, bool evenOdd);

}
