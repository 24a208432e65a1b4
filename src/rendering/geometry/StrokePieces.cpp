// The convex pieces whose union is the stroke of one contour.
#include "rendering/geometry/StrokePieces.h"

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

}

StrokePieces::StrokePieces(const StrokeStyle& style)
    : style_(style)
    , half_(style.width / 2.0)
    , minimumArea_(half_ * half_ * 1e-9)
{
}

void StrokePieces::Add(const Contour& contour, std::vector<Ring>& rings) const
{
    const auto& p = contour.points;
    const std::size_t n = p.size();
    if (n == 1) {
        AddIfArea(DotAt(p[0]), rings);
        return;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        AddIfArea(Segment(p[i], p[i + 1]), rings);
    }
    if (contour.closed) {
        AddIfArea(Segment(p[n - 1], p[0]), rings);
        for (std::size_t i = 0; i < n; ++i) {
            AddJoin(p[(i + n - 1) % n], p[i], p[(i + 1) % n], rings);
        }
        return;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        AddJoin(p[i - 1], p[i], p[i + 1], rings);
    }
    AddIfArea(Cap(p[0], Unit(p[0] - p[1])), rings);
    AddIfArea(Cap(p[n - 1], Unit(p[n - 1] - p[n - 2])), rings);
}

Ring StrokePieces::Whole(const Contour& contour) const
{
    const auto& p = contour.points;
    Ring ring;
    if (p.size() == 1) {
        ring = DotAt(p[0]);
    } else if (style_.cap == LineCap::Round) {
        // The segment's sides joined by half circles around its ends, outwards.
        const Vec2 along = Unit(p[1] - p[0]) * half_;
        const Vec2 side = Normal(along);
        const int steps = (CircleVertices() + 1) / 2;
        for (const auto& [end, sign] : {std::pair {p[1], 1.0}, std::pair {p[0], -1.0}}) {
            for (int k = 0; k <= steps; ++k) {
                const double angle = std::numbers::pi * k / steps;
                ring.push_back(end + (side * std::cos(angle) + along * std::sin(angle)) * sign);
            }
        }
    } else if (style_.cap == LineCap::Square) {
        const Vec2 beyond = Unit(p[1] - p[0]) * half_;
        ring = Segment(p[0] - beyond, p[1] + beyond);
    } else {
        ring = Segment(p[0], p[1]);
    }
    const double area = ring.empty() ? 0 : SignedArea(ring);
    if (std::fabs(area) <= minimumArea_) {
        return {};
    }
    if (area < 0) {
        std::reverse(ring.begin(), ring.end());
    }
    return ring;
}

void StrokePieces::AddIfArea(Ring ring, std::vector<Ring>& rings) const
{
    if (!ring.empty() && std::fabs(SignedArea(ring)) > minimumArea_) {
        rings.push_back(std::move(ring));
    }
}

int StrokePieces::CircleVertices() const
{
    // Vertices on the circle, spaced so that each chord strays at most the tolerance inside it.
    const double step = half_ > FlatteningTolerance ? std::acos(1 - FlatteningTolerance / half_) * 2 : std::numbers::pi / 4;
    return static_cast<int>(std::clamp(std::ceil(2 * std::numbers::pi / step), 8.0, MaxCircleVertices));
}

Ring StrokePieces::Circle(Vec2 center) const
{
    const int count = CircleVertices();
    Ring ring;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        ring.push_back(center + Vec2 {std::cos(angle), std::sin(angle)} * half_);
    }
    return ring;
}

Ring StrokePieces::DotAt(Vec2 center) const
{
    if (style_.cap == LineCap::Round) {
        return Circle(center);
    }
    if (style_.cap == LineCap::Square) {
        const double h = half_;
        return {center + Vec2 {-h, -h}, center + Vec2 {h, -h}, center + Vec2 {h, h}, center + Vec2 {-h, h}};
    }
    return {};
}

Ring StrokePieces::Segment(Vec2 a, Vec2 b) const
{
    const Vec2 offset = Normal(Unit(b - a)) * half_;
    return {a + offset, b + offset, b - offset, a - offset};
}

// A cap at an end point; outward points away from the contour.
Ring StrokePieces::Cap(Vec2 end, Vec2 outward) const
{
    if (style_.cap == LineCap::Round) {
        return Circle(end);
    }
    if (style_.cap == LineCap::Square) {
        const Vec2 offset = Normal(outward) * half_;
        const Vec2 beyond = end + outward * half_;
        return {end + offset, beyond + offset, beyond - offset, end - offset};
    }
    return {};
}

void StrokePieces::AddJoin(Vec2 before, Vec2 corner, Vec2 after, std::vector<Ring>& rings) const
{
    const Vec2 in = Unit(corner - before);
    const Vec2 out = Unit(after - corner);
    const double turn = Cross(in, out);
    const double along = Dot(in, out);
    if (style_.join == LineJoin::Round) {
        if (std::fabs(turn) > ParallelSine || along < 0) {
            AddIfArea(Circle(corner), rings);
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
        AddIfArea({corner, edgeIn, corner + bisector * miterRatio, edgeOut}, rings);
    } else {
        AddIfArea({corner, edgeIn, edgeOut}, rings);
    }
}

}
