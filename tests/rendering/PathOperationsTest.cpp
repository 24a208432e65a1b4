// Union, intersection and simplification of path areas through GEOS, with both fill rules.
#include "core/services/TamselError.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

using namespace Orvane::Rendering::Geometry;

// Circle areas come from polygons within the flattening tolerance: a relative error of 0.3 %
// at a radius of 10 pt is far more than the tolerance leaves.
constexpr double CircleShare = 3e-3;

Path Svg(const char* text, FillRule rule = FillRule::NonZero)
{
    return ReadSvgPathData(text, rule);
}

TEST(PathOperations, OverlappingSquares)
{
    const Path a = RectanglePath({0, 0, 10, 10});
    const Path b = RectanglePath({5, 5, 15, 15});
    const Path both = Union(a, b);
    EXPECT_DOUBLE_EQ(CoveredAreaSize(both), 175);
    EXPECT_EQ(both.GetFillRule(), FillRule::EvenOdd);
    const Path common = Intersection(a, b);
    EXPECT_DOUBLE_EQ(CoveredAreaSize(common), 25);
    EXPECT_EQ(AsRectangle(common), (RectF {5, 5, 10, 10}));

    const Path apart = RectanglePath({20, 0, 30, 10});
    EXPECT_DOUBLE_EQ(CoveredAreaSize(Union(a, apart)), 200);
    EXPECT_TRUE(Intersection(a, apart).IsEmpty());
    // Squares that only touch share no area.
    EXPECT_TRUE(Intersection(a, RectanglePath({10, 0, 20, 10})).IsEmpty());
}

TEST(PathOperations, CircleAreasWithinTheTolerance)
{
    const Path circle = OvalPath({-10, -10, 10, 10});
    EXPECT_NEAR(CoveredAreaSize(circle), std::numbers::pi * 100, std::numbers::pi * 100 * CircleShare);
    EXPECT_NEAR(CoveredAreaSize(Intersection(circle, RectanglePath({0, 0, 10, 10}))), std::numbers::pi * 25, std::numbers::pi * 25 * CircleShare);
    EXPECT_NEAR(CoveredAreaSize(Union(circle, circle)), std::numbers::pi * 100, std::numbers::pi * 100 * CircleShare);
    // Two unit-radius circles whose centres lie one radius apart overlap by 2π/3 − √3/2.
    const Path left = OvalPath({-1, -1, 1, 1});
    const Path right = OvalPath({0, -1, 2, 1});
    const double lens = 2 * std::numbers::pi / 3 - std::sqrt(3.0) / 2;
    EXPECT_NEAR(CoveredAreaSize(Intersection(left, right)), lens, lens * 2e-2);
    EXPECT_NEAR(CoveredAreaSize(Union(left, right)), 2 * std::numbers::pi - lens, 2 * std::numbers::pi * 2e-2);
}

