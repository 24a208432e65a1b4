// Module outlines traced on the rectangles' grid cover exactly what the general polygon union covers.
#include "barcode/Zint.h"
#include "core/services/TamselError.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/RectangleUnion.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Orvane::Rendering::Geometry;

// Turns each rectangle into its own closed contour, clockwise from the top left corner. Shared
// edges and overlaps stay in the path, so the tests pass it through Simplify before measuring its
// area.
Path AsContours(const std::vector<RectF>& rectangles)
{
    Path path;
    for (const RectF& r : rectangles) {
        path.MoveTo({r.left, r.top});
        path.LineTo({r.right, r.top});
        path.LineTo({r.right, r.bottom});
        path.LineTo({r.left, r.bottom});
        path.Close();
    }
    return path;
}

// Equal areas that also equal the area of their union are the same area.
void ExpectSameArea(const Path& traced, const Path& general)
{
    const double area = CoveredAreaSize(general);
    EXPECT_DOUBLE_EQ(CoveredAreaSize(traced), area);
    // Equal sizes alone could hide a shift: two separate 2 by 2 squares both measure 4, but their
    // union measures 8.
    EXPECT_DOUBLE_EQ(CoveredAreaSize(Union(traced, general)), area);
    // A copy is filled by the non-zero rule, where a hole stays empty only if its contour runs
    // opposite to its shell. The ring below covers 36 - 4 = 32; with both contours turning the
    // same way it would measure 36.
    Path nonZero = traced;
    nonZero.SetFillRule(FillRule::NonZero);
    EXPECT_DOUBLE_EQ(CoveredAreaSize(nonZero), area) << "holes turn against their shells";
}

// Counts contours by their opening Move verbs, however many lines follow each.
std::size_t Contours(const Path& path)
{
    std::size_t moves = 0;
    for (const PathVerb verb : path.Verbs()) {
        moves += verb == PathVerb::Move ? 1 : 0;
    }
    return moves;
}

TEST(RectangleUnion, SymbolsCoverWhatTheirUnionCovers)
{
    struct Row {
        const char* kind;
        const char* value;
    };
    const Row rows[] = {
        {"gs1DataMatrix", "(01)04607001234562(21)5Jk7mN2qXa8Zp(93)Ab1c"},
        {"dataMatrix", "Ziver Quorin"},
        {"qr", "https://track.example.ru/RU123456789"},
        {"qrMicro", "12345"},
        {"aztec", "Ziver Quorin 2025"},
        {"pdf417", "Ziver Quorin"},
        {"gtin14", "00012345600012"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto record = Orvane::Barcode::Zint::Encode(row.kind, row.value, 0.33, 200, 100, false);
        std::vector<RectF> modules;
        for (const Tamsel::VectorRect& rect : *record.Rects()) {
            modules.push_back({rect.X(), rect.Y(), rect.X() + rect.W(), rect.Y() + rect.H()});
        }
        // With no modules both areas would be zero and the comparison would pass without testing
        // anything.
        ASSERT_FALSE(modules.empty());
        const Path traced = RectangleUnion(modules);
        EXPECT_EQ(traced.GetFillRule(), FillRule::EvenOdd);
        ExpectSameArea(traced, Simplify(AsContours(modules)));
    }
}

TEST(RectangleUnion, CornersHolesOverlapsAndEmptyRectangles)
{
    struct Row {
        const char* name;
        std::vector<RectF> rectangles;
        std::size_t contours;
        // Corners over all contours, without points in the middle of a straight side: three
        // squares in a row give 4, and the two overlapping ones give 8.
        std::size_t points;
    };
    // Squares that touch at (2, 2) must give two contours of 4 points, not one that passes through
    // that corner twice. A rectangle counts as empty with zero width, as {0, 0, 0, 5}, and also
    // with its edges reversed, as {3, 3, 1, 1}.
    const Row rows[] = {
        {"one square", {{0, 0, 2, 2}}, 1, 4},
        {"a row of modules joins into one rectangle", {{0, 0, 2, 2}, {2, 0, 4, 2}, {4, 0, 6, 2}}, 1, 4},
        {"squares touching at a corner stay apart", {{0, 0, 2, 2}, {2, 2, 4, 4}}, 2, 8},
        {"the other diagonal", {{2, 0, 4, 2}, {0, 2, 2, 4}}, 2, 8},
        {"a ring around a hole", {{0, 0, 6, 2}, {0, 4, 6, 6}, {0, 2, 2, 4}, {4, 2, 6, 4}}, 2, 8},
        {"overlapping rectangles", {{0, 0, 4, 4}, {2, 2, 6, 6}}, 1, 8},
        {"an L", {{0, 0, 2, 6}, {2, 4, 6, 6}}, 1, 6},
        {"empty rectangles cover nothing", {{0, 0, 0, 5}, {3, 3, 1, 1}}, 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Path traced = RectangleUnion(row.rectangles);
        EXPECT_EQ(Contours(traced), row.contours);
        EXPECT_EQ(traced.PointCount(), row.points);
        if (row.contours > 0) {
            ExpectSameArea(traced, Simplify(AsContours(row.rectangles)));
        }
    }
    // Shells clockwise on the page: the first edge of a square runs east along its top.
    const Path square = RectangleUnion(std::vector<RectF>{{0, 0, 2, 2}});
    EXPECT_EQ(square.Points()[0], (PointF{0, 0}));
    EXPECT_EQ(square.Points()[1], (PointF{2, 0}));
}

TEST(RectangleUnion, NonFiniteCoordinatesFail)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    try {
        // One NaN edge beside a sound rectangle must fail the whole call rather than drop the bad
        // rectangle.
        RectangleUnion(std::vector<RectF>{{0, 0, 1, 1}, {0, nan, 1, 1}});
        FAIL() << "no failure";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RENDER_NUMBER_RANGE");
    }
}

}
