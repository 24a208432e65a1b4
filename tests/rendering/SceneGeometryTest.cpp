// Visible bounds of elements: ink boxes of label scenes, and paths and pictures of page scenes of every element kind.
#include "VisibleInkTestScenes.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/ink/SceneGeometry.h"

#include <gtest/gtest.h>

namespace {

using Orvane::Core::MmRect;
using Orvane::Core::PointsToMM;
using Orvane::Rendering::SceneGeometry;
using namespace VisibleInkTestScenes;
namespace Geometry = Orvane::Rendering::Geometry;

// Finds out where the visible ink of one element lies, as a rectangle in millimetres, and compares
// it with values worked out by hand. A scene with ink boxes answers from them alone; a page scene
// has none, so the bounds of the element's paths and pictures are united, with strokes widening
// them and turned frames turning them. Scenes are laid out in points, so expected values pass
// through PointsToMM first. An element with nothing visible has no bounds at all, not a rectangle
// of size zero.
void ExpectBounds(const std::optional<MmRect>& bounds, MmRect expected, double tolerance = 1e-4)
{
    // Ends only this helper when the bounds are missing, which keeps the lines below from reading
    // an empty optional; the calling test goes on.
    ASSERT_TRUE(bounds.has_value());
    EXPECT_NEAR(bounds->x, expected.x, tolerance);
    EXPECT_NEAR(bounds->y, expected.y, tolerance);
    EXPECT_NEAR(bounds->width, expected.width, tolerance);
    EXPECT_NEAR(bounds->height, expected.height, tolerance);
}

Tamsel::ScenePath WithKind(Tamsel::ScenePath path, std::string kind)
{
    path.Kind = std::move(kind);
    return path;
}

std::unique_ptr<Tamsel::Scene> PageScene(
    std::vector<Tamsel::ScenePath> paths, std::vector<Tamsel::SceneImage> images = {})
{
    // No drawing order is given, so bounds must be found for elements that no order lists.
    return MakeScene({.WidthPt = 600, .HeightPt = 800, .Paths = std::move(paths), .Images = std::move(images)});
}

// A picture of 40 × 20 pixels whose ink is the given rectangle of pixels.
std::shared_ptr<Tamsel::RasterAsset> InkedPicture(Geometry::RectF inkRect)
{
    // The pixels are never filled in: the ink rectangle handed over here is what the bounds go by.
    return Tamsel::RasterAsset::Create(RasterImage(40, 20), "picture", inkRect, {20, 10, 20, 10});
}

TEST(SceneGeometry, NoSceneHasNoBounds) { EXPECT_FALSE(SceneGeometry::VisibleBounds(nullptr, "a").has_value()); }

TEST(SceneGeometry, LabelScenesAnswerWithTheirInkBoxes)
{
    const auto scene = LabelScene({.WidthPt = Pt(50),
                                      .HeightPt = Pt(30),
                                      .Paths = {FillMM("boxed", 1, 1, 2, 2), FillMM("unboxed", 10, 10, 20, 20)},
                                      .Order = {"boxed", "unboxed"}},
        {{"boxed", {3, 4, 5, 6}}});
    // The box is handed back untouched, so exact equality holds here where converted values need a
    // tolerance.
    EXPECT_EQ(SceneGeometry::VisibleBounds(scene.get(), "boxed"), (MmRect {3, 4, 5, 6}))
        << "the ink box, not the paths";
    EXPECT_FALSE(SceneGeometry::VisibleBounds(scene.get(), "unboxed").has_value())
        << "paths of an element without ink box do not count";
}

TEST(SceneGeometry, StrokedPathsWidenByHalfTheirWidth)
{
    // Half of the 2 pt stroke goes to each side, ends included: y runs from 9 to 11 and x from -1
    // to 101, which makes a width of 102.
    Tamsel::ScenePath line = WithKind(Fill("line", "M0 10L100 10"), "line");
    line.StrokeWidth = 2;
    Tamsel::ScenePath frame = WithKind(Fill("frame", RectSvg(10, 20, 30, 50)), "rectangle");
    frame.StrokeWidth = 1;
    const auto scene = PageScene({line, frame, WithKind(Fill("flat", "M0 10L100 10"), "line")});
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "line"), {PointsToMM(-1), PointsToMM(9), PointsToMM(102), PointsToMM(2)});
    // Half a point is added all round: 10 to 30 becomes 9.5 to 30.5, a width of 21, and 20 to 50
    // becomes 19.5 to 50.5, a height of 31.
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "frame"), {PointsToMM(9.5), PointsToMM(19.5), PointsToMM(21), PointsToMM(31)});
    EXPECT_FALSE(SceneGeometry::VisibleBounds(scene.get(), "flat").has_value())
        << "a filled path without area contributes nothing";
    EXPECT_FALSE(SceneGeometry::VisibleBounds(scene.get(), "absent").has_value());
}

