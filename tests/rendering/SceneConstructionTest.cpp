// Scene construction: drawing order, paper, shapes, texts, pictures, ink boxes and the failures that
// abandon a construction.
#include "SceneConstructionTestSupport.h"

#include "RasterAssetTestPictures.h"

#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/scene/pictures/RasterAsset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace ConstructionTests;
namespace Pictures = RasterAssetTestPictures;

// Builds scenes from small JSON documents and checks their lists, colours, ink boxes, budget
// charges and failures. Expected shapes are made with the geometry functions and compared as SVG
// text, so they must go through the same steps and the same rounding to single precision as the
// construction. Failures are compared as a code, a bar and a field, with nothing after the bar
// when no field is named. The engine keeps texts, outlines and pictures between the builds of one
// test, so several tests depend on the order of their builds.
std::string SmallPng()
{
    return Pictures::Base64(Pictures::SolidPng(4, 2, {200, 30, 30, 255}));
}

// The ids of the paths in list order, each run of one id once.
std::vector<std::string> PathRuns(const Tamsel::Scene& scene)
{
    std::vector<std::string> runs;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        // Only neighbours are merged, so the ids A, A, B, A give A, B, A. An element whose paths
        // were split by another element would therefore appear twice.
        if (runs.empty() || runs.back() != path.ElementId) {
            runs.push_back(path.ElementId);
        }
    }
    return runs;
}

std::string Svg(const Geometry::Path& path) { return Geometry::WriteSvgPathData(path); }

// The SVG data of a path in the element frame once placed at (x, y) millimetres.
std::string PlacedSvg(const Geometry::Path& path, double xMM, double yMM)
{
    // The offset is multiplied in double precision and narrowed once. Narrowing the factors first
    // could change the last digits and break the exact text comparison.
    return Svg(Geometry::Transform(path, Geometry::Matrix3::Translate(float(xMM * K), float(yMM * K))));
}

using SceneConstructionTest = ConstructionTest;

TEST_F(SceneConstructionTest, DrawsPaperBackgroundLabelFillsThenElementsInDocumentOrder)
{
    // The label fill stands third in the document, so its early place in the scene cannot come
    // from document order.
    Json fill = Element(3, "ziverFill", 0, 0, 58, 40);
    fill["fill"] = Colour(1, 1, 0.8, 1);
    Json document = With(Document(),
                         {TextElement(1, "Молоко", 2, 2, 40, 8), Element(2, "rectangle", 2, 12, 20, 10), fill,
                          PictureElement(4, SmallPng(), 30, 12, 8, 4),
                          BarcodeElement(5, "ean13", "4600000000008", 24, 20, 30, 16), Element(6, "oval", 2, 30, 8, 8)});
    document["backgroundImageBase64"] = SmallPng();
    const auto scene = Scene(document);

    // The paper and the background picture have reserved names in place of element ids. The label
    // fill follows them, and the rest keep the order of the document.
    EXPECT_EQ(*scene->Order(), (std::vector<std::string>{"$paper", "$background-image", Guid(3), Guid(1), Guid(2), Guid(4),
                                                         Guid(5), Guid(6)}));
    // Pictures are kept in a list of their own, so the background and element 4 appear in the
    // drawing order but not among the paths.
    EXPECT_EQ(PathRuns(*scene), (std::vector<std::string>{"$paper", Guid(3), Guid(1), Guid(2), Guid(5), Guid(6)}));
    EXPECT_EQ(scene->Paths()->front().Kind, "paper");
    EXPECT_EQ(scene->Paths()->at(1).Kind, "ziverFill");
    // Colours are written alpha first: 0.8 × 255 = 204, which is cc, in the blue channel.
    EXPECT_EQ(scene->Paths()->at(1).Color, "#ffffffcc");
    ASSERT_EQ(scene->Images().size(), 2u);
    EXPECT_EQ(scene->Images()[0].ElementId, "$background-image");
    EXPECT_FLOAT_EQ(scene->Images()[0].W, float(58 * K));
    EXPECT_EQ(scene->Images()[1].ElementId, Guid(4));
    ASSERT_EQ(scene->Codes()->size(), 1u);
    EXPECT_EQ(scene->Codes()->front().Kind(), "ean13");
    EXPECT_FALSE(scene->Glyphs()->empty());
    EXPECT_DOUBLE_EQ(scene->WidthPt(), 58 * K);
    EXPECT_DOUBLE_EQ(scene->HeightPt(), 40 * K);
    EXPECT_EQ(scene->PaperSvg(), Svg(SceneConstruction::PaperPath(document["ziver"])));
    EXPECT_EQ(scene->Digest().size(), 64u);

    // Every element that left marks has an ink box; the paper and the label fill have none.
    for (const int n : {1, 2, 4, 5, 6}) {
        EXPECT_TRUE(scene->InkBoxes()->contains(Guid(n))) << n;
    }
    EXPECT_FALSE(scene->InkBoxes()->contains(Guid(3)));
    // The exact count also rules out entries under the reserved names of the paper and the
    // background.
    EXPECT_EQ(scene->InkBoxes()->size(), 5u);
}

