// Boolean operations on the areas of paths, computed by GEOS on the flattened geometry.
#include "rendering/geometry/PathOperations.h"

#include "rendering/geometry/PathAreas.h"

namespace Orvane::Rendering::Geometry {

namespace {

using Operation = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

Path Combine(const Path& a, const Path& b, Operation operation, std::string_view name)
{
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

Path Simplify(const Path& path)
{
    const GeosContext geos;
    return PathOfArea(geos, *CoveredArea(geos, path), FillRule::EvenOdd);
}

double CoveredAreaSize(const Path& path)
{
    const GeosContext geos;
    double area = 0;
    if (GEOSArea_r(geos.Handle(), CoveredArea(geos, path).get(), &area) == 0) {
        geos.Fail("area");
    }
    return area;
}

}
