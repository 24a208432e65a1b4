// Boolean operations on the areas of paths, computed by GEOS on the flattened geometry.
#pragma once

#include "rendering/geometry/Path.h"

namespace Orvane::Rendering::Geometry {

// Each operand covers its area under its own fill rule. Results are polygons made of straight
// segments (curves flattened within FlatteningTolerance), marked even-odd as the drawing
// library marks the results of its path operations; their holes turn against their shells, so
// either fill rule covers the same area. Failures: "RENDER_NUMBER_RANGE" for a non-finite
// coordinate, "GEOMETRY_OPERATION" when GEOS cannot compute the result.
Path Union(const Path& a, const Path& b);
Path Intersection(const Path& a, const Path& b);

// Intersection with an axis-aligned rectangle. A path whose points, control points included, all
// lie strictly inside the rectangle and whose contours only nest (SeparateRings.h) is not cut: its
// area alone gives the very rings, points and order of the intersection, at a fraction of the cost.
Path Intersection(const Path& path, const RectF& rectangle);

// The area of the path as non-overlapping polygons (overlaps merged, the fill rule resolved).
Path Simplify(const Path& path);

// The size of the area the path covers under its fill rule, in square units of its coordinates.
double CoveredAreaSize(const Path& path);

}