TEST_F(SceneConstructionTest, WithoutBackgroundPictureTheOrderStillNamesIt)
{
    const auto scene = Scene(With(Document(), {}));
    // The name is listed even when there is no picture, so the elements always begin at index 2 of
    // the order.
    EXPECT_EQ(*scene->Order(), (std::vector<std::string>{"$paper", "$background-image"}));
    EXPECT_TRUE(scene->Images().empty());
    ASSERT_EQ(scene->Paths()->size(), 1u);
    EXPECT_EQ(scene->Paths()->front().Color, "#ffffffff");
}

TEST_F(SceneConstructionTest, PaperOutlineFollowsTheLabelShape)
{
    const float w = float(30 * K);
    const float h = float(20 * K);
    struct Row {
        const char* what;
        Json ziver;
        std::string expected;
    };
    const float defaultRadius = float(K * 1.5);
    // Only "ellipse" and "circle" give an oval, and the radius is then ignored. A circle on a 30 ×
    // 20 mm label still fills the whole frame and so is not round.
    const std::vector<Row> rows{
        {"no shape and no radius: rounded by 1.5 mm", Json{{"widthMM", 30}, {"heightMM", 20}},
         Svg(Geometry::RoundedRectanglePath({0, 0, w, h}, defaultRadius, defaultRadius))},
        {"another shape text is a rectangle", Json{{"widthMM", 30}, {"heightMM", 20}, {"shape", "rectangle"}},
         Svg(Geometry::RoundedRectanglePath({0, 0, w, h}, defaultRadius, defaultRadius))},
        {"radius 0 gives sharp corners", Json{{"widthMM", 30}, {"heightMM", 20}, {"cornerRadiusMM", 0}},
         Svg(Geometry::RectanglePath({0, 0, w, h}))},
        {"null shape and radius 4", Json{{"widthMM", 30}, {"heightMM", 20}, {"shape", nullptr}, {"cornerRadiusMM", 4}},
         Svg(Geometry::RoundedRectanglePath({0, 0, w, h}, float(K * 4), float(K * 4)))},
        {"ellipse", Json{{"widthMM", 30}, {"heightMM", 20}, {"shape", "ellipse"}, {"cornerRadiusMM", 4}},
         Svg(Geometry::OvalPath({0, 0, w, h}))},
        {"circle", Json{{"widthMM", 30}, {"heightMM", 20}, {"shape", "circle"}}, Svg(Geometry::OvalPath({0, 0, w, h}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Svg(SceneConstruction::PaperPath(row.ziver)), row.expected);
    }
    // Row 2 is the one with radius 0, whose path must still be recognised as a plain rectangle. A
    // row inserted before it would shift this index.
    EXPECT_TRUE(Geometry::AsRectangle(SceneConstruction::PaperPath(rows[2].ziver)).has_value());
}

TEST_F(SceneConstructionTest, PaperColourIsAlwaysWritten)
{
    Json document = With(Document(), {});
    document["backgroundColor"] = Colour(0, 0, 0, 1);
    // Black is written out for the paper, whereas a black shape or stroke leaves its colour empty.
    EXPECT_EQ(Scene(document)->Paths()->front().Color, "#ff000000");
    document["backgroundColor"] = nullptr;
    EXPECT_EQ(Scene(document)->Paths()->front().Color, "#ffffffff");
}

// What one shape element leaves: its paths in order, each with its stroke width, colour and data.
struct ShapePathFact {
    // Zero means that the path is filled. That covers stroke outlines too, since they are shapes
    // to fill.
    float strokeWidth;
    // Empty stands for opaque black, the colour of a stroke that sets none.
    std::optional<std::string> color;
    std::string svg;
};

TEST_F(SceneConstructionTest, ShapesFillThenStrokeExactlyOrAsOutline)
{
    constexpr double x = 5;
    constexpr double y = 6;
    const float w = float(20 * K);
    const float h = float(10 * K);
    // This is the width an element gets when it sets none: 0.2 mm.
    const float pen = float(K * 0.2);
    const Geometry::Path rectangle = Geometry::RectanglePath({0, 0, w, h});
    Geometry::Path line;
    line.MoveTo({0, 0});
    line.LineTo({w, 0});
    // The outline is made in the element frame and moved afterwards. Moving the shape first would
    // round its points differently and change the text.
    const auto outline = [&](const Geometry::Path& shape, Geometry::StrokeStyle style) {
        return PlacedSvg(Geometry::StrokeOutline(shape, style), x, y);
    };

    struct Row {
        const char* what;
        std::string kind;
        Json changes;
        std::vector<ShapePathFact> paths;
    };
    // An empty list of paths means that the element must leave nothing. For the colours, 0.5 × 255
    // rounds to 128, or 80, while 0.2 and 0.4 give 33 and 66. With the 0.2 mm pen, dots are 0.2 mm
    // long with gaps of 0.4 mm, and dashes are 0.8 mm long with the same gaps.
    const std::vector<Row> rows{
        {"a plain rectangle is one stroked path of 0.2 mm", "rectangle", Json::object(),
         {{pen, std::nullopt, PlacedSvg(rectangle, x, y)}}},
        {"a fill with opacity 0.5 and no flag is filled, before the stroke", "rectangle",
         Json{{"fill", Colour(1, 0, 0, 0.5)}},
         {{0, "#80ff0000", PlacedSvg(rectangle, x, y)}, {pen, std::nullopt, PlacedSvg(rectangle, x, y)}}},
        {"a fill with opacity 0.00005 and no flag is not", "rectangle", Json{{"fill", Colour(1, 0, 0, 0.00005)}},
         {{pen, std::nullopt, PlacedSvg(rectangle, x, y)}}},
        {"the flag wins over the opacity", "rectangle",
         Json{{"fill", Colour(0, 0, 1, 1)}, {"fillEnabled", false}, {"strokeEnabled", false}}, {}},
        {"a fill enabled over a transparent colour charges but adds nothing", "rectangle",
         Json{{"fillEnabled", true}, {"strokeEnabled", false}}, {}},
        {"a stroke colour of its own", "rectangle", Json{{"stroke", Colour(0, 0.2, 0.4, 1)}, {"lineWidthMM", 1}},
         {{float(K * 1), "#ff003366", PlacedSvg(rectangle, x, y)}}},
        {"a horizontal line is the segment (0, 0) to (W, 0), stroked", "line", Json{{"heightMM", 0}},
         {{pen, std::nullopt, PlacedSvg(line, x, y)}}},
        {"a dotted line dashes on w off 2w", "line", Json{{"heightMM", 0}, {"strokeStyle", "dotted"}},
         {{0, std::nullopt, outline(line, {.width = pen, .dash = Geometry::DashPattern{{pen, 2 * pen}, 0}})}}},
        {"a dashed line dashes on 4w off 2w", "line", Json{{"heightMM", 0}, {"strokeStyle", "dashed"}},
         {{0, std::nullopt, outline(line, {.width = pen, .dash = Geometry::DashPattern{{4 * pen, 2 * pen}, 0}})}}},
        {"round caps make an outline", "line", Json{{"heightMM", 0}, {"lineCap", "round"}},
         {{0, std::nullopt, outline(line, {.width = pen, .cap = Geometry::LineCap::Round})}}},
        {"bevel joins make an outline", "rectangle", Json{{"lineJoin", "bevel"}},
         {{0, std::nullopt, outline(rectangle, {.width = pen, .join = Geometry::LineJoin::Bevel})}}},
        {"an oval is always outlined", "oval", Json::object(),
         {{0, std::nullopt, outline(Geometry::OvalPath({0, 0, w, h}), {.width = pen})}}},
        {"a stroke of width 0 leaves nothing", "rectangle", Json{{"lineWidthMM", 0}, {"strokeStyle", "dashed"}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json element = Element(1, row.kind, x, y, 20, 10);
        // The changes of the row replace keys of the same name, so a line row can set the height
        // to 0 over the 10 given above.
        element.update(row.changes);
        const auto scene = Scene(With(Document(), {element}));
        const auto paths = PathsOf(*scene, Guid(1));
        // A wrong count has to end the test here, because the loop reads both lists by the same
        // index.
        ASSERT_EQ(paths.size(), row.paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(paths[i]->Kind, row.kind);
            EXPECT_FLOAT_EQ(paths[i]->StrokeWidth, row.paths[i].strokeWidth);
            EXPECT_EQ(paths[i]->Color, row.paths[i].color);
            EXPECT_EQ(paths[i]->Svg, row.paths[i].svg);
        }
        // An element without paths must have no ink box either, not an empty one.
        EXPECT_EQ(scene->InkBoxes()->contains(Guid(1)), !row.paths.empty());
    }
}

TEST_F(SceneConstructionTest, CornerRadiiShrinkTogetherToFitTheTightestSide)
{
    Json element = Element(1, "rectangle", 0, 0, 15, 40);
    for (const char* key : {"cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"}) {
        // The 40 mm sides would allow a factor of 40 / 20 = 2, so the 15 mm sides decide. All four
        // radii become 7.5 mm, which keeps the corners alike.
        element[key] = 10;
    }
    const auto scene = Scene(With(Document(), {element}));
    const auto paths = PathsOf(*scene, Guid(1));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FLOAT_EQ(paths[0]->StrokeWidth, 0) << "rounded corners are outlined";
    // 15 mm across two radii of 10 mm: a factor 0.75 on every corner.
    const float r = 0.75f * float(K * 10);
    const Geometry::Path expected = Geometry::StrokeOutline(
        Geometry::RoundedRectanglePath({0, 0, float(15 * K), float(40 * K)}, r, r), {.width = float(K * 0.2)});
    EXPECT_EQ(paths[0]->Svg, Svg(expected));
}

TEST_F(SceneConstructionTest, RotationTurnsAboutTheFrameCentreAndWidensTheInkBox)
{
    Json element = Element(1, "rectangle", 10, 10, 20, 10);
    // 450 is 360 + 90, which also shows that angles beyond a full turn are accepted.
    element["rotation"] = 450; // a quarter turn
    // A stroke would widen the ink by half its width and spoil the round numbers expected below.
    element["strokeEnabled"] = false;
    element["fill"] = Colour(0, 0, 0, 1);
    const auto scene = Scene(With(Document(), {element}));
    const Tamsel::InkBox ink = scene->InkBoxes()->at(Guid(1));
    // Turned about its centre (20, 15): 10 wide and 20 high.
    EXPECT_NEAR(ink.X, 15, 1e-4);
    EXPECT_NEAR(ink.Y, 5, 1e-4);
    EXPECT_NEAR(ink.W, 10, 1e-4);
    EXPECT_NEAR(ink.H, 20, 1e-4);
    // The same turned box is now measured on the placed path, in points: its left edge is at 15 mm
    // and its bottom at 5 + 20 = 25 mm.
    const Geometry::RectF bounds = BoundsOf(*scene, Guid(1));
    EXPECT_NEAR(bounds.left, 15 * K, 1e-3);
    EXPECT_NEAR(bounds.bottom, 25 * K, 1e-3);
}

TEST_F(SceneConstructionTest, TextLeavesGlyphsInItsFrameAndOutlinesOnTheLabel)
{
    // The frame starts away from the corner of the label, at 10 and 5 mm, so that frame and label
    // coordinates differ.
    const auto scene = Scene(With(Document(), {TextElement(1, "Цена 129,90 ₽", 10, 5, 40, 10)}));
    ASSERT_FALSE(scene->Glyphs()->empty());
    for (const Tamsel::GlyphRecord& glyph : *scene->Glyphs()) {
        EXPECT_LT(glyph.X, 40 * K) << "glyphs stay in the element frame";
        EXPECT_LT(glyph.Y, 10 * K);
    }
    const auto paths = PathsOf(*scene, Guid(1));
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0]->Kind, "glyph");
    const Geometry::RectF bounds = BoundsOf(*scene, Guid(1));
    // Unlike the glyph records, the outlines are already moved to the place of the element on the
    // label.
    EXPECT_GE(bounds.left, 10 * K);
    EXPECT_GE(bounds.top, 5 * K);
    const Tamsel::InkBox ink = scene->InkBoxes()->at(Guid(1));
    // Ink boxes are in millimetres and path bounds in points, hence the division.
    EXPECT_NEAR(ink.X, bounds.left / K, 1e-4);
    EXPECT_NEAR(ink.Y, bounds.top / K, 1e-4);
    EXPECT_NEAR(ink.X + ink.W, bounds.right / K, 1e-4);
}

TEST_F(SceneConstructionTest, HiddenAndTransparentTexts)
{
    Json hidden = TextElement(1, "Скрыто", 2, 2, 30, 8);
    hidden["hidden"] = true;
    Json clear = TextElement(2, "Прозрачно", 2, 12, 30, 8);
    clear["foreground"] = Colour(0, 0, 0, 0);
    const auto scene = Scene(With(Document(), {hidden, clear}));
    EXPECT_TRUE(PathsOf(*scene, Guid(1)).empty());
    EXPECT_TRUE(PathsOf(*scene, Guid(2)).empty());
    // Neither text leaves a mark, so neither has an ink box, although the transparent one was laid
    // out.
    EXPECT_TRUE(scene->InkBoxes()->empty());
    // The transparent text keeps its glyphs; the hidden one leaves none.
    const auto alone = Scene(With(Document(), {clear}));
    EXPECT_FALSE(alone->Glyphs()->empty());
    // Equal counts show that the hidden text added no glyphs to those of the transparent one.
    EXPECT_EQ(scene->Glyphs()->size(), alone->Glyphs()->size());
    // A hidden element keeps its place in the drawing order, here right after the two reserved
    // names.
    EXPECT_EQ(scene->Order()->at(2), Guid(1));
}

TEST_F(SceneConstructionTest, ASecondBuildReplaysTheTextCacheWithTheSameCharges)
{
    const Json document = With(Document(), {TextElement(1, "Кефир 1 %", 2, 2, 40, 8), TextElement(2, "Сыр", 2, 12, 40, 8)});
    ChargeLog first;
    const auto one = Build(document, &first).Scene;
    // The count is taken after the first build has filled the cache. If it grew during the second,
    // a text would have missed its entry.
    const std::size_t cached = engine->TextCacheCount();
    ChargeLog second;
    const auto two = Build(document, &second).Scene;
    EXPECT_EQ(engine->TextCacheCount(), cached);
    // Charges must not depend on what is cached. Otherwise the same document could pass a budget
    // on one build and fail on the next.
    EXPECT_EQ(second.charges, first.charges);
    EXPECT_EQ(*two->Paths(), *one->Paths());
    EXPECT_EQ(*two->Glyphs(), *one->Glyphs());
    EXPECT_EQ(*two->InkBoxes(), *one->InkBoxes());
    EXPECT_EQ(two->Digest(), one->Digest());
}

// A stroke outline is kept by its shape and stroke alone: a new colour or place reuses it with the
// same charges, and any change of the shape or the stroke makes it again.
TEST_F(SceneConstructionTest, AKeptStrokeOutlineFollowsItsShapeAndStrokeButNotItsColour)
{
    struct Row {
        const char* what;
        double x;
        double widthMM;
        double lineMM;
        Json colour;
        const char* color;
    };
    // The order of the rows matters, because they share one engine. The last row returns to the
    // first shape after others have been made, so a wrongly matched outline would show. The two
    // stroke colours take the same number of characters, which keeps the charge for the document
    // text equal.
    const std::vector<Row> rows{
        {"made", 2, 20, 0.5, Colour(1, 0, 0, 1), "#ffff0000"},
        {"another colour", 2, 20, 0.5, Colour(0, 0, 1, 1), "#ff0000ff"},
        {"moved", 6, 20, 0.5, Colour(0, 0, 1, 1), "#ff0000ff"},
        {"wider", 6, 24, 0.5, Colour(0, 0, 1, 1), "#ff0000ff"},
        {"a thicker line", 6, 24, 0.8, Colour(0, 0, 1, 1), "#ff0000ff"},
        {"back as first made", 2, 20, 0.5, Colour(1, 0, 0, 1), "#ffff0000"},
    };
    std::optional<std::vector<std::int64_t>> firstCharges;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json element = Element(1, "rectangle", row.x, 4, row.widthMM, 10);
        element["strokeStyle"] = "dashed";
        element["lineWidthMM"] = row.lineMM;
        element["stroke"] = row.colour;
        ChargeLog charges;
        const auto scene = Build(With(Document(), {element}), &charges).Scene;
        const auto paths = PathsOf(*scene, Guid(1));
        ASSERT_EQ(paths.size(), 1u);
        const float pen = float(K * row.lineMM);
        // The expected outline is made afresh for each row, so an outline kept for another width
        // or pen would give a different text.
        const Geometry::Path made = Geometry::StrokeOutline(
            Geometry::RectanglePath({0, 0, float(K * row.widthMM), float(K * 10)}),
            {.width = pen, .dash = Geometry::DashPattern{{4 * pen, 2 * pen}, 0}});
        EXPECT_EQ(paths[0]->Svg, PlacedSvg(made, row.x, 4));
        EXPECT_EQ(paths[0]->Color, row.color);
        // The first row makes the outline, and its charges are the measure for the later rows at x
        // 2, which have the same shape and stroke.
        if (!firstCharges) {
            firstCharges = charges.charges;
        } else if (row.x == 2) {
            EXPECT_EQ(charges.charges, *firstCharges) << "a kept outline charges what it cost when made";
        }
    }
}

TEST_F(SceneConstructionTest, TextLimitCountsCodePointsBeforeAnythingIsLaidOut)
{
    // "ж" is two bytes of UTF-8 and one code point.
    std::string letters;
    for (int i = 0; i < 50'000; ++i) {
        letters += "ж";
    }
    Json hidden = TextElement(1, letters, 0, 0, 10, 10);
    // Hidden texts count towards the limit as well: the two texts together make exactly 100,000
    // code points. Counted in bytes they would make 150,000 and be refused.
    hidden["hidden"] = true;
    Json rest = TextElement(2, std::string(50'000, ' '), 0, 0, 10, 10);
    rest["hidden"] = true;
    const Json accepted = With(Document(), {hidden, rest});
    EXPECT_EQ(CodeAndFieldOf([&] { Build(accepted); }), "none");

    // One more space makes 100,001, the first total over the limit.
    rest["text"] = std::string(50'001, ' ');
    ChargeLog budget;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {hidden, rest}), &budget); }), "GLYPH_LIMIT|");
    // The charge for the document comes first, so a single entry shows that the limit was checked
    // before any layout was paid for.
    EXPECT_EQ(budget.charges.size(), 1u) << "only the document itself was charged";
}

