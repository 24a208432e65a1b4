// Shape builders, 3 × 3 transforms, tight bounds and the rectangle test of the geometry kernel.
#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using namespace Orvane::Rendering::Geometry;

// Compares side by side, so a failure names the side that is off. Callers that loop over rows add
// a SCOPED_TRACE to name the row.
void ExpectNear(RectF actual, RectF expected, double tolerance)
{
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

// The y axis points down, so right, down, left is clockwise on the page. The text form also pins
// the start point and the closing verb.
TEST(GeometryShapes, RectangleRunsClockwiseFromTheTopLeftCorner)
{
    EXPECT_EQ(WriteSvgPathData(RectanglePath({0, 0, 30, 20})), "M0 0L30 0L30 20L0 20Z");
    EXPECT_EQ(AsRectangle(RectanglePath({0, 0, 30, 20})), (RectF {0, 0, 30, 20}));
}

TEST(GeometryShapes, RoundedRectangleRadiiAreClampedByOneFactor)
{
    // 10 mm corners on a 15 × 40 mm rectangle all shrink by 0.75.
    const RectF rect {0, 0, static_cast<float>(Orvane::Core::MMToPoints(15)), static_cast<float>(Orvane::Core::MMToPoints(40))};
    const auto r = static_cast<float>(Orvane::Core::MMToPoints(10));
    // The top side needs 10 + 10 = 20 mm but has 15, which gives 15 / 20 = 0.75. The 40 mm sides
    // would fit unchanged; the tightest side sets the factor for all corners, in x and y alike.
    const CornerRadii clamped = ClampedRadii(rect, {{r, r}, {r, r}, {r, r}, {r, r}});
    for (const PointF corner : {clamped.topLeft, clamped.topRight, clamped.bottomRight, clamped.bottomLeft}) {
        EXPECT_NEAR(corner.x, 0.75 * r, 1e-4);
        EXPECT_NEAR(corner.y, 0.75 * r, 1e-4);
    }
    // Added in double, so that rounding of a float sum cannot hide an overlap of the two corners.
    EXPECT_LE(static_cast<double>(clamped.topLeft.x) + clamped.topRight.x, rect.right);

    // A corner with a radius that is not positive gets none; the others stay.
    const CornerRadii mixed = ClampedRadii({0, 0, 20, 20}, {{5, 5}, {-3, 4}, {5, 0}, {std::nanf(""), 2}});
    EXPECT_EQ(mixed, (CornerRadii {{5, 5}, {0, 0}, {0, 0}, {0, 0}}));
}

TEST(GeometryShapes, RoundedRectangleAreasAndBounds)
{
    struct Row {
        const char* name;
        RectF rect;
        CornerRadii radii;
        double area;
    };
    // What one corner of radius 5 cuts off its 5 × 5 square: 25 × (1 - π/4) ≈ 5.37. Four of them
    // leave about 778.5 of the 800 in the first row.
    const double corner = 25 * (1 - std::numbers::pi / 4);
    // In the circle row, radii of 50 need 100 on a side of 10, so the factor is 0.1 and the radius
    // becomes 5, with area 25π. The last row has its corners swapped and must still give the area
    // of the second row and sorted bounds.
    const Row rows[] = {
        {"all corners 5", {0, 0, 40, 20}, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 800 - 4 * corner},
        {"two corners", {0, 0, 20, 20}, {{5, 5}, {0, 0}, {5, 5}, {0, 0}}, 400 - 2 * corner},
        {"radii fill the sides: an ellipse", {0, 0, 20, 10}, {{10, 5}, {10, 5}, {10, 5}, {10, 5}}, std::numbers::pi * 50},
        {"oversized radii: a circle", {0, 0, 10, 10}, {{50, 50}, {50, 50}, {50, 50}, {50, 50}}, std::numbers::pi * 25},
        {"unsorted rectangle", {20, 20, 0, 0}, {{5, 5}, {0, 0}, {5, 5}, {0, 0}}, 400 - 2 * corner},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Path path = RoundedRectanglePath(row.rect, row.radii);
        // Flattened curves lie inside the true ones and miss less than perimeter × tolerance.
        const double perimeter = 2 * (std::fabs(row.rect.Width()) + std::fabs(row.rect.Height()));
        EXPECT_NEAR(CoveredAreaSize(path), row.area, perimeter * FlatteningTolerance);
        ExpectNear(TightBounds(path), {std::min(row.rect.left, row.rect.right), std::min(row.rect.top, row.rect.bottom),
                                          std::max(row.rect.left, row.rect.right), std::max(row.rect.top, row.rect.bottom)},
            1e-4);
    }
    // Zero radii give exactly the plain rectangle, with swapped corners put in order.
    EXPECT_EQ(RoundedRectanglePath({10, 10, 0, 0}, 0, 0), RectanglePath({0, 0, 10, 10}));
    EXPECT_EQ(RoundedRectanglePath({0, 0, 10, 10}, 3, 3), RoundedRectanglePath({0, 0, 10, 10}, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}));
}

