// Bounds of a path's geometry and the test whether a path is a plain axis-aligned rectangle.
#include "rendering/geometry/PathBounds.h"

#include "rendering/geometry/Flattening.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orvane::Rendering::Geometry {

namespace {

// Finds the box around a path's actual curves, and recognises a path that is just an upright
// rectangle. TightBounds walks the verbs with the last end point and feeds this accumulator with
// end points and with the points where a curve's x or y turns back, located by UnitRoots.
// AsRectangle takes the corners from SingleLineContour and reduces the sides between them to
// headings, of which four must remain. Until a point is added the minimum lies above the maximum,
// which Result answers with an all-zero rectangle.
class BoundsBuilder {
public:
    void Add(Vec2 p)
    {
        minX_ = std::min(minX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxX_ = std::max(maxX_, p.x);
        maxY_ = std::max(maxY_, p.y);
    }

    RectF Result() const
    {
        if (minX_ > maxX_) {
            return {};
        }
        return {static_cast<float>(minX_), static_cast<float>(minY_), static_cast<float>(maxX_), static_cast<float>(maxY_)};
    }

private:
    double minX_ = HUGE_VAL;
    double minY_ = HUGE_VAL;
    double maxX_ = -HUGE_VAL;
    double maxY_ = -HUGE_VAL;
};

// Roots in (0, 1) of a·t² + b·t + c.
std::vector<double> UnitRoots(double a, double b, double c)
{
    std::vector<double> roots;
    auto keep = [&roots](double t) {
        // The parameters 0 and 1 are left out because they are the curve's end points, which enter
        // the bounds separately.
        if (t > 0 && t < 1) {
            roots.push_back(t);
        }
    };
    if (a == 0) {
        if (b != 0) {
            keep(-c / b);
        }
        return roots;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) {
        return roots;
    }
    // The form that avoids cancellation between b and the root of the discriminant.
    const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
    keep(q / a);
    // q is 0 when b and c are both 0; the only root is then 0, and dividing by q must be avoided.
    if (q != 0) {
        keep(c / q);
    }
    return roots;
}

// The start point is not added here, as the preceding verb has done so. With x values 0, 2, 0 the
// root is t = 0.5 and the curve reaches x = 1, not the control point's 2.
void AddQuadExtremes(BoundsBuilder& bounds, Vec2 p0, Vec2 p1, Vec2 p2)
{
    auto at = [&](double t) {
        const double u = 1 - t;
        return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
    };
    // B'(t) / 2 = (p0 − 2·p1 + p2)·t + (p1 − p0)
    for (const double t : UnitRoots(0, p0.x - 2 * p1.x + p2.x, p1.x - p0.x)) {
        bounds.Add(at(t));
    }
    for (const double t : UnitRoots(0, p0.y - 2 * p1.y + p2.y, p1.y - p0.y)) {
        bounds.Add(at(t));
    }
    bounds.Add(p2);
}

void AddCubicExtremes(BoundsBuilder& bounds, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3)
{
    auto at = [&](double t) {
        const double u = 1 - t;
        return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    };
    // B'(t) / 3 = (−p0 + 3·p1 − 3·p2 + p3)·t² + 2·(p0 − 2·p1 + p2)·t + (p1 − p0)
    auto roots = [](double a0, double a1, double a2, double a3) {
        // The leading coefficient can vanish: x values 0, 4, 4, 0 give 0, −8 and 4, so UnitRoots
        // takes its linear branch, finds t = 0.5, and x reaches 3.
        return UnitRoots(-a0 + 3 * a1 - 3 * a2 + a3, 2 * (a0 - 2 * a1 + a2), a1 - a0);
    };
    for (const double t : roots(p0.x, p1.x, p2.x, p3.x)) {
        bounds.Add(at(t));
    }
    for (const double t : roots(p0.y, p1.y, p2.y, p3.y)) {
        bounds.Add(at(t));
    }
    bounds.Add(p3);
}

// Listed in turning order, so that opposite headings are two apart, as Opposite requires.
enum class Heading { East, South, West, North };

std::optional<Heading> HeadingOf(PointF from, PointF to)
{
    // The points must differ; equal ones would come out as West, so AsRectangle skips them first.
    if (from.y == to.y) {
        return to.x > from.x ? Heading::East : Heading::West;
    }
    if (from.x == to.x) {
        return to.y > from.y ? Heading::South : Heading::North;
    }
    return std::nullopt;
}

bool Opposite(Heading a, Heading b)
{
    return (static_cast<int>(a) + 2) % 4 == static_cast<int>(b);
}

// The corner points of the one straight contour, or none when the path is anything else.
std::optional<std::vector<PointF>> SingleLineContour(const Path& path)
{
    std::vector<PointF> corners;
    bool contourEnded = false;
    std::size_t next = 0;
    for (const PathVerb verb : path.Verbs()) {
        // Close has no point, and at the end of the path next would lie past the last one.
        const PointF point = verb == PathVerb::Close ? PointF {} : path.Points()[next];
        next += PointsOf(verb);
        switch (verb) {
        case PathVerb::Move:
            // A move before any line replaces the start. A later one ends the contour, so a
            // trailing move does no harm, but a further line means a second contour.
            if (corners.size() > 1) {
                contourEnded = true;
            } else {
                corners.assign(1, point);
            }
            break;
        case PathVerb::Line:
            if (contourEnded) {
                return std::nullopt;
            }
            corners.push_back(point);
            break;
        case PathVerb::Close:
            contourEnded = true;
            break;
        case PathVerb::Quad:
        case PathVerb::Cubic:
            return std::nullopt;
        }
    }
    if (corners.size() < 2) {
        return std::nullopt;
    }
    return corners;
}

}

RectF TightBounds(const Path& path)
{
    RequireFinite(path);
    BoundsBuilder bounds;
    const auto& points = path.Points();
    std::size_t next = 0;
    Vec2 last;
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
        case PathVerb::Line:
            // After Close the next segment is preceded by a move, so last never needs resetting to
            // the contour's start.
            last = ToVec2(points[next]);
            bounds.Add(last);
            break;
        case PathVerb::Quad:
            AddQuadExtremes(bounds, last, ToVec2(points[next]), ToVec2(points[next + 1]));
            last = ToVec2(points[next + 1]);
            break;
        case PathVerb::Cubic:
            AddCubicExtremes(bounds, last, ToVec2(points[next]), ToVec2(points[next + 1]), ToVec2(points[next + 2]));
            last = ToVec2(points[next + 2]);
            break;
        case PathVerb::Close:
            break;
        }
        next += PointsOf(verb);
    }
    return bounds.Result();
}