TEST_F(SceneConstructionTest, PicturesArePlacedCountedOnceAndLimited)
{
    // 16 scene images at most, the background included.
    const std::string png = SmallPng();
    std::vector<Json> elements;
    // Fifteen elements and the background make 16 images, which is exactly the limit.
    for (int n = 1; n <= 15; ++n) {
        elements.push_back(PictureElement(n, png, n, 1, 2, 2));
    }
    Json document = With(Document(), elements);
    document["backgroundImageBase64"] = png;
    const auto scene = Scene(document);
    ASSERT_EQ(scene->Images().size(), 16u);
    EXPECT_EQ(scene->Images()[0].Asset, scene->Images()[5].Asset) << "one decoded picture shared";

    // The seventeenth image repeats a picture already in use, so this limit counts images and not
    // distinct pictures.
    elements.push_back(PictureElement(16, png, 16, 1, 2, 2));
    document["elements"] = elements;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(document); }), "IMAGE_DOCUMENT_LIMIT|");
    // The engine's cache and this test hold the only references left.
    ChargeLog budget;
    const auto asset = engine->Raster(elements[0], budget);
    // The scene holds one reference for each image even though they share one asset: 16 for the
    // scene, 1 for the cache and 1 for this test make 18. A higher count would mean that the
    // refused build had kept some.
    EXPECT_EQ(std::size_t(asset->References()), 2 + scene->Images().size());
    asset->Dispose();
}

