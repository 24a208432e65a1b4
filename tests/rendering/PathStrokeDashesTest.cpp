// Dashed stroke outlines made dash by dash: filled under the non-zero rule they give the pixels of
// the union of all dashes' pieces, and a pattern of very many dashes is charged while it is cut.
#include "SceneConstructionTestSupport.h"

#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/PathReplay.h"
#include "rendering/geometry/AreaClip.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/geometry/StrokePieces.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/OperationBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
using namespace Orvane::Rendering::Geometry;
namespace Cairo = Orvane::Rendering::Cairo;

// The outline as the whole pattern was once made: the pieces of every dash merged by one union.
Path UnionOfDashes(const Path& path, const StrokeStyle& style)
{
    const GeosContext geos;
    const StrokePieces pieces(style);
    std::vector<GeometryPtr> polygons;
    Dash(Flatten(path), *style.dash, [&](const Contour& dash) {
        std::vector<Ring> rings;
        pieces.Add(dash, rings);
        for (const Ring& ring : rings) {
            polygons.push_back(Polygon(geos, ring));
        }
    });
    const GeometryPtr all = Collection(geos, GEOS_GEOMETRYCOLLECTION, std::move(polygons));
    return PathOfArea(geos, *geos.Own(GEOSUnaryUnion_r(geos.Handle(), all.get()), "union"), FillRule::NonZero);
}

RectF Around(RectF a, RectF b)
{
    return {std::min(a.left, b.left) - 2, std::min(a.top, b.top) - 2, std::max(a.right, b.right) + 2,
        std::max(a.bottom, b.bottom) + 2};
}

// The path filled by Cairo with its own fill rule into an alpha surface over the area at the
// scale, a fraction of a pixel off the grid.
std::vector<std::uint8_t> Filled(const Path& path, RectF area, double scale)
{
    const int width = static_cast<int>(std::ceil(area.Width() * scale)) + 1;
    const int height = static_cast<int>(std::ceil(area.Height() * scale)) + 1;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    std::vector<std::uint8_t> pixels(std::size_t(stride) * std::size_t(height), 0);
    const Cairo::Surface surface
        = Cairo::Own(cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, width, height, stride));
    const Cairo::Context canvas = Cairo::Own(cairo_create(surface.get()));
    cairo_translate(canvas.get(), 0.37, 0.61);
    cairo_scale(canvas.get(), scale, scale);
    cairo_translate(canvas.get(), -area.left, -area.top);
    Orvane::Rendering::ReplayPath(canvas.get(), path);
    cairo_fill(canvas.get());
    cairo_surface_flush(surface.get());
    return pixels;
}

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

TEST(PathStrokeDashes, FillLikeTheUnionOfAllDashes)
{
    struct Shape {
        const char* name;
        Path path;
    };
    const Shape shapes[] = {
        {"slanted line", ReadSvgPathData("M3 4L64 27")},
        {"rectangle", RectanglePath({4, 4, 60, 36})},
        {"rounded rectangle", RoundedRectanglePath({4, 4, 60, 36}, 8, 8)},
        {"ellipse", OvalPath({4, 4, 60, 36})},
        // So small against the pen that neighbouring dashes overlap wide and deep.
        {"small ellipse", OvalPath({20, 12, 30, 18})},
    };
    struct Pattern {
        const char* name;
        float on;
        float off;
    };
    // In widths: the scene's dashes and dots, and dots of no length.
    const Pattern patterns[] = {{"dashes", 4, 2}, {"dots", 1, 2}, {"points", 0, 2}};
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    const float widths[] = {0.4f, 2.5f};
    // A screen, a 203 dpi and a 600 dpi printer.
    const double scales[] = {1, 203.0 / 72, 600.0 / 72};
    for (const Shape& shape : shapes) {
        for (const Pattern& pattern : patterns) {
            for (const LineCap cap : caps) {
                for (const LineJoin join : joins) {
                    for (const float width : widths) {
                        const StrokeStyle style {.width = width, .cap = cap, .join = join,
                            .dash = DashPattern {{pattern.on * width, pattern.off * width}, 0}};
                        const Path outline = StrokeOutline(shape.path, style);
                        const Path reference = UnionOfDashes(shape.path, style);
                        const RectF area = Around(TightBounds(outline), TightBounds(reference));
                        for (const double scale : scales) {
                            SCOPED_TRACE(std::string(shape.name) + ", " + pattern.name + ", cap "
                                + std::to_string(int(cap)) + ", join " + std::to_string(int(join)) + ", width "
                                + std::to_string(width) + ", scale " + std::to_string(scale));
                            // Round pieces are polygons within the tolerance of their circle,
                            // cornered afresh in each way of making them; and Cairo shades a
                            // slanted edge a little differently when the union splits it with
                            // vertices along it (up to 14 of 255 seen). A missing or doubled-back
                            // piece differs by far more.
                            const int tolerance = 16 + static_cast<int>(std::ceil(255 * FlatteningTolerance * scale));
                            EXPECT_LE(LargestDifference(Filled(outline, area, scale), Filled(reference, area, scale)),
                                tolerance);
                        }
                    }
                }
            }
        }
    }
}

