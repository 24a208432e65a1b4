// Stroke outlines: caps, joins, miter limit, dashes and degenerate contours.
#include "core/services/TamselError.h"
#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

using namespace Orvane::Rendering::Geometry;

// A round cap or join is a polygon inside its circle, at most FlatteningTolerance from it, so it
// misses less than perimeter × tolerance of the circle's area: 2 % for a half-width of 1.
constexpr double RoundShare = 2e-2;

double StrokedArea(const char* svg, const StrokeStyle& style)
{
    return CoveredAreaSize(StrokeOutline(ReadSvgPathData(svg), style));
}

TEST(PathStroke, CapsOfATenPointLine)
{
    const char* line = "M0 0L10 0";
    EXPECT_DOUBLE_EQ(StrokedArea(line, {.width = 2, .cap = LineCap::Butt}), 20);
    EXPECT_DOUBLE_EQ(StrokedArea(line, {.width = 2, .cap = LineCap::Square}), 24);
    EXPECT_NEAR(StrokedArea(line, {.width = 2, .cap = LineCap::Round}), 20 + std::numbers::pi, std::numbers::pi * RoundShare);

    const Path butt = StrokeOutline(ReadSvgPathData(line), {.width = 2});
    EXPECT_EQ(AsRectangle(butt), (RectF {0, -1, 10, 1}));
    EXPECT_EQ(butt.GetFillRule(), FillRule::NonZero);
    EXPECT_EQ(AsRectangle(StrokeOutline(ReadSvgPathData(line), {.width = 2, .cap = LineCap::Square})),
        (RectF {-1, -1, 11, 1}));
    // The page scene's stroked line: two points wide from (0, 10) to (100, 10).
    EXPECT_EQ(TightBounds(StrokeOutline(ReadSvgPathData("M0 10L100 10"), {.width = 2})), (RectF {0, 9, 100, 11}));
}

TEST(PathStroke, JoinsOfClosedAndOpenCorners)
{
    struct Row {
        const char* svg;
        LineJoin join;
        double area;
    };
    const double roundCorner = 1 - std::numbers::pi / 4;
    const Row rows[] = {
        // A 10 × 10 square, 2 wide: 12 × 12 outside, 8 × 8 inside.
        {"M0 0h10v10h-10z", LineJoin::Miter, 80},
        {"M0 0h10v10h-10z", LineJoin::Bevel, 78},
        {"M0 0h10v10h-10z", LineJoin::Round, 80 - 4 * roundCorner},
        // The same square left open has butt ends at its start instead of a join.
        {"M0 0h10v10h-10v-10", LineJoin::Miter, 79},
        // One right-angled corner.
        {"M0 0L10 0L10 10", LineJoin::Miter, 40},
        {"M0 0L10 0L10 10", LineJoin::Bevel, 39.5},
        {"M0 0L10 0L10 10", LineJoin::Round, 39 + std::numbers::pi / 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.svg + std::to_string(static_cast<int>(row.join)));
        const double tolerance = row.join == LineJoin::Round ? 2 * std::numbers::pi * FlatteningTolerance : 1e-9;
        EXPECT_NEAR(StrokedArea(row.svg, {.width = 2, .join = row.join}), row.area, tolerance);
    }
}

TEST(PathStroke, MiterLimitBevelsSharperCorners)
{
    // The corner at (10, 5) has 1 / sin(half angle) = √5 ≈ 2.236.
    const char* wedge = "M0 0L10 5L0 10";
    const double bevelledTip = 10 + 1 / std::sqrt(5.0);
    const double miterTip = 10 + std::sqrt(5.0);
    EXPECT_NEAR(TightBounds(StrokeOutline(ReadSvgPathData(wedge), {.width = 2, .miterLimit = 2.2f})).right, bevelledTip, 1e-5);
    EXPECT_NEAR(TightBounds(StrokeOutline(ReadSvgPathData(wedge), {.width = 2, .miterLimit = 2.3f})).right, miterTip, 1e-5);
    EXPECT_NEAR(TightBounds(StrokeOutline(ReadSvgPathData(wedge), {.width = 2})).right, miterTip, 1e-5);
    EXPECT_NEAR(TightBounds(StrokeOutline(ReadSvgPathData(wedge), {.width = 2, .miterLimit = 0})).right, bevelledTip, 1e-5);
}