TEST_F(SceneConstructionTest, DistinctPictureBytesAreLimitedTo32MiB)
{
    // 2048 × 2048 pixels decode to 16 MiB: two distinct ones reach the limit exactly.
    const std::string first = Pictures::Base64(Pictures::SolidPng(2048, 2048, {10, 10, 10, 255}));
    // At four bytes a pixel, 2048 × 2048 × 4 is 16,777,216 bytes. The other grey level makes this
    // a distinct picture.
    const std::string second = Pictures::Base64(Pictures::SolidPng(2048, 2048, {20, 20, 20, 255}));
    std::vector<Json> elements{PictureElement(1, first, 0, 0, 10, 10), PictureElement(2, second, 10, 0, 10, 10),
                               PictureElement(3, first, 20, 0, 10, 10)};
    // Counting the repeated picture again would give 48 MiB, and the document would be refused.
    EXPECT_EQ(Scene(With(Document(), elements))->Images().size(), 3u) << "a picture used twice counts once";
    // The small picture decodes to just 4 × 2 × 4 = 32 bytes, enough to pass a limit that is
    // already reached.
    elements.push_back(PictureElement(4, SmallPng(), 30, 0, 10, 10));
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), elements)); }), "IMAGE_DOCUMENT_LIMIT|");
}

