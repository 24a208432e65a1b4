// Curves turned into polylines in double precision, the form in which GEOS and the stroker see a path.
#include "rendering/geometry/Flattening.h"

#include <algorithm>

namespace Orvane::Rendering::Geometry {

namespace {

// Uniform steps in t keep a chord within h² / 8 · max |B''| of the curve (h the step). For a cubic
// |B''| ≤ 6 · d and for a quadratic |B''| = 2 · d, where d is the largest second difference of the
// control points; so n = sqrt(factor · d / tolerance) steps with factor 3/4 or 1/4.
int SegmentCount(double secondDifference, double factor)
{
    const double steps = std::ceil(std::sqrt(factor * secondDifference / FlatteningTolerance));
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(MaxSegmentsPerCurve)));
}

class ContourBuilder {
public:
    explicit ContourBuilder(std::vector<Contour>& contours) : contours_(contours) {}

    void Start(Vec2 point)
    {
        Finish();
        current_.points.assign(1, point);
        current_.closed = false;
        hasSegments_ = false;
    }

    void Add(Vec2 point)
    {
        hasSegments_ = true;
        if (!(current_.points.back() == point)) {
            current_.points.push_back(point);
        }
    }

    void Close()
    {
        hasSegments_ = true;
        current_.closed = true;
        Finish();
    }

    Vec2 Last() const { return current_.points.back(); }

    void Finish()
    {
        if (!hasSegments_) {
            return;
        }
        hasSegments_ = false;
        auto& points = current_.points;
        if (current_.closed && points.size() > 1 && points.back() == points.front()) {
            points.pop_back();
        }
        contours_.push_back(current_);
    }

private:
    std::vector<Contour>& contours_;
    Contour current_;
    bool hasSegments_ = false;
};

void AddQuad(ContourBuilder& builder, Vec2 p0, Vec2 p1, Vec2 p2)
{
    const int n = SegmentCount(Length(p0 - p1 * 2 + p2), 0.25);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        builder.Add(p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t));
    }
    builder.Add(p2);
}

void AddCubic(ContourBuilder& builder, Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3)
{
    const double d = std::max(Length(p0 - p1 * 2 + p2), Length(p1 - p2 * 2 + p3));
    const int n = SegmentCount(d, 0.75);
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double u = 1 - t;
        builder.Add(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
    builder.Add(p3);
}

}

std::vector<Contour> Flatten(const Path& path)
{
    RequireFinite(path);
    std::vector<Contour> contours;
    ContourBuilder builder(contours);
    const auto& points = path.Points();
    std::size_t next = 0;
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            builder.Start(ToVec2(points[next]));
            break;
        case PathVerb::Line:
            builder.Add(ToVec2(points[next]));
            break;
        case PathVerb::Quad:
            AddQuad(builder, builder.Last(), ToVec2(points[next]), ToVec2(points[next + 1]));
            break;
        case PathVerb::Cubic:
            AddCubic(builder, builder.Last(), ToVec2(points[next]), ToVec2(points[next + 1]), ToVec2(points[next + 2]));
            break;
        case PathVerb::Close:
            builder.Close();
            break;
        }
        next += PointsOf(verb);
    }
    builder.Finish();
    return contours;
}

}