TEST(GeometryShapes, OvalCoversTheInscribedEllipse)
{
    const Path oval = OvalPath({10, 20, 50, 40});
    ExpectNear(TightBounds(oval), {10, 20, 50, 40}, 1e-4);
    // The half axes are 20 and 10, and 120 is the perimeter of the bounding box, 2 × (40 + 20).
    EXPECT_NEAR(CoveredAreaSize(oval), std::numbers::pi * 20 * 10, 120 * FlatteningTolerance);
    // Exact equality: the last curve must end on the very point where the first began, leaving no
    // sliver for the close to bridge.
    EXPECT_EQ(oval.Points().front(), oval.Points().back());
    // 45° pieces and the flattening keep a large circle within 0.03 pt of its true outline.
    const Path big = OvalPath({-500, -500, 500, 500});
    // Tells whether a point at this radius and angle is inside, by cutting a 0.002 pt square
    // around it out of the circle and looking for any area left.
    auto covers = [&big](double radius, double angle) {
        const auto x = static_cast<float>(radius * std::cos(angle));
        const auto y = static_cast<float>(radius * std::sin(angle));
        return CoveredAreaSize(Intersection(big, RectanglePath({x - 0.001f, y - 0.001f, x + 0.001f, y + 0.001f}))) > 0;
    };
    for (int i = 0; i < 64; ++i) {
        // 64 steps of π/32 make a full turn. The added 0.01 keeps the samples off the axes and the
        // joints of the 45° pieces.
        const double angle = i * std::numbers::pi / 32 + 0.01;
        EXPECT_TRUE(covers(500 - 0.03, angle)) << i;
        EXPECT_FALSE(covers(500 + 0.03, angle)) << i;
    }
}