TEST_F(SceneConstructionTest, PictureInkFollowsItsOpaquePixelsAndHiddenPicturesStay)
{
    // 4 × 4 pixels, only the right half opaque.
    std::vector<Pictures::Rgba> pixels(16, {0, 0, 0, 0});
    for (int y = 0; y < 4; ++y) {
        // Columns 2 and 3 of each row become opaque black; the other two stay fully transparent.
        pixels[std::size_t(y * 4 + 2)] = pixels[std::size_t(y * 4 + 3)] = {0, 0, 0, 255};
    }
    const std::string half = Pictures::Base64(Pictures::EncodePng(4, 4, pixels));
    Json hidden = PictureElement(2, half, 20, 0, 8, 8);
    hidden["hidden"] = true;
    const auto scene = Scene(With(Document(), {PictureElement(1, half, 10, 4, 8, 8), hidden}));
    const Tamsel::InkBox ink = scene->InkBoxes()->at(Guid(1));
    // Four pixels across 8 mm make 2 mm each, so the ink starts two pixels in, at 10 + 4 = 14 mm,
    // and is 4 mm wide. Its height is the full 8 mm.
    EXPECT_NEAR(ink.X, 14, 1e-5);
    EXPECT_NEAR(ink.Y, 4, 1e-5);
    EXPECT_NEAR(ink.W, 4, 1e-5);
    EXPECT_NEAR(ink.H, 8, 1e-5);
    ASSERT_EQ(scene->Images().size(), 2u);
    // A hidden picture stays in the list with its flag set and has no ink box, whereas a hidden
    // text leaves neither glyphs nor paths.
    EXPECT_TRUE(scene->Images()[1].Hidden);
    EXPECT_FALSE(scene->InkBoxes()->contains(Guid(2)));
    EXPECT_FLOAT_EQ(scene->Images()[0].X, float(10 * K));
    EXPECT_FALSE(scene->Images()[0].ClipSvg.has_value());
}

