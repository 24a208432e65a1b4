// Scenes drawn on a Cairo canvas: fills, fill rules, strokes, clipping, drawing order, crisp bars and pictures.
#include "SceneDrawingTestScenes.h"

#include "barcode/BarcodeRecord.h"
#include "core/services/ObjectDisposedError.h"
#include "core/services/TamselError.h"
#include "rendering/drawing/SceneDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;

// Pixels whose alpha is neither 0 nor 255: the marks of anti-aliased edges.
int PartialPixels(const RasterImage& raster)
{
    int count = 0;
    for (const std::uint32_t pixel : raster.Pixels()) {
        // Alpha is the top byte of an ARGB pixel. A half-transparent colour counts as partial even
        // where it covers the whole pixel, so the result speaks of edges only when the scene's
        // colours are opaque.
        const std::uint32_t alpha = pixel >> 24;
        count += alpha != 0 && alpha != 255 ? 1 : 0;
    }
    return count;
}

TEST(SceneDrawing, FillsInThePathColourPremultiplied)
{
    // 4 pixels a point: a 5..15 pt square covers pixels 20 to 59.
    const auto scene = MakeScene({.WidthPt = 25,
        .HeightPt = 25,
        .Paths = {Fill("a", RectSvg(5, 5, 15, 15), "#80ff0000"), Fill("b", RectSvg(17, 5, 22, 10))},
        .Order = {"a", "b"}});
    // At 4 pixels a point the 25 pt scene fills the 100 × 100 raster exactly.
    const RasterImage raster = DrawAt(*scene, 100, 100, 4);
    // Alpha 0x80 is 128, and red becomes 255 × 128 / 255 = 128, so both bytes read 0x80.
    EXPECT_EQ(At(raster, 40, 40), 0x80800000u) << "half-transparent red, premultiplied";
    EXPECT_EQ(At(raster, 20, 20), 0x80800000u);
    EXPECT_EQ(At(raster, 59, 59), 0x80800000u);
    EXPECT_EQ(At(raster, 19, 40), Clear);
    EXPECT_EQ(At(raster, 60, 40), Clear);
    // The second square runs from 17 to 22 pt across and 5 to 10 pt down, which is pixels 68 to 87
    // and 20 to 39.
    EXPECT_EQ(At(raster, 80, 30), Black) << "a path without a colour is opaque black";
    EXPECT_EQ(At(raster, 2, 2), Clear);
    // Looks for any colour other than the three expected ones, which would come from an edge mixed
    // with the transparent ground.
    const auto blended = std::count_if(raster.Pixels().begin(), raster.Pixels().end(),
        [](std::uint32_t pixel) { return pixel != Clear && pixel != Black && pixel != 0x80800000u; });
    EXPECT_EQ(blended, 0) << "edges on whole pixels leave no partial coverage";
}

TEST(SceneDrawing, FillRuleOfEachPath)
{
    // Two squares drawn the same way round: the inner one is a hole only under even-odd.
    const std::string ring = RectSvg(2, 2, 22, 22) + RectSvg(8, 8, 16, 16);
    // Inside the inner square the outline winds round twice. Two is even, so even-odd leaves it
    // open, but it is not zero, so the other rule fills it.
    for (const bool evenOdd : {true, false}) {
        SCOPED_TRACE(evenOdd);
        Tamsel::ScenePath path = Fill("ring", ring);
        path.EvenOdd = evenOdd;
        const RasterImage raster
            = DrawAt(*MakeScene({.WidthPt = 25, .HeightPt = 25, .Paths = {path}, .Order = {"ring"}}), 100, 100, 4);
        // Pixel (20, 48) is the point (5, 12), between the two squares, and (48, 48) is (12, 12),
        // inside the inner one. The first must be black under both rules.
        EXPECT_EQ(At(raster, 20, 48), Black);
        EXPECT_EQ(At(raster, 48, 48), evenOdd ? Clear : Black);
    }
}

