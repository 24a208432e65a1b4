// Undashed stroke outlines with round or bevel joins in one GEOS buffer operation.
#include "rendering/geometry/BufferedStroke.h"

#include "core/services/TamselError.h"
#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/GeosHandles.h"
#include "rendering/geometry/PathAreas.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Orvane::Rendering::Geometry {

namespace {

// The contour as a line string; a closed one repeats its start, which GEOS buffers as a ring with
// a join there. A contour of one point is a line of no length, which gets only its caps.
GeometryPtr LineOf(const GeosContext& geos, const Contour& contour)
{
    std::vector<Vec2> points = contour.points;
    if (contour.closed && points.size() > 2) {
        points.push_back(points.front());
    }
    if (points.size() == 1) {
        points.push_back(points.front());
    }
    CoordinatesPtr coordinates = geos.Own(GEOSCoordSeq_create_r(geos.Handle(), static_cast<unsigned int>(points.size()), 2), "coordinates");
    for (std::size_t i = 0; i < points.size(); ++i) {
        GEOSCoordSeq_setXY_r(geos.Handle(), coordinates.get(), static_cast<unsigned int>(i), points[i].x, points[i].y);
    }
    return geos.Own(GEOSGeom_createLineString_r(geos.Handle(), coordinates.release()), "line");
}

int Cap(LineCap cap)
{
    switch (cap) {
    case LineCap::Round:
        return GEOSBUF_CAP_ROUND;
    case LineCap::Square:
        return GEOSBUF_CAP_SQUARE;
    case LineCap::Butt:
        break;
    }
    return GEOSBUF_CAP_FLAT;
}

// Segments per quarter circle so that each chord strays at most the tolerance inside the arc.
int QuadrantSegments(double radius)
{
    if (radius <= FlatteningTolerance) {
        return 2;
    }
    const double step = 2 * std::acos(1 - FlatteningTolerance / radius);
    return std::max(2, static_cast<int>(std::ceil(std::numbers::pi / 2 / step)));
}

struct ParametersDeleter {
    GEOSContextHandle_t handle = nullptr;
    void operator()(GEOSBufferParams* parameters) const noexcept { GEOSBufferParams_destroy_r(handle, parameters); }
};

}

Path BufferedStrokeOutline(const Path& path, const StrokeStyle& style)
{
    if (!std::isfinite(style.width) || style.width < 0) {
        throw Tamsel::TamselError("STROKE_STYLE", "width");
    }
    if (style.join == LineJoin::Miter) {
        throw Tamsel::TamselError("STROKE_STYLE", "join");
    }
    if (style.dash) {
        throw Tamsel::TamselError("STROKE_STYLE", "dash");
    }
    const std::vector<Contour> contours = Flatten(path);
    if (style.width == 0 || contours.empty()) {
        return Path(FillRule::NonZero);
    }
    const GeosContext geos;
    const GEOSContextHandle_t h = geos.Handle();
    std::vector<GeometryPtr> lines;
    lines.reserve(contours.size());
    for (const Contour& contour : contours) {
        lines.push_back(LineOf(geos, contour));
    }
    const GeometryPtr linework = Collection(geos, GEOS_MULTILINESTRING, std::move(lines));
    const double half = style.width / 2.0;
    const std::unique_ptr<GEOSBufferParams, ParametersDeleter> parameters(GEOSBufferParams_create_r(h), ParametersDeleter {h});
    if (!parameters || !GEOSBufferParams_setEndCapStyle_r(h, parameters.get(), Cap(style.cap))
        || !GEOSBufferParams_setJoinStyle_r(h, parameters.get(), style.join == LineJoin::Round ? GEOSBUF_JOIN_ROUND : GEOSBUF_JOIN_BEVEL)
        || !GEOSBufferParams_setQuadrantSegments_r(h, parameters.get(), QuadrantSegments(half))) {
        geos.Fail("stroke buffer parameters");
    }
    const GeometryPtr outline = geos.Own(GEOSBufferWithParams_r(h, linework.get(), parameters.get(), half), "stroke buffer");
    return PathOfArea(geos, *outline, FillRule::NonZero);
}

}
