// The outline of a stroked path as a filled area: caps, joins, miter limit and dashes.
#include "rendering/geometry/StrokeOutline.h"

#include "core/services/TamselError.h"
#include "rendering/geometry/PathAreas.h"
#include "rendering/geometry/StrokePieces.h"

#include <cmath>

namespace Orvane::Rendering::Geometry {

namespace {

// Charges are gathered into blocks of this many bytes: a budget records every charge it is given.
constexpr std::int64_t ChargeBlock = 65'536;

void Validate(const StrokeStyle& style)
{
    if (!std::isfinite(style.width) || style.width < 0) {
        throw Tamsel::TamselError("STROKE_STYLE", "width");
    }
    if (!std::isfinite(style.miterLimit) || style.miterLimit < 0) {
        throw Tamsel::TamselError("STROKE_STYLE", "miterLimit");
    }
    if (style.dash && !IsValid(*style.dash)) {
        throw Tamsel::TamselError("STROKE_STYLE", "dash");
    }
}

// The union of the pieces, its shells clockwise on the page and its holes the other way.
Path United(const GeosContext& geos, const std::vector<Ring>& pieces)
{
    if (pieces.empty()) {
        return Path(FillRule::NonZero);
    }
    std::vector<GeometryPtr> polygons;
    polygons.reserve(pieces.size());
    for (const Ring& piece : pieces) {
        polygons.push_back(Polygon(geos, piece));
    }
    const GeometryPtr all = Collection(geos, GEOS_GEOMETRYCOLLECTION, std::move(polygons));
    const GeometryPtr outline = geos.Own(GEOSUnaryUnion_r(geos.Handle(), all.get()), "stroke union");
    return PathOfArea(geos, *outline, FillRule::NonZero);
}

// A dashed outline growing dash by dash, its bytes charged before they are taken.
class DashedOutline {
public:
    explicit DashedOutline(const OutlineCharge& charge) : charge_(charge) {}

    // A convex ring, clockwise on the page, in single precision without repeated points.
    void AddConvex(const Ring& ring)
    {
        std::vector<PointF> points;
        points.reserve(ring.size());
        for (const Vec2 p : ring) {
            const PointF point = ToPointF(p);
            if (points.empty() || !(points.back() == point)) {
                points.push_back(point);
            }
        }
        while (points.size() > 1 && points.back() == points.front()) {
            points.pop_back();
        }
        if (points.size() < 3) {
            return;
        }
        Grow(points.size(), points.size() + 1);
        outline_.MoveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            outline_.LineTo(points[i]);
        }
        outline_.Close();
    }

    // The closed contours of a polygonal path.
    void AddPolygons(const Path& polygons)
    {
        Grow(polygons.PointCount(), polygons.Verbs().size());
        const auto& points = polygons.Points();
        std::size_t next = 0;
        for (const PathVerb verb : polygons.Verbs()) {
            if (verb == PathVerb::Move) {
                outline_.MoveTo(points[next++]);
            } else if (verb == PathVerb::Line) {
                outline_.LineTo(points[next++]);
            } else {
                outline_.Close();
            }
        }
    }

    Path Finish()
    {
        Charge();
        return std::move(outline_);
    }

private:
    void Grow(std::size_t points, std::size_t verbs)
    {
        grown_ += static_cast<std::int64_t>(points * sizeof(PointF) + verbs * sizeof(PathVerb));
        if (grown_ - charged_ >= ChargeBlock) {
            Charge();
        }
    }

    void Charge()
    {
        if (charge_ && grown_ > charged_) {
            charge_(grown_ - charged_);
        }
        charged_ = grown_;
    }

    const OutlineCharge& charge_;
    Path outline_ {FillRule::NonZero};
    std::int64_t grown_ = 0;
    std::int64_t charged_ = 0;
};

}

Path StrokeOutline(const Path& path, const StrokeStyle& style, const OutlineCharge& charge)
{
    Validate(style);
    const std::vector<Contour> contours = Flatten(path);
    if (style.width == 0) {
        return Path(FillRule::NonZero);
    }
    const GeosContext geos;
    const StrokePieces pieces(style);
    if (!style.dash || !WithinDashLimit(contours, *style.dash)) {
        std::vector<Ring> rings;
        for (const Contour& contour : contours) {
            pieces.Add(contour, rings);
        }
        return United(geos, rings);
    }
    // Most dashes are one point or one segment: one convex piece each, nothing to unite.
    DashedOutline outline(charge);
    Dash(contours, *style.dash, [&](const Contour& dash) {
        if (dash.points.size() <= 2) {
            outline.AddConvex(pieces.Whole(dash));
            return;
        }
        std::vector<Ring> rings;
        pieces.Add(dash, rings);
        outline.AddPolygons(United(geos, rings));
    });
    return outline.Finish();
}

}