TEST(SceneDrawing, PositiveStrokeWidthStrokesInsteadOfFilling)
{
    // A width of zero means no stroke, so the same outline is filled; any later test that leaves
    // the width alone relies on this.
    for (const float width : {0.0f, 0.5f}) {
        SCOPED_TRACE(width);
        Tamsel::ScenePath path = Fill("frame", RectSvg(5, 5, 20, 20));
        path.StrokeWidth = width;
        const RasterImage raster
            = DrawAt(*MakeScene({.WidthPt = 25, .HeightPt = 25, .Paths = {path}, .Order = {"frame"}}), 100, 100, 4);
        // Pixel 50 is 12.5 pt, the middle of the frame, which a stroke leaves empty.
        EXPECT_EQ(At(raster, 50, 50), width > 0 ? Clear : Black);
        // The 0.5 pt line about x = 5 pt covers 4.75..5.25 pt: pixels 19 and 20 of 4 a point.
        EXPECT_EQ(At(raster, 19, 50), width > 0 ? Black : Clear);
        // Pixel 20 covers 5 to 5.25 pt, the inner half of the line and also the first column of
        // the fill, so it is black either way.
        EXPECT_EQ(At(raster, 20, 50), Black);
        EXPECT_EQ(At(raster, 18, 50), Clear);
        // Pixel 21 starts at 5.25 pt, where the line ends and only a fill goes on.
        EXPECT_EQ(At(raster, 21, 50), width > 0 ? Clear : Black);
    }
}

TEST(SceneDrawing, ClipsToTheSceneAndToThePaper)
{
    // The square overshoots the scene by at least 10 pt on every side, so each boundary seen below
    // comes from clipping and not from the path.
    const auto everywhere = Fill("fill", RectSvg(-10, -10, 40, 40));
    const RasterImage unclipped
        = DrawAt(*MakeScene({.WidthPt = 25, .HeightPt = 20, .Paths = {everywhere}, .Order = {"fill"}}), 120, 120, 4);
    // The scene of 25 × 20 pt ends at pixel 100 across and 80 down, inside a raster of 120 × 120.
    // Pixels 99 and 79 are therefore the last ones drawn.
    EXPECT_EQ(At(unclipped, 0, 0), Black);
    EXPECT_EQ(At(unclipped, 99, 79), Black);
    EXPECT_EQ(At(unclipped, 100, 40), Clear) << "right of the scene";
    EXPECT_EQ(At(unclipped, 40, 80), Clear) << "below the scene";

    // The paper is the triangle above the diagonal x + y = 25 pt, or 100 in pixels: (10, 10) adds
    // up to 20 and is inside, (90, 90) to 180 and is outside.
    const RasterImage onPaper = DrawAt(
        *MakeScene(
            {.WidthPt = 25, .HeightPt = 25, .Paths = {everywhere}, .Order = {"fill"}, .PaperSvg = "M0 0L25 0L0 25Z"}),
        100, 100, 4);
    EXPECT_EQ(At(onPaper, 10, 10), Black);
    EXPECT_EQ(At(onPaper, 90, 90), Clear) << "outside the paper triangle";
    // The fill's own edges lie outside the scene and the scene's edges fall on whole pixels, so
    // partial pixels can come only from the slanted side of the paper.
    EXPECT_GT(PartialPixels(onPaper), 0) << "the paper outline clips anti-aliased";
}

TEST(SceneDrawing, ElementsInDrawingOrderOnly)
{
    // Element "a" owns the first and the last path, with others between them in the list. Its
    // paths are gathered by element when its turn comes, not drawn at their place in the list.
    const std::vector<Tamsel::ScenePath> paths
        = {Fill("a", RectSvg(0, 0, 15, 15), "#ffff0000"), Fill("b", RectSvg(10, 10, 25, 25), "#ff0000ff"),
            Fill("c", RectSvg(0, 20, 5, 25)), Fill("a", RectSvg(0, 0, 5, 5), "#ff00ff00")};
    const RasterImage ab
        = DrawAt(*MakeScene({.WidthPt = 25, .HeightPt = 25, .Paths = paths, .Order = {"a", "b"}}), 25, 25, 1);
    // Pixel (12, 12) lies in both squares, 0 to 15 and 10 to 25, so its colour tells which element
    // was drawn last.
    EXPECT_EQ(At(ab, 12, 12), Blue) << "b is drawn over a";
    EXPECT_EQ(At(ab, 2, 2), Green) << "an element's paths in list order";
    EXPECT_EQ(At(ab, 2, 22), Clear) << "c is not in the drawing order";
    const RasterImage ba
        = DrawAt(*MakeScene({.WidthPt = 25, .HeightPt = 25, .Paths = paths, .Order = {"b", "a"}}), 25, 25, 1);
    // The path list is unchanged; swapping the order alone puts red on top.
    EXPECT_EQ(At(ba, 12, 12), Red);
}

