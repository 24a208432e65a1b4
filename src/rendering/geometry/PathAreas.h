// Between paths and GEOS polygons: the area a path covers under its fill rule, and polygons back as paths.
#pragma once

#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/GeosHandles.h"
#include "rendering/geometry/Path.h"

#include <vector>

namespace Orvane::Rendering::Geometry {

using Ring = std::vector<Vec2>;

// Positive for rings that turn clockwise on the page (y downwards), negative the other way.
double SignedArea(const Ring& ring);

// Crossings of the ring's edges with the ray from the point towards +x, counted with direction: +1
// around a point inside a ring of positive signed area.
int WindingNumber(const Ring& ring, Vec2 point);

// The flattened contours of the path as rings, each closed for filling as a fill closes it;
// contours of fewer than three points enclose nothing and are left out.
std::vector<Ring> FillRings(const Path& path);

// The area covered by the rings under the fill rule, as a polygonal geometry (possibly empty). The
// rings may cross themselves and each other: their edges are noded into faces, and a face is kept
// when the winding number of a point inside it is odd (even-odd) or not zero (non-zero).
GeometryPtr CoveredArea(const GeosContext& geos, const std::vector<Ring>& rings, FillRule fillRule);

// The area the path covers under its own fill rule.
GeometryPtr CoveredArea(const GeosContext& geos, const Path& path);

// The polygon inside one simple ring (at least three points, not repeated at the end).
GeometryPtr Polygon(const GeosContext& geos, const Ring& ring);

// Parts made into one collection, which takes them over.
GeometryPtr Collection(const GeosContext& geos, int type, std::vector<GeometryPtr> parts);

// Appends the ring as one closed contour in single precision, without repeated points (nothing when
// fewer than three remain), turned clockwise on the page for a shell and the other way for a hole.
void AppendRing(Path& path, const Ring& ring, bool shell);

// The polygons of the geometry (lines and points in it are ignored) as a path with the fill rule:
// each ring one closed contour in single precision, shells clockwise on the page and holes the
// other way, so that either fill rule covers the same area.
Path PathOfArea(const GeosContext& geos, const GEOSGeometry& area, FillRule fillRule);

}
