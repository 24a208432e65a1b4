// Paths of the basic shapes: rectangles, rounded rectangles with per-corner radii, ovals, elliptical arcs.
#pragma once

#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/Path.h"

namespace Orvane::Rendering::Geometry {

// The horizontal (x) and vertical (y) radius of each corner.
struct CornerRadii {
    PointF topLeft;
    PointF topRight;
    PointF bottomRight;
    PointF bottomLeft;

    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// The rectangle as given (not sorted), clockwise on the page from its top-left corner, closed.
Path RectanglePath(RectF rect);

// The sorted rectangle with elliptical corners, clockwise from the top edge, closed. Radii are
// clamped as the drawing library does: a corner with a radius that is not positive (or NaN) gets
// none, and when two corners along a side need more than its length, every radius is scaled by
// the one factor that makes the tightest side fit. Without radii it is the plain rectangle.
Path RoundedRectanglePath(RectF rect, CornerRadii radii);
Path RoundedRectanglePath(RectF rect, float radiusX, float radiusY);

// The radii after the clamping described above, for callers that need them.
CornerRadii ClampedRadii(RectF sortedRect, CornerRadii radii);

// The ellipse inscribed in the sorted rectangle, clockwise from its rightmost point, closed.
Path OvalPath(RectF rect);

// An arc of the ellipse center + R(rotation) · (radiusX · cos t, radiusY · sin t) for t from
// startAngle over sweepAngle (radians; positive sweeps turn clockwise on the page).
struct EllipticArc {
    Vec2 center;
    double radiusX = 0;
    double radiusY = 0;
    double rotation = 0;
    double startAngle = 0;
    double sweepAngle = 0;
};

// Continues the path from its current point, the arc's start, with cubic pieces of at most 45°
// each (a 45° cubic strays about 4 · 10⁻⁶ of the radius from the ellipse). The last piece ends
// exactly on end, so that closing points meet.
void AppendArc(Path& path, const EllipticArc& arc, PointF end);

}
