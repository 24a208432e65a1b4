// A 3 × 3 transform of points in single precision, and the transform of whole paths.
#include "rendering/geometry/Matrix3.h"

#include "rendering/geometry/Flattening.h"

#include <cmath>
#include <numbers>

namespace Orvane::Rendering::Geometry {

namespace {

// Builds, chains and applies 3 × 3 transforms, and carries whole paths through them. The factories
// fill the row-major array, Then multiplies two matrices, and Rotate is put together from both.
// Transform has two routes: an affine matrix maps the stored points and keeps the verbs, while any
// other flattens the path and sends the line points through Map. Sums run in double and are
// rounded to float at the end; the helper here clears the tiny remainders that sine and cosine
// leave near quarter turns.
float SnapToZero(double value)
{
    constexpr double NearlyZero = 1.0 / 4096;
    return std::fabs(value) <= NearlyZero ? 0.0f : static_cast<float>(value);
}

}

Matrix3 Matrix3::Affine(float scaleX, float skewX, float translateX, float skewY, float scaleY, float translateY)
{
    return Matrix3({scaleX, skewX, translateX, skewY, scaleY, translateY, 0, 0, 1});
}

Matrix3 Matrix3::Translate(float dx, float dy)
{
    return Affine(1, 0, dx, 0, 1, dy);
}

Matrix3 Matrix3::Scale(float sx, float sy)
{
    return Affine(sx, 0, 0, 0, sy, 0);
}

Matrix3 Matrix3::RotateSinCos(float sine, float cosine)
{
    return Affine(cosine, -sine, 0, sine, cosine, 0);
}

Matrix3 Matrix3::Rotate(float degrees, PointF pivot)
{
    // In double, 90 degrees gives a cosine near 6e-17, which snaps to 0, and a sine of 1, so (1,
    // 0) maps to exactly (0, 1).
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float sine = SnapToZero(std::sin(radians));
    const float cosine = SnapToZero(std::cos(radians));
    // Read from left to right: the pivot moves to the origin, the turn happens there, and the
    // pivot moves back.
    return Translate(-pivot.x, -pivot.y).Then(RotateSinCos(sine, cosine)).Then(Translate(pivot.x, pivot.y));
}

// The argument acts second, so its matrix stands on the left: Scale(2, 2).Then(Translate(3, 0))
// takes x = 1 to 5, the reverse chain takes it to 8.
Matrix3 Matrix3::Then(const Matrix3& next) const
{
    // next × this, summed in double and rounded once.
    const auto& a = next.values_;
    const auto& b = values_;
    std::array<float, 9> product {};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) {
                sum += static_cast<double>(a[row * 3 + k]) * b[k * 3 + column];
            }
            product[row * 3 + column] = static_cast<float>(sum);
        }
    }
    return Matrix3(product);
}

bool Matrix3::IsAffine() const
{
    return values_[6] == 0 && values_[7] == 0 && values_[8] == 1;
}

PointF Matrix3::Map(PointF point) const
{
    const auto& m = values_;
    const double x = point.x;
    const double y = point.y;
    double mappedX = m[0] * x + m[1] * y + m[2];
    double mappedY = m[3] * x + m[4] * y + m[5];
    if (!IsAffine()) {
        // Where w is 0 the division yields an infinity or NaN, which is passed on.
        const double w = m[6] * x + m[7] * y + m[8];
        mappedX /= w;
        mappedY /= w;
    }
    return {static_cast<float>(mappedX), static_cast<float>(mappedY)};
}

Path Transform(const Path& path, const Matrix3& matrix)
{
    Path result(path.GetFillRule());
    if (!matrix.IsAffine()) {
        RequireFinite(path);
        for (const Contour& contour : Flatten(path)) {
            result.MoveTo(matrix.Map(ToPointF(contour.points.front())));
            for (std::size_t i = 1; i < contour.points.size(); ++i) {
                result.LineTo(matrix.Map(ToPointF(contour.points[i])));
            }
            if (contour.closed) {
                result.Close();
            }
        }
        return result;
    }
    const auto& points = path.Points();
    // Every contour of a Path begins with a move, so replaying the verbs adds no implied ones and
    // both sizes fit.
    result.Reserve(path.Verbs().size(), points.size());
    std::size_t next = 0;
    // Map's affine arithmetic, without its perspective test at every point.
    const auto& m = matrix.Values();
    auto map = [&]() {
        const double x = points[next].x;
        const double y = points[next++].y;
        return PointF {static_cast<float>(m[0] * x + m[1] * y + m[2]), static_cast<float>(m[3] * x + m[4] * y + m[5])};
    };
    for (const PathVerb verb : path.Verbs()) {
        switch (verb) {
        case PathVerb::Move:
            result.MoveTo(map());
            break;
        case PathVerb::Line:
            result.LineTo(map());
            break;
        case PathVerb::Quad: {
            // Each map() call advances next, and C++ leaves the order of evaluating arguments
            // open, so control points are mapped in statements of their own.
            const PointF control = map();
            result.QuadTo(control, map());
            break;
        }
        case PathVerb::Cubic: {
            const PointF control1 = map();
            const PointF control2 = map();
            result.CubicTo(control1, control2, map());
            break;
        }
        case PathVerb::Close:
            result.Close();
            break;
        }
    }
    return result;
}

}
