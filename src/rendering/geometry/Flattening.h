// Curves turned into polylines in double precision, the form in which GEOS and the stroker see a path.
#pragma once

#include "rendering/geometry/Path.h"

#include <cmath>
#include <vector>

namespace Orvane::Rendering::Geometry {

// Largest distance between a curve and its polyline, in points. 0.01 pt (0.0035 mm) is a third of a
// pixel at 2400 dpi, the finest resolution the program renders, and a twelfth of a 600 dpi printer
// dot; a finer tolerance only multiplies the vertices GEOS has to node. Round joins and caps use it
// for their circles as well.
inline constexpr double FlatteningTolerance = 0.01;

// A single curve never becomes more than this many segments, so that huge coordinates cannot
// exhaust memory; below about 10^5 points of curve size the tolerance above still holds.
inline constexpr int MaxSegmentsPerCurve = 1024;

struct Vec2 {
    double x = 0;
    double y = 0;

    friend bool operator==(const Vec2&, const Vec2&) = default;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
};

inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec2 a) { return std::hypot(a.x, a.y); }
inline Vec2 ToVec2(PointF p) { return {p.x, p.y}; }
inline PointF ToPointF(Vec2 v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

// One contour as a polyline: no two consecutive points are equal, and a closed contour does not
// repeat its first point at the end. A contour of one point is a zero-length contour (a move
// followed by segments of no length, or by a close).
struct Contour {
    std::vector<Vec2> points;
    bool closed = false;
};

// The contours of the path; a move that starts no segment leaves no contour. Fails with
// "RENDER_NUMBER_RANGE" when the path holds a non-finite number.
std::vector<Contour> Flatten(const Path& path);

}