TEST(GeometryBounds, CurvesCountWithTheirExtremesNotTheirControlPoints)
{
    struct Row {
        const char* svg;
        RectF bounds;
    };
    // The S-curve in the first row has y = -30 t (1 - t)(1 - 2t), which is extreme at t = (3 ± √3)
    // / 6. That gives ∓5√3/3 ≈ ∓2.89, far inside the control points at ∓10.
    const double s = 5 * std::sqrt(3.0) / 3;
    // At t = 0.5 the quadratic reaches 2 × 0.25 × 10 = 5 and the third row 3 × 0.25 × -10 = -7.5.
    // A lone move counts as a point, as in M10 -10, and an empty path gives the zero rectangle.
    const Row rows[] = {
        {"M0 0C10 -10 20 10 30 0", {0, static_cast<float>(-s), 30, static_cast<float>(s)}},
        {"M0 0Q5 10 10 0", {0, 0, 10, 5}},
        {"M0 0C0 -10 10 -10 10 0", {0, -7.5f, 10, 0}},
        {"M0 0C10 0 0 0 10 0", {0, 0, 10, 0}},
        {"M0 0L10 10", {0, 0, 10, 10}},
        {"M5 5", {5, 5, 5, 5}},
        {"M0 0L1 1M10 -10", {0, -10, 10, 1}},
        {"", {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.svg);
        ExpectNear(TightBounds(ReadSvgPathData(row.svg)), row.bounds, 1e-5);
    }
    Path broken;
    // A coordinate that is not finite must raise an error instead of ending up in the bounds.
    broken.MoveTo({0, std::numeric_limits<float>::infinity()});
    try {
        TightBounds(broken);
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RENDER_NUMBER_RANGE");
    }
}

TEST(GeometryBounds, RectangleTestAcceptsOnlyOneAxisAlignedRectangle)
{
    struct Row {
        const char* svg;
        std::optional<RectF> rect;
    };
    const RectF square {0, 0, 10, 10};
    // Accepted are both directions, an open outline, a start in the middle of a side, extra points
    // along a side, repeated points and lone moves. Refused are a second outline, no height, going
    // back along a side, running on past the start, slanted sides, more than four corners, and any
    // curve, even one that is straight.
    const Row rows[] = {
        {"M0 0L10 0L10 10L0 10Z", square},
        {"M0 0L10 0L10 10L0 10", square},
        {"M0 0L0 10L10 10L10 0Z", square},
        {"M5 0L10 0L10 10L0 10L0 0Z", square},
        {"M0 0L5 0L10 0L10 10L0 10Z", square},
        {"M0 0L10 0L10 10L0 10L0 0Z", square},
        {"M0 0L10 0L10 0L10 10L0 10Z", square},
        {"M3 3M0 0L10 0L10 10L0 10Z", square},
        {"M0 0L10 0L10 10L0 10ZM20 20", square},
        {"M0 0L10 0L10 10Z", std::nullopt},
        {"M0 0L10 0L10 10L0 10ZM20 20L30 20L30 30L20 30Z", std::nullopt},
        {"M0 0L10 0L10 0L0 0Z", std::nullopt},
        {"M0 0L10 0L5 0L5 10L0 10Z", std::nullopt},
        {"M0 0L10 0L10 10L0 10L0 0L10 0", std::nullopt},
        {"M0 0L10 1L10 10L0 10Z", std::nullopt},
        {"M0 0L10 0L10 10L5 10L5 5L0 5Z", std::nullopt},
        {"M0 0C0 0 10 0 10 0L10 10L0 10Z", std::nullopt},
        {"M0 0L10 0", std::nullopt},
        {"M0 0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.svg);
        EXPECT_EQ(AsRectangle(ReadSvgPathData(row.svg)), row.rect);
    }
    Path nan;
    nan.MoveTo({0, 0});
    // NaN compares unequal to everything, so a test built on comparisons could let it slip
    // through; the answer has to be no rectangle.
    nan.LineTo({std::nanf(""), 0});
    nan.LineTo({10, 10});
    nan.LineTo({0, 10});
    EXPECT_EQ(AsRectangle(nan), std::nullopt);
}

TEST(GeometryTransform, QuarterTurnsStayExactAndOrderIsThisThenNext)
{
    // The corner (0, 0) is (-5, -10) from the centre, turns to (10, -5) and lands on (15, 5).
    // Exact equality works only if the sine and cosine of 90° are exactly 1 and 0; any remainder
    // would slant the sides and AsRectangle would refuse them.
    const Path turned = Transform(RectanglePath({0, 0, 10, 20}), Matrix3::Rotate(90, {5, 10}));
    EXPECT_EQ(AsRectangle(turned), (RectF {-5, 5, 15, 15}));
    EXPECT_EQ(turned.Points().front(), (PointF {15, 5}));
    EXPECT_EQ(AsRectangle(Transform(RectanglePath({0, 0, 10, 20}), Matrix3::Rotate(30))), std::nullopt);

    const Matrix3 moveThenScale = Matrix3::Translate(10, 0).Then(Matrix3::Scale(2, 3));
    // Moved first: (1 + 10) × 2 = 22. In the other order x would be 1 × 2 + 10 = 12.
    EXPECT_EQ(moveThenScale.Map({1, 1}), (PointF {22, 3}));
    EXPECT_EQ(Matrix3::Scale(-1, 1).Map({4, 5}), (PointF {-4, 5}));
    // Unsnapped sines and cosines are used as given.
    const Matrix3 raw = Matrix3::RotateSinCos(1, -4.371139e-8f);
    // The x here is 10 × -4.37e-8, tiny but not zero, unlike the result of Rotate(90).
    EXPECT_NE(raw.Map({10, 0}).x, 0);
}

TEST(GeometryTransform, KeepsVerbsAndFillRuleAndFlattensUnderPerspective)
{
    Path oval = OvalPath({0, 0, 10, 10});
    oval.SetFillRule(FillRule::EvenOdd);
    const Path moved = Transform(oval, Matrix3::Translate(5, 5));
    // An affine transform moves the points and leaves the verbs alone, so curves stay curves.
    EXPECT_EQ(moved.Verbs(), oval.Verbs());
    EXPECT_EQ(moved.GetFillRule(), FillRule::EvenOdd);
    ExpectNear(TightBounds(moved), {5, 5, 15, 15}, 1e-4);

    // The 0.01 in the bottom row makes the divisor depend on x. A cubic divided that way is no
    // longer a plain cubic, so the result consists of lines, still closed and with the same fill
    // rule.
    const Path projected = Transform(oval, Matrix3({1, 0, 0, 0, 1, 0, 0.01f, 0, 1}));
    EXPECT_EQ(std::count(projected.Verbs().begin(), projected.Verbs().end(), PathVerb::Cubic), 0);
    EXPECT_EQ(projected.Verbs().back(), PathVerb::Close);
    EXPECT_EQ(projected.GetFillRule(), FillRule::EvenOdd);
    // x / (1 + 0.01 x): the right edge at x = 10 lands at 10 / 1.1.
    EXPECT_NEAR(TightBounds(projected).right, 10 / 1.1, 1e-3);

    // Overflow is kept for the caller's number check.
    const Path huge = Transform(RectanglePath({0, 0, 1e38f, 1}), Matrix3::Scale(10, 1));
    EXPECT_FALSE(huge.IsFinite());
}

}