TEST(PathStroke, DashPatterns)
{
    struct Row {
        const char* name;
        const char* svg;
        StrokeStyle style;
        double area;
    };
    const Row rows[] = {
        {"dashes 2 on 2 off", "M0 0L10 0", {.width = 2, .dash = DashPattern {{2, 2}, 0}}, 12},
        {"phase inside the first dash", "M0 0L10 0", {.width = 2, .dash = DashPattern {{2, 2}, 1}}, 10},
        {"negative phase counts back", "M0 0L10 0", {.width = 2, .dash = DashPattern {{2, 2}, -1}}, 10},
        {"phase beyond one pattern", "M0 0L10 0", {.width = 2, .dash = DashPattern {{2, 2}, 9}}, 10},
        {"square caps on every dash", "M0 0L10 0", {.width = 2, .cap = LineCap::Square, .dash = DashPattern {{2, 2}, 0}}, 24},
        {"zero-length dashes are square dots", "M0 0L10 0", {.width = 2, .cap = LineCap::Square, .dash = DashPattern {{0, 4}, 0}}, 12},
        {"zero-length dashes vanish under butt caps", "M0 0L10 0", {.width = 2, .dash = DashPattern {{0, 4}, 0}}, 0},
        {"every contour starts the pattern afresh", "M0 0L10 0M0 10L10 10", {.width = 2, .dash = DashPattern {{2, 2}, 0}}, 24},
        // 8 along the first side, 4 along the second, less their overlap of 1, and the miter's 1.
        {"a dash turns a corner with its join", "M0 0L4 0L4 4", {.width = 2, .dash = DashPattern {{6, 10}, 0}}, 12},
        // Around a closed square (perimeter 40, stroke area 80) the dash that runs into the start goes
        // on past it with a miter at the corner: 80 less the 4 × 2 gap; two butt ends there would
        // leave the corner's 1 × 1 uncovered.
        {"closed contour joins its first and last dash", "M0 0h10v10h-10z", {.width = 2, .dash = DashPattern {{36, 4}, 2}}, 72},
        // The gap spans the first corner: 3 × 2 and 2 × 3 less their common 2 × 2 are missing.
        {"closed contour starting in a gap", "M0 0h10v10h-10z", {.width = 2, .dash = DashPattern {{36, 4}, 38}}, 72},
        {"a dash as long as the contour leaves it open", "M0 0h10v10h-10z", {.width = 2, .dash = DashPattern {{50, 4}, 0}}, 79},
        {"too many dashes stroke undashed", "M0 0L10 0", {.width = 2, .dash = DashPattern {{1e-6f, 1e-6f}, 0}}, 20},
        {"scene dashes: on 4w off 2w", "M0 0L30 0", {.width = 1, .dash = DashPattern {{4, 2}, 0}}, 4 * 5},
        {"scene dots: on w off 2w", "M0 0L30 0", {.width = 1, .dash = DashPattern {{1, 2}, 0}}, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(StrokedArea(row.svg, row.style), row.area, 1e-6);
    }
    const double dots = StrokedArea("M0 0L10 0", {.width = 2, .cap = LineCap::Round, .dash = DashPattern {{0, 4}, 0}});
    EXPECT_NEAR(dots, 3 * std::numbers::pi, 3 * std::numbers::pi * RoundShare);
}

TEST(PathStroke, CurvesAndDegenerateContours)
{
    // A ring between the radii 9 and 11.
    const double ring = std::numbers::pi * (121 - 81);
    EXPECT_NEAR(CoveredAreaSize(StrokeOutline(OvalPath({-10, -10, 10, 10}), {.width = 2})), ring, ring * 5e-3);
    EXPECT_NEAR(CoveredAreaSize(StrokeOutline(OvalPath({-10, -10, 10, 10}), {.width = 2, .join = LineJoin::Round})), ring,
        ring * 5e-3);

    struct Row {
        const char* svg;
        LineCap cap;
        double area;
    };
    const Row rows[] = {
        {"M5 5L5 5", LineCap::Round, std::numbers::pi},
        {"M5 5L5 5", LineCap::Square, 4},
        {"M5 5L5 5", LineCap::Butt, 0},
        {"M5 5Z", LineCap::Round, std::numbers::pi},
        {"M5 5", LineCap::Round, 0},
        {"", LineCap::Square, 0},
        // A line back over itself: the reversal adds nothing under butt caps and miter joins.
        {"M0 0L10 0L5 0", LineCap::Butt, 20},
        {"M0 0L10 0Z", LineCap::Butt, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.svg);
        EXPECT_NEAR(StrokedArea(row.svg, {.width = 2, .cap = row.cap}), row.area, std::max(row.area * RoundShare, 1e-9));
    }
    EXPECT_TRUE(StrokeOutline(ReadSvgPathData("M0 0L10 0"), {.width = 0}).IsEmpty());
}

TEST(PathStroke, RefusesInvalidStylesAndNumbers)
{
    struct Row {
        StrokeStyle style;
        const char* field;
    };
    const Row rows[] = {
        {{.width = -1}, "width"},
        {{.width = std::numeric_limits<float>::infinity()}, "width"},
        {{.width = 1, .miterLimit = std::nanf("")}, "miterLimit"},
        {{.width = 1, .miterLimit = -1}, "miterLimit"},
        {{.width = 1, .dash = DashPattern {{1}, 0}}, "dash"},
        {{.width = 1, .dash = DashPattern {{1, 2, 3}, 0}}, "dash"},
        {{.width = 1, .dash = DashPattern {{1, -1}, 0}}, "dash"},
        {{.width = 1, .dash = DashPattern {{0, 0}, 0}}, "dash"},
        {{.width = 1, .dash = DashPattern {{1, 1}, std::nanf("")}}, "dash"},
        {{.width = 1, .dash = DashPattern {{}, 0}}, "dash"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        try {
            StrokeOutline(ReadSvgPathData("M0 0L10 0"), row.style);
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "STROKE_STYLE");
            EXPECT_EQ(error.Field(), row.field);
        }
    }
    Path broken;
    broken.MoveTo({0, 0});
    broken.LineTo({std::numeric_limits<float>::infinity(), 0});
    try {
        StrokeOutline(broken, {.width = 1});
        ADD_FAILURE() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RENDER_NUMBER_RANGE");
    }
}

}
