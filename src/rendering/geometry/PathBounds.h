// Bounds of a path's geometry and the test whether a path is a plain axis-aligned rectangle.
#pragma once

#include "rendering/geometry/Path.h"

#include <optional>

namespace Orvane::Rendering::Geometry {

// The smallest rectangle around the geometry: curves count with their true extremes, not their
// control points; every move point counts, as in the drawing library. The empty path gives
// (0, 0, 0, 0). Fails with "RENDER_NUMBER_RANGE" for a non-finite coordinate.
RectF TightBounds(const Path& path);

// The rectangle when the path is one rectangle with axis-aligned sides: one contour of straight
// lines (moves before and after it aside), closed or left open, whose sides, after joining
// collinear runs in one direction and dropping zero-length segments, are four, alternately
// horizontal and vertical, and which returns to its start. Curves, several contours, back-tracking
// sides, slanted sides and zero area give none.
std::optional<RectF> AsRectangle(const Path& path);

}