TEST(SceneGeometry, TextsAndBarcodesSpanAllTheirPaths)
{
    // Two glyph outlines and an underline; three bars of a symbol 2 points a module.
    const auto bars = BarPaths("code", "code128", {{0, 0, 2, 30}, {3, 0, 1, 30}, {6, 0, 2, 30}}, 200, 100, 2);
    std::vector<Tamsel::ScenePath> paths {WithKind(Fill("text", RectSvg(10, 10, 18, 22)), "glyph"),
        WithKind(Fill("text", RectSvg(20, 12, 27, 22)), "glyph"),
        WithKind(Fill("text", RectSvg(10, 23, 27, 24)), "decoration")};
    paths.insert(paths.end(), bars.begin(), bars.end());
    const auto scene = PageScene(paths);
    // The underline reaches lowest, to 24, and the second glyph ends at 27, so the text measures
    // 17 × 14 points from (10, 10).
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "text"), {PointsToMM(10), PointsToMM(10), PointsToMM(17), PointsToMM(14)});
    // The last bar ends at 6 + 2 = 8 units; at 2 points a unit that is 16 points wide, and 30
    // units make 60 points of height.
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "code"), {PointsToMM(200), PointsToMM(100), PointsToMM(16), PointsToMM(60)});
}

TEST(SceneGeometry, TurnedShapesCountTheirCurvesNotTheirControlPoints)
{
    // An ellipse with radii 50 and 25 about (100, 100), turned by 45°: half extents
    // √((50² + 25²) / 2) = 39.528 on both axes; its control points reach further.
    const Geometry::Path oval = Geometry::Transform(
        Geometry::OvalPath({50, 75, 150, 125}), Geometry::Matrix3::Rotate(45, {100, 100}));
    const auto scene = PageScene({WithKind(Fill("oval", Geometry::WriteSvgPathData(oval)), "oval")});
    // Turning the box round the ellipse, and not its curve, would give (50 + 25) / √2 = 53.03
    // instead of 39.528. The wider tolerance of 0.01 pt allows for an outline that was written out
    // as path text and read back.
    const double half = std::sqrt((50.0 * 50 + 25.0 * 25) / 2);
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "oval"),
        {PointsToMM(100 - half), PointsToMM(100 - half), PointsToMM(2 * half), PointsToMM(2 * half)}, PointsToMM(0.01));
}

TEST(SceneGeometry, PicturesContributeTheirInkRectangleTurnedWithTheFrame)
{
    // The left half of the picture's pixels is inked; the frame is 40 × 20 points at (100, 50).
    const auto placed = [](std::string id, Geometry::RectF ink, float angle, bool hidden = false, bool mirror = false) {
        // Picture and frame are both 40 × 20, so one pixel is one point and the ink rectangle can
        // be read as an offset from the frame's corner.
        Tamsel::SceneImage image = Placed(std::move(id), InkedPicture(ink), 100, 50, 40, 20);
        image.Angle = angle;
        image.Hidden = hidden;
        image.MirrorX = mirror;
        return image;
    };
    // Unturned, the ink runs from 100 to 120 across. Turned by 90° about (120, 60), it lies 10 to
    // either side of the centre and 20 above it, so its corner is (110, 40). "clear" has an empty
    // ink rectangle, and its turn by 30° must not give it an area.
    const auto scene = PageScene({},
        {placed("plain", {0, 0, 20, 20}, 0), placed("turned", {0, 0, 20, 20}, 90),
            placed("mirrored", {0, 0, 20, 20}, 0, false, true), placed("clear", {0, 0, 0, 0}, 30),
            placed("hidden", {0, 0, 20, 20}, 0, true)});
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "plain"), {PointsToMM(100), PointsToMM(50), PointsToMM(20), PointsToMM(20)});
    // Clockwise about (120, 60), the left half goes above the centre.
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "turned"), {PointsToMM(110), PointsToMM(40), PointsToMM(20), PointsToMM(20)});
    // The page composer's mirror is not applied.
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "mirrored"), {PointsToMM(100), PointsToMM(50), PointsToMM(20), PointsToMM(20)});
    EXPECT_FALSE(SceneGeometry::VisibleBounds(scene.get(), "clear").has_value()) << "a fully transparent picture";
    EXPECT_FALSE(SceneGeometry::VisibleBounds(scene.get(), "hidden").has_value());
}

TEST(SceneGeometry, PathsAndPicturesOfOneElementUnite)
{
    const auto scene = PageScene({WithKind(Fill("both", RectSvg(0, 0, 10, 10)), "rectangle")},
        {Placed("both", InkedPicture({0, 0, 40, 20}), 100, 50, 40, 20)});
    // The union reaches from the path's corner at (0, 0) to the picture's far corner at (140, 70),
    // with the empty space between them included.
    ExpectBounds(SceneGeometry::VisibleBounds(scene.get(), "both"), {0, 0, PointsToMM(140), PointsToMM(70)});
}

TEST(SceneGeometry, UnreadablePathDataFails)
{
    // An outline that cannot be read is an error, not an element without ink, so callers of
    // VisibleBounds must expect it to throw.
    const auto scene = PageScene({Fill("broken", "not a path")});
    EXPECT_THROW(SceneGeometry::VisibleBounds(scene.get(), "broken"), Tamsel::InvalidDataError);
}

}
