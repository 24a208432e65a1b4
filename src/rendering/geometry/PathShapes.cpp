// Paths of the basic shapes: rectangles, rounded rectangles with per-corner radii, ovals, elliptical arcs.
#include "rendering/geometry/PathShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvane::Rendering::Geometry {

namespace {

constexpr double Pi = std::numbers::pi;

RectF Sorted(RectF rect)
{
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
        std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// A corner is round in both directions or not at all: (5, 0) becomes (0, 0), as do NaN and
// infinite radii. Later code relies on this and tests x alone.
PointF Positive(PointF radius)
{
    if (radius.x > 0 && radius.y > 0 && std::isfinite(radius.x) && std::isfinite(radius.y)) {
        return radius;
    }
    return {0, 0};
}

// Scales two radii along one side and, where float rounding still leaves them longer than the
// side, shortens the larger one to the last float that fits.
void ScaleAlongSide(double limit, double scale, float& a, float& b)
{
    // The narrowing to float can round both radii up, so their sum may exceed the side although
    // the scale was exact enough in double.
    a = static_cast<float>(a * scale);
    b = static_cast<float>(b * scale);
    if (static_cast<double>(a) + b <= limit) {
        return;
    }
    float& larger = a > b ? a : b;
    const float smaller = a > b ? b : a;
    larger = static_cast<float>(limit - smaller);
    // The conversion above may itself round up; each step goes to the next float towards zero
    // until the pair fits.
    while (static_cast<double>(larger) + smaller > limit) {
        larger = std::nextafter(larger, 0.0f);
    }
}

// Leaves out the zero-length side that arises when two corners use up a whole side. The path must
// already have a point, since the last one is read.
void LineToIfMoved(Path& path, PointF point)
{
    if (!(path.Points().back() == point)) {
        path.LineTo(point);
    }
}

// A quarter ellipse around one corner, from the side before it to the side after it.
void AppendCorner(Path& path, PointF center, PointF radius, double startAngle, PointF end)
{
    // Without a radius, center and end are the corner point itself, which the path has already
    // reached.
    if (radius.x == 0) {
        return;
    }
    AppendArc(path, {ToVec2(center), radius.x, radius.y, 0, startAngle, Pi / 2}, end);
}

}

Path RectanglePath(RectF rect)
{
    Path path;
    path.MoveTo({rect.left, rect.top});
    path.LineTo({rect.right, rect.top});
    path.LineTo({rect.right, rect.bottom});
    path.LineTo({rect.left, rect.bottom});
    path.Close();
    return path;
}

// The rectangle must be sorted, or the lengths turn negative and the scale with them. Example: a
// 100 by 40 rectangle with all radii 30 needs 60 along each side; the width has room, the height
// gives 40 / 60, so every radius becomes 20.
CornerRadii ClampedRadii(RectF rect, CornerRadii radii)
{
    CornerRadii r {Positive(radii.topLeft), Positive(radii.topRight), Positive(radii.bottomRight),
        Positive(radii.bottomLeft)};
    const double width = static_cast<double>(rect.right) - rect.left;
    const double height = static_cast<double>(rect.bottom) - rect.top;
    double scale = 1;
    auto fit = [&scale](double length, float a, float b) {
        const double sum = static_cast<double>(a) + b;
        if (sum > length) {
            scale = std::min(scale, length / sum);
        }
    };
    fit(width, r.topLeft.x, r.topRight.x);
    fit(height, r.topRight.y, r.bottomRight.y);
    fit(width, r.bottomRight.x, r.bottomLeft.x);
    fit(height, r.bottomLeft.y, r.topLeft.y);
    if (scale < 1) {
        // Each of the eight radius components belongs to exactly one side, so these four calls
        // scale every component once.
        ScaleAlongSide(width, scale, r.topLeft.x, r.topRight.x);
        ScaleAlongSide(height, scale, r.topRight.y, r.bottomRight.y);
        ScaleAlongSide(width, scale, r.bottomRight.x, r.bottomLeft.x);
        ScaleAlongSide(height, scale, r.bottomLeft.y, r.topLeft.y);
        // Scaling or shortening can bring one component down to zero; such a corner loses its
        // other component too.
        for (PointF* corner : {&r.topLeft, &r.topRight, &r.bottomRight, &r.bottomLeft}) {
            *corner = Positive(*corner);
        }
    }
    return r;
}

Path RoundedRectanglePath(RectF rect, CornerRadii radii)
{
    const RectF s = Sorted(rect);
    const CornerRadii r = ClampedRadii(s, radii);
    // Tested after clamping, so radii that were invalid or scaled down to nothing also give the
    // plain four-point rectangle.
    if (r == CornerRadii {}) {
        return RectanglePath(s);
    }
    Path path;
    // The contour starts where the top-left corner ends. The last corner is given the same point
    // as its end, so the outline closes without a gap.
    path.MoveTo({s.left + r.topLeft.x, s.top});
    LineToIfMoved(path, {s.right - r.topRight.x, s.top});
    // With y growing downwards, -Pi / 2 is the top of the ellipse, 0 its right, Pi / 2 its bottom
    // and Pi its left. Each corner starts at the angle where the side before it arrives and sweeps
    // a quarter turn.
    AppendCorner(path, {s.right - r.topRight.x, s.top + r.topRight.y}, r.topRight, -Pi / 2,
        {s.right, s.top + r.topRight.y});
    LineToIfMoved(path, {s.right, s.bottom - r.bottomRight.y});
    AppendCorner(path, {s.right - r.bottomRight.x, s.bottom - r.bottomRight.y}, r.bottomRight, 0,
        {s.right - r.bottomRight.x, s.bottom});
    LineToIfMoved(path, {s.left + r.bottomLeft.x, s.bottom});
    AppendCorner(path, {s.left + r.bottomLeft.x, s.bottom - r.bottomLeft.y}, r.bottomLeft, Pi / 2,
        {s.left, s.bottom - r.bottomLeft.y});
    LineToIfMoved(path, {s.left, s.top + r.topLeft.y});
    AppendCorner(path, {s.left + r.topLeft.x, s.top + r.topLeft.y}, r.topLeft, Pi,
        {s.left + r.topLeft.x, s.top});
    path.Close();
    return path;
}

Path RoundedRectanglePath(RectF rect, float radiusX, float radiusY)
{
    const PointF radius {radiusX, radiusY};
    return RoundedRectanglePath(rect, CornerRadii {radius, radius, radius, radius});
}

Path OvalPath(RectF rect)
{
    const RectF s = Sorted(rect);
    const double radiusX = (static_cast<double>(s.right) - s.left) / 2;
    const double radiusY = (static_cast<double>(s.bottom) - s.top) / 2;
    const Vec2 center {s.left + radiusX, s.top + radiusY};
    // Serves as both start and end of the arc. It takes the rectangle's own right edge, not center
    // plus radius, so rounding cannot move it.
    const PointF start {s.right, static_cast<float>(center.y)};
    Path path;
    path.MoveTo(start);
    AppendArc(path, {center, radiusX, radiusY, 0, 0, 2 * Pi}, start);
    path.Close();
    return path;
}

void AppendArc(Path& path, const EllipticArc& arc, PointF end)
{
    // The small subtraction keeps rounding from adding a piece: a quarter turn gives 2 even if the
    // quotient comes out just above it. A sweep of zero still gives one piece, so the path reaches
    // end.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweepAngle) / (Pi / 4) - 1e-9)));
    // Keeps the sign of the sweep, and so does the arm; negative sweeps therefore need no case of
    // their own. For 45° the arm is about 0.2652.
    const double step = arc.sweepAngle / pieces;
    // Control arm length of a cubic that matches a circular arc of this step.
    const double arm = 4.0 / 3.0 * std::tan(step / 4);
    const double cosRotation = std::cos(arc.rotation);
    const double sinRotation = std::sin(arc.rotation);
    auto place = [&](double x, double y) {
        return Vec2 {arc.center.x + cosRotation * x - sinRotation * y, arc.center.y + sinRotation * x + cosRotation * y};
    };
    auto onEllipse = [&](double t) { return place(arc.radiusX * std::cos(t), arc.radiusY * std::sin(t)); };
    // The derivative by the angle, rotated like the points. Subtracting the placed origin takes
    // the center out again, as a direction must not be shifted.
    auto tangent = [&](double t) {
        const Vec2 origin = place(0, 0);
        return place(-arc.radiusX * std::sin(t), arc.radiusY * std::cos(t)) - origin;
    };
    double t0 = arc.startAngle;
    Vec2 p0 = onEllipse(t0);
    for (int i = 1; i <= pieces; ++i) {
        // Computed from the start angle each time, so rounding errors do not add up over the
        // pieces.
        const double t1 = arc.startAngle + step * i;
        const Vec2 p3 = onEllipse(t1);
        const Vec2 c1 = p0 + tangent(t0) * arm;
        const Vec2 c2 = p3 - tangent(t1) * arm;
        // The control points come from the computed ellipse even for the last piece, so end should
        // differ from the arc's true end by rounding only.
        path.CubicTo(ToPointF(c1), ToPointF(c2), i == pieces ? end : ToPointF(p3));
        t0 = t1;
        p0 = p3;
    }
}

}