TEST_F(SceneConstructionTest, BadDocumentsAreRefusedBeforeAnythingIsCharged)
{
    struct Row {
        const char* what;
        Json changes;
        std::string failure;
    };
    const std::vector<Row> rows{
        {"a font size of 0", Json{{"fontSizePt", 0}}, "INVALID_DOCUMENT|fontSizePt"},
        {"a position beyond 10 m", Json{{"xMM", 10'001}}, "INVALID_DOCUMENT|limit"},
        {"a negative width", Json{{"widthMM", -1}}, "INVALID_DOCUMENT|widthMM"},
        {"a rotation as text", Json{{"rotation", "90"}}, "INVALID_DOCUMENT|rotation"},
        {"a picture that is no PNG", Json{{"kind", "image"}, {"imageBase64", "AAAAAAAAAAAAAAAA"}, {"imageMime", "image/png"}},
         "IMAGE_FORMAT|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json element = Element(1, "rectangle", 0, 0, 10, 10);
        // The changes may replace the kind as well, which is how the last row turns the rectangle
        // into a picture.
        element.update(row.changes);
        ChargeLog budget;
        EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {element}), &budget); }), row.failure);
        // Even the charge for the document text, the first of a build, must not have been made
        // when a document is refused.
        EXPECT_TRUE(budget.charges.empty());
    }
}

