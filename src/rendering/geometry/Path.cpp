// The path value of scene geometry: contours of lines and Bézier curves in single precision, with a fill rule.
#include "rendering/geometry/Path.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Rendering::Geometry {

// Stores a path as a list of verbs and a list of points, appended to together. A reader walks the
// verbs and moves through the points by PointsOf(verb). The segment methods first go through
// StartContourIfNeeded, which relies on the lastMoveIndex_ that MoveTo records. RequireFinite lets
// geometry code refuse infinities and NaN before it computes.
void Path::MoveTo(PointF point)
{
    lastMoveIndex_ = points_.size();
    verbs_.push_back(PathVerb::Move);
    points_.push_back(point);
}

void Path::StartContourIfNeeded()
{
    if (verbs_.empty()) {
        MoveTo({0, 0});
    } else if (verbs_.back() == PathVerb::Close) {
        // The point is passed by value, so growing points_ cannot invalidate it. After a contour
        // from (2, 3) is closed, LineTo({5, 5}) stores Move (2, 3) and then Line (5, 5).
        MoveTo(points_[lastMoveIndex_]);
    }
}

void Path::LineTo(PointF end)
{
    StartContourIfNeeded();
    verbs_.push_back(PathVerb::Line);
    points_.push_back(end);
}

void Path::QuadTo(PointF control, PointF end)
{
    StartContourIfNeeded();
    verbs_.push_back(PathVerb::Quad);
    points_.push_back(control);
    points_.push_back(end);
}

void Path::CubicTo(PointF control1, PointF control2, PointF end)
{
    StartContourIfNeeded();
    verbs_.push_back(PathVerb::Cubic);
    points_.push_back(control1);
    points_.push_back(control2);
    points_.push_back(end);
}

void Path::Close()
{
    // A close right after another close, or with no contour, has nothing to close.
    if (!verbs_.empty() && verbs_.back() != PathVerb::Close) {
        verbs_.push_back(PathVerb::Close);
    }
}

void Path::Reserve(std::size_t verbs, std::size_t points)
{
    verbs_.reserve(verbs);
    points_.reserve(points);
}

bool Path::IsFinite() const
{
    // An empty path counts as finite, since all_of is true when there is nothing to test.
    return std::all_of(points_.begin(), points_.end(),
        [](PointF p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

std::size_t PointsOf(PathVerb verb)
{
    switch (verb) {
    case PathVerb::Move:
    case PathVerb::Line:
        return 1;
    case PathVerb::Quad:
        return 2;
    case PathVerb::Cubic:
        return 3;
    case PathVerb::Close:
        break;
    }
    return 0;
}

void RequireFinite(const Path& path)
{
    if (!path.IsFinite()) {
        throw Tamsel::TamselError("RENDER_NUMBER_RANGE", "");
    }
}

}
