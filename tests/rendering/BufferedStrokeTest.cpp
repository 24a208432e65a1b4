// Stroke outlines made by one buffer operation: the same area as the piece union for round and
// bevel joins, over lines, curves, several contours and degenerate ones, and the refusals.
#include "core/services/TamselError.h"
#include "rendering/geometry/BufferedStroke.h"
#include "rendering/geometry/Flattening.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/SvgPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace Orvane::Rendering::Geometry;

TEST(BufferedStroke, CoversWhatThePieceUnionCovers)
{
    struct Row {
        const char* svg;
        LineCap cap;
        LineJoin join;
    };
    const Row rows[] = {
        /* 0 */ {"M0 0L10 0", LineCap::Butt, LineJoin::Round},
        /* 1 */ {"M0 0L10 0", LineCap::Square, LineJoin::Bevel},
        /* 2 */ {"M0 0L10 0L10 10", LineCap::Round, LineJoin::Round},
        /* 3 */ {"M0 0L10 0L10 10", LineCap::Butt, LineJoin::Bevel},
        /* 4 */ {"M0 0h10v10h-10z", LineCap::Butt, LineJoin::Round},
        /* 5 */ {"M0 0h10v10h-10z", LineCap::Butt, LineJoin::Bevel},
        // The arcs of an icon: a rounded file outline, a circle, two crossing strokes.
        /* 6 */ {"M17 21h-10a2 2 0 0 1 -2 -2v-14a2 2 0 0 1 2 -2h7l5 5v11a2 2 0 0 1 -2 2", LineCap::Round, LineJoin::Round},
        /* 7 */ {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0", LineCap::Round, LineJoin::Round},
        /* 8 */ {"M12 5l0 14M5 12l14 0", LineCap::Round, LineJoin::Round},
        // A contour that doubles back on itself.
        /* 9 */ {"M0 0L10 0L0 1", LineCap::Butt, LineJoin::Round},
    };
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        SCOPED_TRACE("row " + std::to_string(index));
        const Row& row = rows[index];
        const StrokeStyle style {.width = 2, .cap = row.cap, .join = row.join};
        const Path path = ReadSvgPathData(row.svg);
        const Path buffered = BufferedStrokeOutline(path, style);
        const Path united = StrokeOutline(path, style);
        EXPECT_EQ(buffered.GetFillRule(), FillRule::NonZero);
        // Both keep round parts within the tolerance of their circles; the length of the outline
        // bounds how much area that can differ.
        const RectF bounds = TightBounds(united);
        const double perimeter = 2 * (bounds.Width() + bounds.Height());
        EXPECT_NEAR(CoveredAreaSize(buffered), CoveredAreaSize(united), perimeter * FlatteningTolerance);
        const RectF own = TightBounds(buffered);
        EXPECT_NEAR(own.left, bounds.left, 2 * FlatteningTolerance);
        EXPECT_NEAR(own.top, bounds.top, 2 * FlatteningTolerance);
        EXPECT_NEAR(own.right, bounds.right, 2 * FlatteningTolerance);
        EXPECT_NEAR(own.bottom, bounds.bottom, 2 * FlatteningTolerance);
    }
}

TEST(BufferedStroke, DegenerateContoursAndRefusals)
{
    // A contour of no length is a dot under round caps, a square under square caps, nothing under butt caps.
    const Path dot = ReadSvgPathData("M5 5L5 5");
    EXPECT_NEAR(CoveredAreaSize(BufferedStrokeOutline(dot, {.width = 2, .cap = LineCap::Round, .join = LineJoin::Round})),
        std::numbers::pi, 2 * std::numbers::pi * FlatteningTolerance);
    EXPECT_NEAR(CoveredAreaSize(BufferedStrokeOutline(dot, {.width = 2, .cap = LineCap::Square, .join = LineJoin::Round})), 4, 1e-9);
    EXPECT_TRUE(BufferedStrokeOutline(dot, {.width = 2, .join = LineJoin::Round}).IsEmpty());
    EXPECT_TRUE(BufferedStrokeOutline(ReadSvgPathData("M0 0L10 0"), {.width = 0, .join = LineJoin::Round}).IsEmpty());
    EXPECT_TRUE(BufferedStrokeOutline(Path(), {.width = 2, .join = LineJoin::Round}).IsEmpty());

    const Path line = ReadSvgPathData("M0 0L10 0");
    const auto refusal = [&line](const StrokeStyle& style) {
        try {
            BufferedStrokeOutline(line, style);
        } catch (const Tamsel::TamselError& error) {
            return error.Code() + "|" + error.Field();
        }
        return std::string("none");
    };
    EXPECT_EQ(refusal({.width = 2}), "STROKE_STYLE|join");
    EXPECT_EQ(refusal({.width = -1, .join = LineJoin::Round}), "STROKE_STYLE|width");
    EXPECT_EQ(refusal({.width = NAN, .join = LineJoin::Round}), "STROKE_STYLE|width");
    EXPECT_EQ(refusal({.width = 2, .join = LineJoin::Round, .dash = DashPattern {{1, 1}, 0}}), "STROKE_STYLE|dash");
}

}
