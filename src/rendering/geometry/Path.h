// The path value of scene geometry: contours of lines and Bézier curves in single precision, with a fill rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvane::Rendering::Geometry {

struct PointF {
    float x = 0;
    float y = 0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

// Left, top, right, bottom; y grows downwards as everywhere in a scene.
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // True unless the rectangle has a positive width and height (NaN counts as empty).
    bool IsEmpty() const { return !(left < right && top < bottom); }

    friend bool operator==(const RectF&, const RectF&) = default;
};

enum class FillRule { NonZero, EvenOdd };

// Points taken by each verb: Move 1, Line 1, Quad 2, Cubic 3, Close 0.
enum class PathVerb : std::uint8_t { Move, Line, Quad, Cubic, Close };

class Path {
public:
    Path() = default;
    explicit Path(FillRule fillRule) : fillRule_(fillRule) {}

    void MoveTo(PointF point);
    // A segment after Close, or on an empty path, first starts a contour at the last move point
    // (at (0, 0) on an empty path), so every contour begins with a move.
    void LineTo(PointF end);
    void QuadTo(PointF control, PointF end);
    void CubicTo(PointF control1, PointF control2, PointF end);
    void Close();
    // Room for that many verbs and points, for a path made as a copy of another's shape.
    void Reserve(std::size_t verbs, std::size_t points);

    FillRule GetFillRule() const { return fillRule_; }
    void SetFillRule(FillRule fillRule) { fillRule_ = fillRule; }

    const std::vector<PathVerb>& Verbs() const { return verbs_; }
    const std::vector<PointF>& Points() const { return points_; }
    // The number of stored points, the measure the operation budget charges.
    std::size_t PointCount() const { return points_.size(); }
    bool IsEmpty() const { return verbs_.empty(); }
    bool IsFinite() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    void StartContourIfNeeded();

    std::vector<PathVerb> verbs_;
    std::vector<PointF> points_;
    std::size_t lastMoveIndex_ = 0;
    FillRule fillRule_ = FillRule::NonZero;
};

// Points taken by one verb.
std::size_t PointsOf(PathVerb verb);

// Fails with "RENDER_NUMBER_RANGE" (empty field) when a coordinate is infinite or NaN: geometry
// is only computed from finite numbers.
void RequireFinite(const Path& path);

}