std::optional<RectF> AsRectangle(const Path& path)
{
    // Unlike TightBounds, a non-finite path is not an error here but simply no rectangle.
    if (!path.IsFinite()) {
        return std::nullopt;
    }
    auto corners = SingleLineContour(path);
    if (!corners) {
        return std::nullopt;
    }
    // Filling closes an open contour; its closing side must be a side like the others.
    corners->push_back(corners->front());
    std::vector<Heading> sides;
    for (std::size_t i = 1; i < corners->size(); ++i) {
        const PointF from = (*corners)[i - 1];
        const PointF to = (*corners)[i];
        if (from == to) {
            continue;
        }
        const auto heading = HeadingOf(from, to);
        if (!heading) {
            return std::nullopt;
        }
        // A further step in the same direction prolongs the current side, so extra points along a
        // side are accepted.
        if (!sides.empty() && sides.back() == *heading) {
            continue;
        }
        if (!sides.empty() && Opposite(sides.back(), *heading)) {
            return std::nullopt;
        }
        sides.push_back(*heading);
    }
    // A start in the middle of a side splits that side in two.
    if (sides.size() > 1 && sides.front() == sides.back()) {
        sides.pop_back();
    }
    // Neighbouring sides are perpendicular by now, so four that return to the start form a
    // rectangle, in either direction of travel.
    if (sides.size() != 4) {
        return std::nullopt;
    }
    RectF rect {corners->front().x, corners->front().y, corners->front().x, corners->front().y};
    for (const PointF p : *corners) {
        rect = {std::min(rect.left, p.x), std::min(rect.top, p.y), std::max(rect.right, p.x), std::max(rect.bottom, p.y)};
    }
    return rect;
}

}