TEST(SceneDrawing, DrawElementDrawsOneElementUnclipped)
{
    // Element "b" reaches from 5 to 20 pt while the scene ends at 10, so half of its width hangs
    // over the edge.
    const auto scene = MakeScene({.WidthPt = 10,
        .HeightPt = 10,
        .Paths = {Fill("a", RectSvg(0, 0, 5, 5)), Fill("b", RectSvg(5, 5, 20, 20))},
        .Order = {"a", "b"}});
    RasterImage raster(20, 20);
    Orvane::Rendering::RasterTiles::Draw(
        raster, [&](cairo_t* canvas) { SceneDrawing::DrawElement(canvas, *scene, "b", false); });
    // Element "a" is in the drawing order as well, but naming "b" must leave it out.
    EXPECT_EQ(At(raster, 2, 2), Clear);
    EXPECT_EQ(At(raster, 7, 7), Black);
    EXPECT_EQ(At(raster, 15, 15), Black) << "beyond the scene: only Draw clips";
}

TEST(SceneDrawing, CanvasOptionsDrawOverhangsAndLeaveOutOneElement)
{
    // A paper outline, a background filling the label's rectangle, an element hanging
    // over the right edge and one edited in place.
    const auto scene = MakeScene({.WidthPt = 10,
        .HeightPt = 10,
        .Paths = {Fill("$paper", RectSvg(0, 0, 10, 10), "#ffff0000"), Fill("over", RectSvg(5, 0, 15, 5)),
            Fill("edited", RectSvg(0, 6, 3, 9), "#ff0000ff")},
        .Order = {"$paper", "over", "edited"},
        .PaperSvg = "M0 0L10 0L10 10L0 10Z"});
    // Each call starts from a fresh transparent raster, so the two results can be compared pixel
    // by pixel. The raster is twice as wide as the label to leave room for the overhang.
    const auto draw = [&](const SceneDrawing::CanvasOptions& options) {
        RasterImage raster(20, 10);
        Orvane::Rendering::RasterTiles::Draw(
            raster, [&](cairo_t* canvas) { SceneDrawing::Draw(canvas, *scene, false, nullptr, options); });
        return raster;
    };
    // Default options stand for the plain drawing: clipped to the paper, with no element left out.
    const RasterImage clipped = draw({});
    EXPECT_EQ(At(clipped, 12, 2), Clear) << "the exports clip at the edge";
    EXPECT_EQ(At(clipped, 1, 7), Blue);
    // Pixel (1, 2) is covered by the "$paper" rectangle and by nothing else, so it shows whether
    // the background was drawn.
    EXPECT_EQ(At(clipped, 1, 2), Red);

    // Turning the clip off also drops the "$paper" fill, so a caller that sets ClipToPaper to
    // false has to paint the background itself.
    const RasterImage open
        = draw({.ClipToPaper = false, .LeftOut = "edited", .Within = std::nullopt, .OverBackground = {}});
    EXPECT_EQ(At(open, 12, 2), Black) << "the overhang shows beyond the edge";
    EXPECT_EQ(At(open, 7, 2), Black);
    EXPECT_EQ(At(open, 1, 7), Clear) << "the edited element is left out";
    EXPECT_EQ(At(open, 1, 2), Clear) << "the background is the paper's alone";
}