TEST(PathOperations, FillRulesDecideSelfOverlaps)
{
    // A five-pointed star drawn in one stroke: its inner pentagon is wound twice.
    const double outer = 50;
    const double inner = outer * std::cos(2 * std::numbers::pi / 5) / std::cos(std::numbers::pi / 5);
    Path star;
    for (int k = 0; k < 5; ++k) {
        const double angle = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        const PointF point {static_cast<float>(outer * std::cos(angle)), static_cast<float>(outer * std::sin(angle))};
        k == 0 ? star.MoveTo(point) : star.LineTo(point);
    }
    star.Close();
    // The same star as a simple ten-sided outline, and the pentagon inside it.
    double starArea = 0;
    for (int k = 0; k < 10; ++k) {
        const double r0 = k % 2 == 0 ? outer : inner;
        const double r1 = k % 2 == 0 ? inner : outer;
        const double a0 = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double a1 = a0 + std::numbers::pi / 5;
        starArea += r0 * r1 * std::sin(a1 - a0) / 2;
    }
    const double pentagon = 2.5 * inner * inner * std::sin(2 * std::numbers::pi / 5);

    star.SetFillRule(FillRule::NonZero);
    EXPECT_NEAR(CoveredAreaSize(star), starArea, 0.05);
    star.SetFillRule(FillRule::EvenOdd);
    EXPECT_NEAR(CoveredAreaSize(star), starArea - pentagon, 0.05);

    struct Row {
        const char* svg;
        FillRule rule;
        double area;
    };
    const Row rows[] = {
        {"M0 0h10v10h-10z M5 5h10v10h-10z", FillRule::NonZero, 175},
        {"M0 0h10v10h-10z M5 5h10v10h-10z", FillRule::EvenOdd, 150},
        {"M0 0h10v10h-10z M5 5v10h10v-10z", FillRule::NonZero, 150},
        // A hole drawn against the outline is a hole under both rules; drawn along it, only under even-odd.
        {"M0 0h30v30h-30z M10 10v10h10v-10z", FillRule::NonZero, 800},
        {"M0 0h30v30h-30z M10 10h10v10h-10z", FillRule::NonZero, 900},
        {"M0 0h30v30h-30z M10 10h10v10h-10z", FillRule::EvenOdd, 800},
        // A bow tie: the two halves wind opposite ways and both count.
        {"M0 0L10 10L10 0L0 10Z", FillRule::NonZero, 50},
        // Open contours are closed for filling.
        {"M0 0h10v10h-10", FillRule::NonZero, 100},
        // A square drawn twice over winds twice.
        {"M0 0h10v10h-10zM0 0h10v10h-10z", FillRule::EvenOdd, 0},
        {"M0 0h10v10h-10zM0 0h10v10h-10z", FillRule::NonZero, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.svg);
        const Path path = Svg(row.svg, row.rule);
        EXPECT_NEAR(CoveredAreaSize(path), row.area, 1e-9);
        const Path simple = Simplify(path);
        EXPECT_NEAR(CoveredAreaSize(simple), row.area, 1e-9);
        // Resolved polygons cover the same area under either rule.
        Path other = simple;
        other.SetFillRule(FillRule::NonZero);
        EXPECT_NEAR(CoveredAreaSize(other), row.area, 1e-9);
    }
}

TEST(PathOperations, SimplifyMergesTheModulesOfATwoDimensionalSymbol)
{
    EXPECT_EQ(AsRectangle(Simplify(Svg("M0 0h10v10h-10z M10 0h10v10h-10z"))), (RectF {0, 0, 20, 10}));

    std::mt19937 random(7);
    Path modules;
    int dark = 0;
    for (int row = 0; row < 120; ++row) {
        for (int column = 0; column < 120; ++column) {
            if (random() % 2 == 0) {
                const auto x = static_cast<float>(column);
                const auto y = static_cast<float>(row);
                modules.MoveTo({x, y});
                modules.LineTo({x + 1, y});
                modules.LineTo({x + 1, y + 1});
                modules.LineTo({x, y + 1});
                modules.Close();
                ++dark;
            }
        }
    }
    const Path merged = Simplify(modules);
    EXPECT_DOUBLE_EQ(CoveredAreaSize(merged), dark);
    EXPECT_LT(merged.PointCount(), modules.PointCount());
}

TEST(PathOperations, DegenerateInputGivesEmptyResultsNotFailures)
{
    const Path square = RectanglePath({0, 0, 10, 10});
    EXPECT_TRUE(Union(Path(), Path()).IsEmpty());
    EXPECT_DOUBLE_EQ(CoveredAreaSize(Union(square, Path())), 100);
    EXPECT_TRUE(Intersection(square, Path()).IsEmpty());
    EXPECT_TRUE(Intersection(square, Svg("M0 0L10 10")).IsEmpty());
    EXPECT_TRUE(Simplify(Svg("M5 5M6 6Z M1 1L1 1L1 1Z")).IsEmpty());
    EXPECT_DOUBLE_EQ(CoveredAreaSize(Svg("M0 0L10 0L20 0Z")), 0);
}

TEST(PathOperations, RefusesNonFiniteCoordinates)
{
    Path broken = RectanglePath({0, 0, 10, 10});
    broken.LineTo({std::numeric_limits<float>::quiet_NaN(), 1});
    for (const auto& operation : {+[](const Path& p) { Union(p, Path()); }, +[](const Path& p) { Intersection(Path(), p); },
             +[](const Path& p) { Simplify(p); }, +[](const Path& p) { CoveredAreaSize(p); }}) {
        try {
            operation(broken);
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "RENDER_NUMBER_RANGE");
            EXPECT_EQ(error.Field(), "");
        }
    }
}

}
