// Boolean operations on the areas of paths, computed by GEOS on the flattened geometry.
#include "rendering/geometry/PathOperations.h"

#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SeparateRings.h"

#include <algorithm>
#include <optional>

namespace Orvane::Rendering::Geometry {

namespace {

using Operation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

// Each operand is first reduced to the area it covers under its own fill rule, so the operation
// itself never has to reconcile two different rules.
Path Combine(const Path& a, const Path& b, Operation operation, std::string_view name)
{
    // Declared before the geometries, so it is destroyed after them.
    const GeosContext geos;
    const GeometryPtr areaA = CoveredArea(geos, a);
    const GeometryPtr areaB = CoveredArea(geos, b);
    const GeometryPtr result = geos.Own(operation(geos.Handle(), areaA.get(), areaB.get()), name);
    return PathOfArea(geos, *result, FillRule::EvenOdd);
}

}

Path Union(const Path& a, const Path& b)
{
    return Combine(a, b, &GEOSUnion_r, "union");
}

Path Intersection(const Path& a, const Path& b)
{
    return Combine(a, b, &GEOSIntersection_r, "intersection");
}

Path Intersection(const Path& path, const RectF& rectangle)
{
    const auto& points = path.Points();
    // A curve stays within the hull of its control points, so testing the points is enough. The
    // comparisons are strict: a point on the border or a NaN coordinate leads to the general way.
    const bool inside = std::all_of(points.begin(), points.end(), [&rectangle](const PointF& p) {
        return p.x > rectangle.left && p.x < rectangle.right && p.y > rectangle.top && p.y < rectangle.bottom;
    });
    if (inside) {
        // The Overlay start makes each ring begin where the general intersection would begin it.
        // When the rings do not merely nest, there is no result and the path is cut below.
        if (std::optional<Path> separate
            = SeparateRingsArea(FillRings(path), path.GetFillRule(), RingStart::Overlay)) {
            return std::move(*separate);
        }
    }
    return Intersection(path, RectanglePath(rectangle));
}

Path Simplify(const Path& path)
{
    const std::vector<Ring> rings = FillRings(path);
    // The rings are flattened once and serve both this shortcut and the general way.
    if (std::optional<Path> separate = SeparateRingsArea(rings, path.GetFillRule())) {
        return std::move(*separate);
    }
    const GeosContext geos;
    return PathOfArea(geos, *CoveredArea(geos, rings, path.GetFillRule()), FillRule::EvenOdd);
}

double CoveredAreaSize(const Path& path)
{
    const GeosContext geos;
    double area = 0;
    // GEOS returns 0 on failure and writes the size through the pointer.
    if (GEOSArea_r(geos.Handle(), CoveredArea(geos, path).get(), &area) == 0) {
        geos.Fail("area");
    }
    return area;
}

}