// A canvas drawing again the old and new places of two far-apart texts: what lies between them
// is skipped, not drawn over the kept pixels.
TEST(SceneDrawing, CanvasPartsOfSeveralRectanglesDrawTheElementsMeetingAnyOfThem)
{
    // Paths are written in points, but ink boxes and the Within rectangles are in millimetres.
    // Mixing the two would make every box about 2.8 times too large or too small.
    constexpr double MMPerPt = 25.4 / 72;
    // The content is filled by hand because SceneParts has no place for ink boxes.
    Tamsel::Scene::Content content;
    content.Digest = std::string(64, 'a');
    content.WidthPt = 30;
    content.HeightPt = 10;
    content.Paths = std::make_shared<const std::vector<Tamsel::ScenePath>>(std::vector<Tamsel::ScenePath> {
        Fill("left", RectSvg(0, 0, 5, 10)), Fill("middle", RectSvg(10, 0, 15, 10)), Fill("right", RectSvg(20, 0, 25, 10)),
        Fill("unboxed", RectSvg(26, 0, 30, 10))});
    // Boxes are x, y, width and height, so "middle" at 10 with width 5 ends at 15 pt. "unboxed" is
    // left out on purpose.
    content.InkBoxes = std::make_shared<const std::map<std::string, Tamsel::InkBox>>(std::map<std::string, Tamsel::InkBox> {
        {"left", {0, 0, 5 * MMPerPt, 10 * MMPerPt}}, {"middle", {10 * MMPerPt, 0, 5 * MMPerPt, 10 * MMPerPt}},
        {"right", {20 * MMPerPt, 0, 5 * MMPerPt, 10 * MMPerPt}}});
    content.Order = std::make_shared<const std::vector<std::string>>(std::vector<std::string> {"left", "middle", "right", "unboxed"});
    const auto scene = std::make_unique<Tamsel::Scene>(std::move(content));
    RasterImage raster(30, 10);
    // The parts are two squares of one point, at 1 to 2 pt and at 21 to 22 pt, inside "left" and
    // "right". One rectangle round both would run from 1 to 22 pt and also catch "middle".
    Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        SceneDrawing::Draw(canvas, *scene, false, nullptr,
            {.ClipToPaper = true,
                .LeftOut = {},
                .Within = std::vector<std::array<double, 4>> {{MMPerPt, MMPerPt, MMPerPt, MMPerPt},
                    {21 * MMPerPt, MMPerPt, MMPerPt, MMPerPt}},
                .OverBackground = {}});
    });
    // Pixel (2, 5) lies outside the first part, yet it is black: Within chooses which elements are
    // drawn and does not clip them. A caller that must protect the pixels around a part has to set
    // its own clip.
    EXPECT_EQ(At(raster, 2, 5), Black);
    EXPECT_EQ(At(raster, 22, 5), Black);
    EXPECT_EQ(At(raster, 12, 5), Clear) << "the element between the parts is skipped";
    EXPECT_EQ(At(raster, 28, 5), Black) << "an element without an ink box is always drawn";
}

TEST(SceneDrawing, TheCanvasGridLiesOverTheBackgroundAndLabelFillsAndUnderTheElements)
{
    Tamsel::ScenePath fill = Fill("fill", RectSvg(0, 0, 10, 10), "#ffff0000");
    // The kind decides the layer: this path counts as a label fill below the grid, while "box"
    // keeps the kind "rectangle" and counts as an element above it.
    fill.Kind = "ziverFill";
    // "$background-image" stands in the order without any path or picture, so an entry with
    // nothing to draw must do no harm.
    const auto scene = MakeScene({.WidthPt = 10,
        .HeightPt = 10,
        .Paths = {Fill("$paper", RectSvg(0, 0, 10, 10), "#ffffffff"), fill, Fill("box", RectSvg(5, 0, 10, 10))},
        .Order = {"$paper", "$background-image", "fill", "box"}});
    RasterImage raster(10, 10);
    Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
        // The callback runs once the background and label fills are done and before the first
        // other element, on the same canvas and in scene points.
        SceneDrawing::Draw(canvas, *scene, false, nullptr,
            {.ClipToPaper = true, .LeftOut = {}, .Within = std::nullopt, .OverBackground = [](cairo_t* points) {
                 // A green band over the whole width.
                 cairo_set_source_rgb(points, 0, 1, 0);
                 // The band covers rows 4 and 5 across the full width. Row 5 is therefore green at
                 // x = 2, red shows again at row 2, and "box" hides the band from x = 5 on.
                 cairo_rectangle(points, 0, 4, 10, 2);
                 cairo_fill(points);
             }});
    });
    EXPECT_EQ(At(raster, 2, 5), Green) << "over the label fill";
    EXPECT_EQ(At(raster, 2, 2), Red);
    EXPECT_EQ(At(raster, 7, 5), Black) << "under the element";
}

