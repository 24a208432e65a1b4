// A 3 × 3 transform of points in single precision, and the transform of whole paths.
#pragma once

#include "rendering/geometry/Path.h"

#include <array>

namespace Orvane::Rendering::Geometry {

// Row-major: (scaleX, skewX, translateX; skewY, scaleY, translateY; perspective0, perspective1, 1).
// A point (x, y) maps to ((a·x + b·y + c) / w, (d·x + e·y + f) / w) with w = g·x + h·y + i.
class Matrix3 {
public:
    Matrix3() = default;
    explicit Matrix3(const std::array<float, 9>& values) : values_(values) {}

    static Matrix3 Affine(float scaleX, float skewX, float translateX, float skewY, float scaleY, float translateY);
    static Matrix3 Translate(float dx, float dy);
    static Matrix3 Scale(float sx, float sy);
    // Rotation by the angle in degrees about the pivot; with y downwards a positive angle turns
    // clockwise on the page. A sine or cosine within 1/4096 of zero is taken as exactly zero, so
    // quarter turns stay exact (the drawing library's rule for rotations).
    static Matrix3 Rotate(float degrees, PointF pivot = {});
    // Rotation by a given sine and cosine, used as they are.
    static Matrix3 RotateSinCos(float sine, float cosine);

    // This transform followed by the next one.
    Matrix3 Then(const Matrix3& next) const;

    bool IsAffine() const;
    PointF Map(PointF point) const;
    const std::array<float, 9>& Values() const { return values_; }

    friend bool operator==(const Matrix3&, const Matrix3&) = default;

private:
    std::array<float, 9> values_ {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The path with every point mapped; the fill rule is kept. Under a perspective matrix curves are
// first flattened to lines, since a projected Bézier curve is no Bézier curve. Non-finite results
// are kept, for the caller's number check to report.
Path Transform(const Path& path, const Matrix3& matrix);

}
