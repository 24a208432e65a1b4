// The area of rings that are simple and keep apart from each other, found without GEOS.
#pragma once

#include "rendering/geometry/PathAreas.h"

#include <optional>

namespace Orvane::Rendering::Geometry {

// The path that PathOfArea gives for CoveredArea of the rings, ring for ring and point for point,
// when no ring crosses or touches itself or another ring and none runs back along itself: the
// rings then only nest, each face is bounded by whole rings, and the rings that part covered from
// uncovered faces come out in the order, from the start and in the direction that GEOS's
// polygonizer takes them (rings by their least segment, shells before the holes they hold). None
// when the rings are not of that kind or lie too close to decide it without exact arithmetic; the
// general way then decides. Glyph outlines are almost always of that kind.
//
// With RingStart::Overlay each ring starts one point later, as GEOS's overlay gives such an area back
// when it is cut by a rectangle that holds it wholly: the intersection without computing it.
enum class RingStart { Polygonizer, Overlay };
std::optional<Path> SeparateRingsArea(
    const std::vector<Ring>& rings, FillRule fillRule, RingStart start = RingStart::Polygonizer);

}