TEST_F(SceneConstructionTest, NumbersBeyondSinglePrecisionAbandonTheConstruction)
{
    // Letter spacing is any finite number: 3e38 between glyphs leaves single precision.
    Json text = TextElement(1, "ABC", 0, 0, 40, 10);
    // 3e38 itself still fits, since single precision ends near 3.4e38. Three letters have two
    // gaps, and together these make 6e38.
    text["kerningPt"] = 3e38;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {text})); }), "RENDER_NUMBER_RANGE|");
}

TEST_F(SceneConstructionTest, ARefusedChargeAnywhereAbandonsTheSceneAndReleasesItsPictures)
{
    // The document mixes a text, a picture, a shape and a barcode with a background, and is
    // inverted, so refusals can also fall where transformed pictures are made.
    Json document = With(Document(), {TextElement(1, "Молоко", 2, 2, 40, 8), PictureElement(2, SmallPng(), 2, 12, 8, 4),
                                      Element(3, "oval", 12, 12, 8, 8),
                                      BarcodeElement(4, "code128", "ZQ-0001", 24, 12, 30, 14)});
    document["backgroundImageBase64"] = SmallPng();
    document["invertsOutput"] = true;
    // Once to fill the engine's caches, then once to learn every charge a build makes.
    Build(document);
    ChargeLog all;
    Build(document, &all);
    // This guards the loop below: with hardly any charges it would pass without testing much.
    ASSERT_GT(all.charges.size(), 10u);
    // Each round lets that many charges through and refuses the next, so every charge of a full
    // build is refused once.
    for (std::size_t refuse = 0; refuse < all.charges.size(); ++refuse) {
        SCOPED_TRACE(refuse);
        ChargeLog budget;
        budget.refuseAfter = refuse;
        EXPECT_EQ(CodeAndFieldOf([&] { Build(document, &budget); }), "OPERATION_STAGING_CAP|");
        // The log must end exactly at the refusal: nothing is charged after it and nothing is
        // taken back.
        EXPECT_EQ(budget.charges.size(), refuse) << "charges made stay made";
    }
    ChargeLog probe;
    // The count is checked once, after all the rounds, since a reference lost in any of them would
    // still be there.
    const auto asset = engine->Raster(document["elements"][1], probe);
    EXPECT_EQ(asset->References(), 2) << "only the engine's cache and this probe";
    asset->Dispose();
}

TEST_F(SceneConstructionTest, WithoutABudgetOneComesFromTheFactory)
{
    // This limit applies to the budgets that the fixture's factory makes, so the first charge of
    // such a budget is refused.
    refuseAfter = 0;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {})); }), "OPERATION_STAGING_CAP|");
    // A budget passed by the caller does not have that limit. The build succeeds with it, which
    // shows that it is used in place of one from the factory.
    ChargeLog given;
    EXPECT_EQ(CodeAndFieldOf([&] { Build(With(Document(), {}), &given); }), "none");
}

TEST_F(SceneConstructionTest, DocumentIsChargedFourBytesPerByteOfItsCompactText)
{
    // A document without elements leaves the charge for its text as the only one.
    const Json document = With(Document(), {});
    ChargeLog budget;
    Build(document, &budget);
    ASSERT_EQ(budget.charges.size(), 1u);
    // The size counts bytes and not characters, so a text of 200 bytes is charged 800, and a
    // Cyrillic letter in it costs twice as much as a Latin one.
    EXPECT_EQ(budget.charges[0], std::int64_t(4 * Orvane::Core::CompactText(document).size()));
}

}