TEST(SceneDrawing, LimitedBarsAreCrispOnlyWhenAskedAndRectangular)
{
    struct Row {
        const char* kind;
        std::string svg;
        bool crisp;
        bool expectPartial;
    };
    // None of the four edges falls on a whole pixel at one pixel a point, so ordinary
    // anti-aliasing must leave partial pixels along them.
    const std::string bar = RectSvg(5.1f, 2.3f, 7.4f, 20.6f);
    // Crisp drawing needs three things at once: the flag, the kind "dbarLimited" and a rectangular
    // outline. Each of the last three rows takes away one of them and must show soft edges again.
    const Row rows[] = {
        {"dbarLimited", bar, true, false},
        {"dbarLimited", bar, false, true},
        {"dbarLimited", "M5.1 2.3L9.7 20.6L1.2 20.6Z", true, true}, // not a rectangle
        {"code128", bar, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind << " " << row.svg << " crisp " << row.crisp);
        Tamsel::ScenePath path = Fill("bars", row.svg);
        path.Kind = row.kind;
        const RasterImage raster = DrawAt(
            *MakeScene({.WidthPt = 25, .HeightPt = 25, .Paths = {path}, .Order = {"bars"}}), 25, 25, 1, row.crisp);
        EXPECT_EQ(PartialPixels(raster) > 0, row.expectPartial);
        // This pixel lies wholly inside both shapes: the bar spans 5.1 to 7.4, and the triangle's
        // right side is already at about 7.04 when y is 10. It guards against a crisp path that
        // draws nothing and so has no partial pixels either.
        EXPECT_EQ(At(raster, 6, 10), Black);
    }
}

TEST(SceneDrawing, GlyphAndBarcodeRecordsAreNotDrawn)
{
    Tamsel::BarcodeRecord::Fields fields;
    fields.Kind = "code128";
    fields.Rects
        = std::make_shared<const std::vector<Tamsel::VectorRect>>(std::vector<Tamsel::VectorRect> {{0, 0, 10, 10}});
    // The scene holds a barcode record with a 10 × 10 rectangle and no paths at all, so any mark
    // on the raster would have to come from the record.
    Tamsel::Scene::Content content;
    content.WidthPt = 20;
    content.HeightPt = 20;
    content.Codes = std::make_shared<const std::vector<Tamsel::BarcodeRecord>>(
        std::vector<Tamsel::BarcodeRecord> {Tamsel::BarcodeRecord(fields)});
    content.Order = std::make_shared<const std::vector<std::string>>(std::vector<std::string> {"code"});
    const RasterImage raster = DrawAt(Tamsel::Scene(std::move(content)), 20, 20, 1);
    EXPECT_EQ(At(raster, 5, 5), Clear) << "the scene builder hands bars over as paths";
}

// Red, green / blue, white.
std::shared_ptr<Tamsel::RasterAsset> FourColours() { return Picture(2, 2, {Red, Green, Blue, White}); }

