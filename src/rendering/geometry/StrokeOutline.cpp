// The outline of a stroked path as a filled area: caps, joins, miter limit and dashes.
#include "rendering/geometry/StrokeOutline.h"

#include "core/TamselError.h"
#include "rendering/geometry/PathAreas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvane::Rendering::Geometry {

namespace {

// Circles of joins and caps never get more vertices than this, whatever their radius.
constexpr double MaxCircleVertices = 4096;

// Directions closer than this (as the sine of the angle between them) count as parallel.
constexpr double ParallelSine = 1e-12;

Vec2 Unit(Vec2 v)
{
    return v * (1 / Length(v));
}

// The left-hand normal in the coordinates' own sense: (x, y) turned by +90°.
Vec2 Normal(Vec2 direction)
{
    return {-direction.y, direction.x};
}

// Convex pieces whose union is the stroke; pieces without area are dropped, GEOS would refuse them.
class StrokePieces {
public:
    StrokePieces(const GeosContext& geos, const StrokeStyle& style)
        : geos_(geos)
        , style_(style)
        , half_(style.width / 2.0)
        , minimumArea_(half_ * half_ * 1e-9)
    {
    }

    void AddContour(const Contour& contour)
    {
        const auto& p = contour.points;
        const std::size_t n = p.size();
        if (n == 1) {
            AddDot(p[0]);
            return;
        }
        const bool closed = contour.closed;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            AddSegment(p[i], p[i + 1]);
        }
        if (closed) {
            AddSegment(p[n - 1], p[0]);
            for (std::size_t i = 0; i < n; ++i) {
                AddJoin(p[(i + n - 1) % n], p[i], p[(i + 1) % n]);
            }
            return;
        }
        for (std::size_t i = 1; i + 1 < n; ++i) {
            AddJoin(p[i - 1], p[i], p[i + 1]);
        }
        AddCap(p[0], Unit(p[0] - p[1]));
        AddCap(p[n - 1], Unit(p[n - 1] - p[n - 2]));
    }

    std::vector<GeometryPtr> Take() { return std::move(pieces_); }

private:
    void Add(const Ring& ring)
    {
        if (std::fabs(SignedArea(ring)) > minimumArea_) {
            pieces_.push_back(Polygon(geos_, ring));
        }
    }

    void AddCircle(Vec2 center)
    {
        // Vertices on the circle, spaced so that each chord strays at most the tolerance inside it.
        const double step = half_ > FlatteningTolerance ? std::acos(1 - FlatteningTolerance / half_) * 2 : std::numbers::pi / 4;
        const int count = static_cast<int>(std::clamp(std::ceil(2 * std::numbers::pi / step), 8.0, MaxCircleVertices));
        Ring ring;
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * std::numbers::pi * i / count;
            ring.push_back(center + Vec2 {std::cos(angle), std::sin(angle)} * half_);
        }
        Add(ring);
    }

    void AddDot(Vec2 center)
    {
        if (style_.cap == LineCap::Round) {
            AddCircle(center);
        } else if (style_.cap == LineCap::Square) {
            const double h = half_;
            Add({center + Vec2 {-h, -h}, center + Vec2 {h, -h}, center + Vec2 {h, h}, center + Vec2 {-h, h}});
        }
    }

    void AddSegment(Vec2 a, Vec2 b)
    {
        const Vec2 offset = Normal(Unit(b - a)) * half_;
        Add({a + offset, b + offset, b - offset, a - offset});
    }

    // A cap at an end point; outward points away from the contour.
    void AddCap(Vec2 end, Vec2 outward)
    {
        if (style_.cap == LineCap::Round) {
            AddCircle(end);
        } else if (style_.cap == LineCap::Square) {
            const Vec2 offset = Normal(outward) * half_;
            const Vec2 beyond = end + outward * half_;
            Add({end + offset, beyond + offset, beyond - offset, end - offset});
        }
    }

    void AddJoin(Vec2 before, Vec2 corner, Vec2 after)
    {
        const Vec2 in = Unit(corner - before);
        const Vec2 out = Unit(after - corner);
        const double turn = Cross(in, out);
        const double along = Dot(in, out);
        if (style_.join == LineJoin::Round) {
            if (std::fabs(turn) > ParallelSine || along < 0) {
                AddCircle(corner);
            }
            return;
        }
        if (std::fabs(turn) <= ParallelSine) {
            return;
        }
        // The outer side of the corner lies away from the direction of the turn.
        const double side = turn > 0 ? -half_ : half_;
        const Vec2 edgeIn = corner + Normal(in) * side;
        const Vec2 edgeOut = corner + Normal(out) * side;
        const double miterRatio = 1 / std::sqrt((1 + along) / 2);
        if (style_.join == LineJoin::Miter && miterRatio <= style_.miterLimit) {
            const Vec2 bisector = Unit(Normal(in) + Normal(out)) * side;
            Add({corner, edgeIn, corner + bisector * miterRatio, edgeOut});
        } else {
            Add({corner, edgeIn, edgeOut});
        }
    }

    const GeosContext& geos_;
    const StrokeStyle& style_;
    double half_;
    double minimumArea_;
    std::vector<GeometryPtr> pieces_;
};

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

}

Path StrokeOutline(const Path& path, const StrokeStyle& style)
{
    Validate(style);
    std::vector<Contour> contours = Flatten(path);
    if (style.width == 0) {
        return Path(FillRule::NonZero);
    }
    if (style.dash) {
        if (auto dashes = Dash(contours, *style.dash)) {
            contours = std::move(*dashes);
        }
    }
    const GeosContext geos;
    StrokePieces pieces(geos, style);
    for (const Contour& contour : contours) {
        pieces.AddContour(contour);
    }
    std::vector<GeometryPtr> parts = pieces.Take();
    if (parts.empty()) {
        return Path(FillRule::NonZero);
    }
    const GeometryPtr all = Collection(geos, GEOS_GEOMETRYCOLLECTION, std::move(parts));
    const GeometryPtr outline = geos.Own(GEOSUnaryUnion_r(geos.Handle(), all.get()), "stroke union");
    return PathOfArea(geos, *outline, FillRule::NonZero);
}

}
