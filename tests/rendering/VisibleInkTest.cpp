// The ink test: its raster's resolution, the shortcuts that skip drawing, alpha, covering elements, polygons, pictures.
#include "VisibleInkTestScenes.h"

#include "core/json/Json.h"
#include "support/Failures.h"

#include "core/services/TamselError.h"
#include "rendering/ink/InkRaster.h"
#include "rendering/ink/VisibleInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::InkRaster;
using Orvane::Rendering::VisibleInk;
using namespace VisibleInkTestScenes;

// Asks whether an element of a scene leaves visible ink inside a polygon, not counting what lies
// under an optional covering element. Scene sizes and paths are in points, while polygons and ink
// boxes are in millimetres, with boxes given as left, top, width and height; Pt and FillMM bridge
// the two. The id is read first, then the polygon and the element's ink box may settle the answer
// as false, and drawing into a small raster comes last. Several tests use this order: they pair a
// scene that cannot be drawn, or a bad id, with a polygon that decides the case early.
Json ElementWithId(const std::string& id) { return Json {{"id", id}}; }

// The element carries just its id, so everything drawn comes from the scene. Without a covering id
// nothing is left out.
bool HasInk(const Tamsel::Scene& scene, const std::string& id, const std::vector<Tamsel::BarcodePoint>& polygon,
    const std::optional<std::string>& coveringId = std::nullopt)
{
    return VisibleInk::HasVisibleContent(scene, ElementWithId(id), polygon, coveringId);
}

using TestSupport::CodeAndFieldOf;

TEST(VisibleInk, RasterHasAtMostFourPixelsAPointAnd2048ASide)
{
    struct Row {
        double WidthMM, HeightMM, Scale;
        std::int32_t Columns, Rows;
    };
    // The scale is 4, or 2048 divided by the longer side in points if that is less, and both sides
    // are rounded up. For 10 mm, 28.35 × 4 = 113.4 gives 114. A side of 181 mm would need 513.07 ×
    // 4 ≈ 2052 pixels, so there the scale drops below 4.
    const Row rows[] = {
        {10, 10, 4, 114, 114}, // 28.35 pt × 4
        {300, 100, 2048 / (300 * Mm), 2048, 683}, // 2048 / 850.39 = 2.408 pixels a point
        {100, 300, 2048 / (300 * Mm), 683, 2048},
        {180, 1, 4, 2041, 12}, // 510.2 pt still at 4 pixels a point
        {181, 0.001, 2048 / (181 * Mm), 2048, 1},
        {0.01, 0.01, 4, 1, 1}, // never less than one pixel
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.WidthMM << " x " << row.HeightMM);
        const InkRaster raster = InkRaster::For(row.WidthMM, row.HeightMM);
        EXPECT_DOUBLE_EQ(raster.Scale, row.Scale);
        EXPECT_EQ(raster.Columns, row.Columns);
        EXPECT_EQ(raster.Rows, row.Rows);
    }
}