TEST(SceneDrawing, PictureStretchedIntoItsFrameWithClampedEdges)
{
    // 2 × 2 pixels into 40 × 40: the corners sample beyond the outer pixel centres, where the
    // edge pixels repeat instead of fading into transparency.
    const auto scene = MakeScene(
        {.WidthPt = 12, .HeightPt = 12, .Images = {Placed("pic", FourColours(), 1, 1, 10, 10)}, .Order = {"pic"}});
    // The frame from 1 to 11 pt covers pixels 4 to 43. Each source pixel is stretched over 20,
    // which puts the pixel centres at 14 and 34; the corners lie outside that span.
    const RasterImage raster = DrawAt(*scene, 48, 48, 4);
    EXPECT_EQ(At(raster, 4, 4), Red);
    EXPECT_EQ(At(raster, 43, 4), Green);
    EXPECT_EQ(At(raster, 4, 43), Blue);
    EXPECT_EQ(At(raster, 43, 43), White);
    EXPECT_EQ(At(raster, 3, 20), Clear);
    EXPECT_EQ(At(raster, 44, 20), Clear);
    // Pixel 23 lies about halfway between the centres at 14 and 34, so all four colours mix there.
    // All are opaque, so the mix must be opaque too.
    const std::uint32_t middle = At(raster, 23, 23);
    EXPECT_EQ(middle >> 24, 255u);
    EXPECT_NE(middle, Red) << "linear filtering blends between pixel centres";
}

TEST(SceneDrawing, HiddenPictureIsSkippedButItsPathsAreDrawn)
{
    // The flag belongs to the picture, not to the element: the path with the same id lies clear of
    // the frame, at 12 to 18 pt, and must still appear.
    Tamsel::SceneImage hidden = Placed("pic", FourColours(), 0, 0, 10, 10);
    hidden.Hidden = true;
    const auto scene = MakeScene({.WidthPt = 20,
        .HeightPt = 20,
        .Paths = {Fill("pic", RectSvg(12, 12, 18, 18))},
        .Images = {hidden},
        .Order = {"pic"}});
    const RasterImage raster = DrawAt(*scene, 20, 20, 1);
    EXPECT_EQ(At(raster, 5, 5), Clear);
    EXPECT_EQ(At(raster, 15, 15), Black);
}

TEST(SceneDrawing, PictureTurnsAboutItsCentreAndMirrorsAlongItsOwnWidth)
{
    struct Row {
        float angle;
        bool mirror;
        // Colours near the frame's top-left, top-right, bottom-left and bottom-right corners.
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // The order of the two steps shows at 90° with the mirror: mirroring first gives blue | red,
    // and the turn then takes blue to the top. Turning first would put red on top, and a mirror
    // from left to right would leave it there.
    const Row rows[] = {
        {0, false, Red, Blue, Red, Blue},
        {0, true, Blue, Red, Blue, Red},
        {90, false, Red, Red, Blue, Blue}, // clockwise: the picture's left side goes to the top
        {90, true, Blue, Blue, Red, Red}, // mirrored first, then turned
        {180, false, Blue, Red, Blue, Red},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "angle " << row.angle << " mirror " << row.mirror);
        // Red | blue, stretched into a 10 pt square at (5, 5): pixels 20 to 59.
        Tamsel::SceneImage image = Placed("pic", Picture(2, 1, {Red, Blue}), 5, 5, 10, 10);
        image.Angle = row.angle;
        image.MirrorX = row.mirror;
        const RasterImage raster
            = DrawAt(*MakeScene({.WidthPt = 20, .HeightPt = 20, .Images = {image}, .Order = {"pic"}}), 80, 80, 4);
        // A square turned by a multiple of 90° covers the same pixels, so fixed sample points
        // serve every row. The colour centres fall 10 pixels inside the frame, and samples 5
        // pixels from its edges lie beyond them, where the colours are still unmixed.
        EXPECT_EQ(At(raster, 25, 25), row.topLeft);
        EXPECT_EQ(At(raster, 54, 25), row.topRight);
        EXPECT_EQ(At(raster, 25, 54), row.bottomLeft);
        EXPECT_EQ(At(raster, 54, 54), row.bottomRight);
    }
}