TEST(PathStrokeDashes, GeometryOfOverlappingDashesIsThatOfTheirUnion)
{
    // Six dashes round an ellipse narrower than the pen: each overlaps its neighbours.
    const Path ellipse = OvalPath({20, 12, 30, 18});
    for (const LineJoin join : {LineJoin::Miter, LineJoin::Round}) {
        SCOPED_TRACE(int(join));
        const StrokeStyle style {.width = 6, .join = join, .dash = DashPattern {{3, 1}, 0}};
        const Path outline = StrokeOutline(ellipse, style);
        const Path reference = UnionOfDashes(ellipse, style);
        const double area = CoveredAreaSize(reference);
        EXPECT_NEAR(CoveredAreaSize(outline), area, area * 1e-6);
        EXPECT_EQ(TightBounds(outline), TightBounds(reference));
        // What page composition and the path operations make of it: GEOS sees the area under the
        // fill rule, not the overlapping rings.
        const Path half = RectanglePath({10, 5, 25, 30});
        const double cut = CoveredAreaSize(Intersection(reference, half));
        EXPECT_NEAR(CoveredAreaSize(Intersection(outline, half)), cut, area * 1e-6);
        EXPECT_NEAR(CoveredAreaSize(AreaClip(half).Cut(outline)), cut, area * 1e-6);
        EXPECT_NEAR(CoveredAreaSize(Union(outline, half)), CoveredAreaSize(Union(reference, half)), area * 1e-6);
    }
}

TEST(PathStrokeDashes, StraightDashesNeedNoUnion)
{
    // A dash of one segment is one convex contour: a rectangle, or two half circles joined.
    const Path line = ReadSvgPathData("M0 0L30 0");
    const Path butt = StrokeOutline(line, {.width = 1, .dash = DashPattern {{4, 2}, 0}});
    EXPECT_EQ(WriteSvgPathData(butt), "M0 -0.5L4 -0.5L4 0.5L0 0.5ZM6 -0.5L10 -0.5L10 0.5L6 0.5Z"
                                      "M12 -0.5L16 -0.5L16 0.5L12 0.5ZM18 -0.5L22 -0.5L22 0.5L18 0.5Z"
                                      "M24 -0.5L28 -0.5L28 0.5L24 0.5Z");
    const Path round = StrokeOutline(line, {.width = 1, .cap = LineCap::Round, .dash = DashPattern {{4, 2}, 0}});
    EXPECT_EQ(std::count(round.Verbs().begin(), round.Verbs().end(), PathVerb::Move), 5);
    EXPECT_NEAR(CoveredAreaSize(round), 5 * (4 + std::numbers::pi / 4), 5 * std::numbers::pi / 4 * 0.03);
}

TEST(PathStrokeDashes, ChargesTheOutlineAsItGrows)
{
    // 300,000 dots along 100 mm, within the dash limit.
    const float length = 283.46457f;
    const float width = length / 900'000;
    const Path line = ReadSvgPathData("M0 0L283.46457 0");
    const StrokeStyle dots {.width = width, .dash = DashPattern {{width, 2 * width}, 0}};

    std::int64_t charged = 0;
    int charges = 0;
    const Path small = StrokeOutline(ReadSvgPathData("M0 0L30 0"), {.width = 1, .dash = DashPattern {{4, 2}, 0}},
        [&](std::int64_t bytes) {
            charged += bytes;
            ++charges;
        });
    EXPECT_EQ(charges, 1);
    EXPECT_EQ(charged, std::int64_t(small.PointCount() * sizeof(PointF) + small.Verbs().size() * sizeof(PathVerb)));

    constexpr std::int64_t cap = 1 << 20;
    charged = 0;
    charges = 0;
    EXPECT_EQ(CodeAndFieldOf([&] {
        StrokeOutline(line, dots, [&](std::int64_t bytes) {
            if (charged + bytes > cap) {
                throw Tamsel::TamselError("OPERATION_STAGING_CAP", "");
            }
            charged += bytes;
            ++charges;
        });
    }),
        "OPERATION_STAGING_CAP|");
    EXPECT_GT(charges, 8) << "charged in blocks while the dots are cut, not once at the end";
    EXPECT_LE(charged, cap);
}

class PathStrokeDashesScene : public ConstructionTest {};

TEST_F(PathStrokeDashesScene, ADottedLineChargesItsOutline)
{
    Json line = Element(1, "line", 5, 5, 50, 0);
    line["strokeStyle"] = "dotted";
    line["lineCap"] = "round";
    ChargeLog budget;
    const auto result = Build(With(Document(), {line}), &budget);
    const auto paths = PathsOf(*result.Scene, Guid(1));
    ASSERT_EQ(paths.size(), 1u);
    const Path outline = paths[0]->Parse();
    // Reservations are positive; the first is the document's.
    std::int64_t reserved = 0;
    for (std::size_t i = 1; i < budget.charges.size(); ++i) {
        reserved += std::max<std::int64_t>(budget.charges[i], 0);
    }
    EXPECT_EQ(reserved, std::int64_t(outline.PointCount() * sizeof(PointF) + outline.Verbs().size() * sizeof(PathVerb)));
}

TEST_F(PathStrokeDashesScene, FarTooManyDotsAreRefusedByTheBudget)
{
    // 1,000 mm of dots 0.001 mm wide: 333,333 dots of four points, more than the 128 MiB scene budget
    // keeps at 128 bytes a point.
    Json line = Element(1, "line", 5, 5, 1000, 0);
    line["strokeStyle"] = "dotted";
    line["lineWidthMM"] = 0.001;
    Tamsel::OperationBudget budget;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {line}), &budget); }), "OPERATION_STAGING_CAP|");
}

}