TEST(VisibleInk, FindsInkOfTheElementInsideThePolygon)
{
    const auto scene = LabelScene({.WidthPt = Pt(50), .HeightPt = Pt(30), .Paths = {FillMM("box", 10, 10, 20, 20)},
                                      .Order = {"box"}},
        {{"box", {10, 10, 10, 10}}});
    struct Row {
        const char* Name;
        std::vector<Tamsel::BarcodePoint> Polygon;
        bool Expected;
    };
    // For the triangles, the slanted side is the line x + y = 19 or 21. The box's nearest corner
    // (10, 10) sums to 20, so the first triangle misses it and the second reaches it. Repeating
    // the first point at the end changes nothing.
    const Row rows[] = {
        {"inside the box", RectPolygon(12, 12, 14, 14), true},
        {"over one corner", RectPolygon(18, 18, 25, 25), true},
        {"around the box", RectPolygon(0, 0, 50, 30), true},
        // The triangle's box covers the element's, the triangle itself ends before the box's corner.
        {"triangle short of the corner", {{0, 0}, {19, 0}, {0, 19}}, false},
        {"triangle over the corner", {{0, 0}, {21, 0}, {0, 21}}, true},
        {"open and closed alike", {{12, 12}, {14, 12}, {14, 14}, {12, 14}, {12, 12}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(HasInk(*scene, "box", row.Polygon), row.Expected);
    }
}

TEST(VisibleInk, AnswersFalseWithoutDrawingWhenNothingCanBeInside)
{
    // The element's path data does not read: any drawing would fail.
    const auto scene = LabelScene({.WidthPt = Pt(50), .HeightPt = Pt(30), .Paths = {Fill("broken", "not a path")},
                                      .Order = {"broken"}},
        {{"broken", {10, 10, 10, 10}}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* Name;
        std::string Id;
        std::vector<Tamsel::BarcodePoint> Polygon;
    };
    // The first four polygons enclose no usable area. The next four just touch an edge of the ink
    // box, which spans 10 to 20 mm both ways, and touching is not enough.
    const Row rows[] = {
        {"two points", "broken", {{0, 0}, {50, 30}}},
        {"no points", "broken", {}},
        {"points on one line", "broken", {{0, 15}, {25, 15}, {50, 15}}},
        {"a NaN coordinate", "broken", {{0, 0}, {50, nan}, {0, 30}}},
        {"right of the box", "broken", RectPolygon(20, 0, 30, 30)},
        {"below the box", "broken", RectPolygon(0, 20, 50, 30)},
        {"left of the box", "broken", RectPolygon(0, 0, 10, 30)},
        {"above the box", "broken", RectPolygon(0, 0, 50, 10)},
        {"an element without ink box", "other", RectPolygon(0, 0, 50, 30)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_FALSE(HasInk(*scene, row.Id, row.Polygon));
    }
    // An overlap of 0.1 mm in each direction is enough to go on to drawing, where the unreadable
    // path throws. This shows that the false answers above came without drawing.
    EXPECT_THROW(HasInk(*scene, "broken", RectPolygon(19.9, 19.9, 30, 30)), Tamsel::InvalidDataError)
        << "a polygon reaching into the ink box draws the element";

    const auto pageScene = MakeScene({.WidthPt = Pt(50), .HeightPt = Pt(30), .Paths = {Fill("broken", "not a path")},
        .Order = {"broken"}});
    EXPECT_FALSE(HasInk(*pageScene, "broken", RectPolygon(0, 0, 50, 30))) << "a scene without ink boxes";
}

TEST(VisibleInk, ReadsTheIdBeforeAnythingElse)
{
    const auto scene = LabelScene({.WidthPt = Pt(50), .HeightPt = Pt(30)}, {});
    EXPECT_EQ(CodeAndFieldOf([&] { VisibleInk::HasVisibleContent(*scene, Json::object(), RectPolygon(0, 0, 1, 1)); }),
        "MISSING_STRING|id");
    const std::vector<Tamsel::BarcodePoint> twoPoints {{0, 0}, {1, 1}};
    // The two points would give false by themselves, so the failure shows that the id is checked
    // before them. A numeric id is refused, not turned into a string.
    EXPECT_EQ(CodeAndFieldOf([&] { VisibleInk::HasVisibleContent(*scene, Json {{"id", 7}}, twoPoints); }), "INVALID_STRING|id")
        << "even where the polygon alone gives false";
}

TEST(VisibleInk, OnlyAlphaAboveTwoIsInk)
{
    // The first two hex digits are the alpha: 2 of 255 is not ink and 3 is. The white row shows
    // that colour makes no difference.
    for (const auto& [color, expected] : {std::pair {"#02000000", false}, {"#03000000", true}, {"#02ffffff", false}}) {
        SCOPED_TRACE(color);
        Tamsel::ScenePath glyph = FillMM("text", 10, 10, 20, 14, color);
        glyph.Kind = "glyph";
        const auto scene = LabelScene(
            {.WidthPt = Pt(50), .HeightPt = Pt(30), .Paths = {glyph}, .Order = {"text"}}, {{"text", {10, 10, 10, 4}}});
        EXPECT_EQ(HasInk(*scene, "text", RectPolygon(5, 5, 25, 20)), expected);
    }
}

TEST(VisibleInk, InkUnderTheCoveringElementDoesNotCount)
{
    // White text on a black plate; a second text runs off the plate to the right.
    Tamsel::ScenePath onPlate = FillMM("onPlate", 10, 10, 20, 14, "#ffffffff");
    Tamsel::ScenePath offPlate = FillMM("offPlate", 15, 16, 30, 20, "#ffffffff");
    onPlate.Kind = offPlate.Kind = "glyph";
    // The plate spans 5 to 25 mm both ways. The first text lies wholly on it, while the second
    // runs from 15 to 30 and so sticks out by 5 mm.
    const auto scene = LabelScene({.WidthPt = Pt(50),
                                      .HeightPt = Pt(30),
                                      .Paths = {FillMM("plate", 5, 5, 25, 25), onPlate, offPlate},
                                      .Order = {"plate", "onPlate", "offPlate"}},
        {{"plate", {5, 5, 20, 20}}, {"onPlate", {10, 10, 10, 4}}, {"offPlate", {15, 16, 15, 4}}});
    const auto label = RectPolygon(0, 0, 50, 30);
    EXPECT_TRUE(HasInk(*scene, "onPlate", label)) << "white marks are ink";
    EXPECT_FALSE(HasInk(*scene, "onPlate", label, "plate"));
    EXPECT_TRUE(HasInk(*scene, "offPlate", label, "plate")) << "the part beside the plate still counts";
    // The polygon stops at 24, one millimetre before the plate's right edge, so the part that
    // sticks out is not in it.
    EXPECT_FALSE(HasInk(*scene, "offPlate", RectPolygon(0, 0, 24, 30), "plate"))
        << "the polygon holds only the part over the plate";
    EXPECT_TRUE(HasInk(*scene, "onPlate", label, "absent")) << "an element the scene lacks covers nothing";
    // The covering element may also be the one listed later in the scene's order: here the text
    // hides part of the plate's ink, and the rest still counts.
    EXPECT_TRUE(HasInk(*scene, "plate", label, "onPlate")) << "the plate's ink around the text";
    EXPECT_FALSE(HasInk(*scene, "plate", RectPolygon(11, 11, 19, 13), "onPlate")) << "only under the text";
}

TEST(VisibleInk, InkInTheNotchOfAConcavePolygonIsOutside)
{
    // An L: the notch is the square from (10, 10) to (30, 30).
    const std::vector<Tamsel::BarcodePoint> ell {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
    // Both boxes lie within the polygon's bounding box, so its real outline has to tell them
    // apart: the first box sits in the notch and the second in the upper arm, which reaches down
    // to y = 10.
    const auto scene = LabelScene({.WidthPt = Pt(50),
                                      .HeightPt = Pt(40),
                                      .Paths = {FillMM("notch", 15, 15, 25, 25), FillMM("arm", 20, 2, 25, 8)},
                                      .Order = {"notch", "arm"}},
        {{"notch", {15, 15, 10, 10}}, {"arm", {20, 2, 5, 6}}});
    EXPECT_FALSE(HasInk(*scene, "notch", ell));
    EXPECT_TRUE(HasInk(*scene, "arm", ell));
}

TEST(VisibleInk, PicturesCountWithTheirPixelsWhereTheyAreTurned)
{
    // 20 × 10 pixels, the left half opaque black, stretched over 20 × 10 mm from (10, 10).
    std::vector<std::uint32_t> pixels(200, 0);
    for (int y = 0; y < 10; ++y) {
        // Row y starts at index y × 20, and its first 10 pixels are the left half. The top byte of
        // the value is the alpha.
        std::fill_n(pixels.begin() + y * 20, 10, 0xff000000u);
    }
    struct Row {
        const char* Name;
        float Angle;
        bool Hidden;
        std::vector<Tamsel::BarcodePoint> Polygon;
        bool Expected;
    };
    // Upright, the black half covers x 10 to 20 and y 10 to 20. Its middle (15, 15) is 5 left of
    // the centre, and a clockwise quarter turn puts it 5 above, at (20, 10), so the half then
    // covers x 15 to 25 and y 5 to 15.
    const Row rows[] = {
        {"the black half", 0, false, RectPolygon(11, 11, 18, 19), true},
        {"the clear half", 0, false, RectPolygon(22, 11, 29, 19), false},
        // Turned clockwise about (20, 15), the black half lies above the centre.
        {"the black half turned", 90, false, RectPolygon(16, 6, 24, 13), true},
        {"the clear half turned", 90, false, RectPolygon(16, 17, 24, 24), false},
        {"hidden", 0, true, RectPolygon(11, 11, 18, 19), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Tamsel::SceneImage image = Placed("picture", Picture(20, 10, pixels), Pt(10), Pt(10), Pt(20), Pt(10));
        image.Angle = row.Angle;
        image.Hidden = row.Hidden;
        // The ink box spans x 10 to 30 and y 5 to 25, enough for both the upright and the turned
        // picture, so one box serves all rows and the pixels decide.
        const auto scene = LabelScene({.WidthPt = Pt(50), .HeightPt = Pt(30), .Images = {image}, .Order = {"picture"}},
            {{"picture", {10, 5, 20, 20}}});
        EXPECT_EQ(HasInk(*scene, "picture", row.Polygon), row.Expected);
    }
}

TEST(VisibleInk, LongRegionsAreTestedAtALowerResolution)
{
    // A hairline across a 300 × 100 mm label, drawn at 2.4 pixels a point.
    Tamsel::ScenePath hairline = Fill("hairline", RectSvg(Pt(150), 0, Pt(150), Pt(100)));
    hairline.Kind = "line";
    // 0.2 mm is 0.567 pt, or about 1.4 pixels at 2.408 pixels a point, so the line still marks the
    // coarser raster.
    hairline.StrokeWidth = Pt(0.2);
    const auto scene
        = LabelScene({.WidthPt = Pt(300), .HeightPt = Pt(100), .Paths = {hairline}, .Order = {"hairline"}},
            {{"hairline", {149.9, 0, 0.2, 100}}});
    EXPECT_TRUE(HasInk(*scene, "hairline", RectPolygon(0, 0, 300, 100)));
    // This polygon and the next end 0.4 mm short of the ink box, which spans 149.9 to 150.1.
    EXPECT_FALSE(HasInk(*scene, "hairline", RectPolygon(0, 0, 149.5, 100)));
    EXPECT_FALSE(HasInk(*scene, "hairline", RectPolygon(150.5, 0, 300, 100)));
}

TEST(VisibleInk, PolygonBeyondSceneNumbersIsRefused)
{
    const auto scene = LabelScene(
        {.WidthPt = Pt(50), .HeightPt = Pt(30), .Paths = {FillMM("box", 10, 10, 20, 20)}, .Order = {"box"}},
        {{"box", {10, 10, 10, 10}}});
    const double infinity = std::numeric_limits<double>::infinity();
    // 1e39 is a finite double but lies beyond the largest float, about 3.4e38, and is refused just
    // like infinity. A NaN coordinate differs: an earlier test expects false for it.
    for (const double far : {1e39, infinity}) {
        SCOPED_TRACE(far);
        EXPECT_EQ(CodeAndFieldOf([&] { HasInk(*scene, "box", {{0, 0}, {far, 0}, {0, far}}); }), "RENDER_NUMBER_RANGE|");
        // The bound holds for negative coordinates as well.
        EXPECT_EQ(CodeAndFieldOf([&] { HasInk(*scene, "box", {{-far, 0}, {30, 0}, {30, 30}}); }), "RENDER_NUMBER_RANGE|");
    }
}

}