TEST(SceneDrawing, PictureClippedToItsOutlineInSceneCoordinates)
{
    Tamsel::SceneImage image = Placed("pic", Picture(1, 1, {Green}), 0, 0, 10, 10);
    image.Angle = 90; // the clip is set before the turn and does not turn with it
    // The outline keeps the left half, pixels 0 to 19. If it turned with the picture it would keep
    // the top half instead, leaving (10, 35) clear and (30, 5) green.
    image.ClipSvg = "M0 0L5 0L5 10L0 10Z";
    const RasterImage raster
        = DrawAt(*MakeScene({.WidthPt = 10, .HeightPt = 10, .Images = {image}, .Order = {"pic"}}), 40, 40, 4);
    EXPECT_EQ(At(raster, 10, 5), Green);
    EXPECT_EQ(At(raster, 10, 35), Green);
    EXPECT_EQ(At(raster, 30, 5), Clear);
    EXPECT_EQ(At(raster, 30, 35), Clear);
}

TEST(SceneDrawing, FramesWithoutAreaDrawNothingAndLeaveTheCanvasUsable)
{
    // Scaling a canvas to a width of zero gives a matrix that cannot be inverted. Cairo then keeps
    // an error status and ignores later drawing, so such frames have to be skipped before any
    // scaling.
    const auto scene = MakeScene({.WidthPt = 10,
        .HeightPt = 10,
        .Paths = {Fill("after", RectSvg(0, 0, 10, 10))},
        .Images = {Placed("pic", FourColours(), 0, 0, 0, 10), Placed("pic", FourColours(), 0, 0, 10, -4)},
        .Order = {"pic", "after"}});
    const RasterImage raster = DrawAt(*scene, 10, 10, 1);
    // The path comes after both empty frames in the order; black here shows that the canvas still
    // worked by then.
    EXPECT_EQ(At(raster, 5, 5), Black);
}

TEST(SceneDrawing, FailuresLeaveTheCanvasStateAsItWas)
{
    RasterImage raster(10, 10);
    Orvane::Rendering::RasterTiles::Draw(raster, [](cairo_t* canvas) {
        // Two different factors make a matrix that was reset, or whose axes were mixed up, differ
        // from the one saved here.
        cairo_scale(canvas, 2, 3);
        cairo_matrix_t before;
        cairo_get_matrix(canvas, &before);

        // The line command has no coordinates, so reading the outline fails after drawing has
        // begun.
        const auto badPath = MakeScene({.WidthPt = 5, .HeightPt = 5, .Paths = {Fill("a", "M0 0L")}, .Order = {"a"}});
        try {
            SceneDrawing::Draw(canvas, *badPath, false);
            // Without this line a Draw that quietly accepted the bad outline would pass the test.
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Некорректный контур сцены");
        }
        // A path has to begin with a move, and this one begins with a line. The scene has no
        // elements, so only the paper clip can fail.
        const auto badPaper = MakeScene({.WidthPt = 5, .HeightPt = 5, .PaperSvg = "L1 1"});
        try {
            SceneDrawing::Draw(canvas, *badPaper, false);
            ADD_FAILURE() << "no failure";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "PATH_DATA");
        }
        // Read once after both failures, on the same canvas, so a change left behind by either of
        // them would show.
        cairo_matrix_t after;
        cairo_get_matrix(canvas, &after);
        EXPECT_EQ(after.xx, before.xx);
        EXPECT_EQ(after.yy, before.yy);
        EXPECT_EQ(cairo_get_antialias(canvas), CAIRO_ANTIALIAS_DEFAULT);
        // Cairo errors stick to a canvas for good, so a failed drawing that set one would spoil
        // everything drawn later.
        EXPECT_EQ(cairo_status(canvas), CAIRO_STATUS_SUCCESS);

        const auto disposed = MakeScene(
            {.WidthPt = 5, .HeightPt = 5, .Images = {Placed("p", FourColours(), 0, 0, 5, 5)}, .Order = {"p"}});
        // The scene is complete until this call, so the error comes from the disposal alone. Both
        // entry points must check for it themselves.
        disposed->Dispose();
        EXPECT_THROW(SceneDrawing::Draw(canvas, *disposed, false), Tamsel::ObjectDisposedError);
        EXPECT_THROW(SceneDrawing::DrawElement(canvas, *disposed, "p", false), Tamsel::ObjectDisposedError);
    });
}

}
