// Work that drawing and layout do once and share: outlines read once per scene path, neighbouring
// rectangles filled together, glyph clips remembered. Each must give exactly what doing the work
// afresh gives.
#include "SceneConstructionLabels.h"
#include "SceneDrawingTestScenes.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "rendering/session/TextShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace SceneDrawingTestScenes;
namespace Geometry = Orvane::Rendering::Geometry;

TEST(ScenePathOutline, ReadOnceSharedByCopiesAndReadAgainWhenTheTextChanges)
{
    Tamsel::ScenePath path = Fill("a", "M0 0L10 0L10 5Z");
    const auto first = path.Outline();
    EXPECT_EQ(*first, Geometry::ReadSvgPathData(path.Svg));
    Tamsel::ScenePath copy = path;
    // This compares pointers, not contents: the copy has to hand back the very object that was
    // read for the original.
    EXPECT_EQ(copy.Outline(), first);

    copy.Svg = "M0 0L4 0L4 4L0 4Z";
    // Svg is a plain member that anyone may assign, so Outline has to notice by itself that the
    // kept outline belongs to another text. The original path keeps the old one, as the next check
    // shows.
    EXPECT_EQ(*copy.Outline(), Geometry::ReadSvgPathData(copy.Svg));
    EXPECT_EQ(path.Outline(), first);
    // The fill rule is part of the outline, so changing EvenOdd alone must also lead to a new one
    // although the text is the same.
    copy.EvenOdd = true;
    EXPECT_EQ(copy.Outline()->GetFillRule(), Geometry::FillRule::EvenOdd);
    EXPECT_EQ(copy, copy) << "the kept outline is no part of the value";

    // A failure is not kept: every read fails alike.
    copy.Svg = "L0 0";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(copy.Outline(), Tamsel::InvalidDataError);
    }
}

TEST(ScenePathOutline, ThreadsReadingOnePathGetTheSameOutline)
{
    const Tamsel::ScenePath path = Fill("a", RectSvg(0.5f, 0.25f, 7.75f, 3));
    // The vector has its full size before the threads start, so the references they hold stay
    // valid, and each thread writes to a slot of its own.
    std::vector<std::shared_ptr<const Geometry::Path>> read(8);
    std::vector<std::thread> threads;
    for (auto& slot : read) {
        threads.emplace_back([&path, &slot] { slot = path.Outline(); });
    }
    // The slots may be read only after the join, since nothing else orders the writes before the
    // checks.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& outline : read) {
        // Contents are compared and not pointers, so the test does not demand that threads racing
        // for the first read end up with one object.
        EXPECT_EQ(*outline, Geometry::ReadSvgPathData(path.Svg));
    }
}

// The paths of one element drawn together against the same paths each drawn as its own element.
void ExpectSamePixelsAsSeparateFills(const std::vector<Tamsel::ScenePath>& paths, const cairo_matrix_t& matrix)
{
    SceneParts together{.WidthPt = 120, .HeightPt = 60, .Order = {"bars"}};
    SceneParts apart{.WidthPt = 120, .HeightPt = 60};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A copy gets an id of its own, so the fills of neighbouring paths cannot be joined. The
        // order stays that of the list, so overlapping paths are painted in the same sequence in
        // both scenes.
        Tamsel::ScenePath own = paths[i];
        own.ElementId = "bar" + std::to_string(i);
        apart.Order.push_back(own.ElementId);
        apart.Paths.push_back(own);
        together.Paths.push_back(paths[i]);
    }
    const auto draw = [&matrix](const Tamsel::Scene& scene) {
        RasterImage raster(360, 360);
        Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
            // cairo_transform adds to the matrix the canvas already has instead of replacing it,
            // so whatever the tile drawing has set up stays in force.
            cairo_transform(canvas, &matrix);
            Orvane::Rendering::SceneDrawing::Draw(canvas, scene, true);
        });
        return raster;
    };
    const RasterImage expected = draw(*MakeScene(apart));
    const RasterImage actual = draw(*MakeScene(together));
    ASSERT_EQ(actual.Pixels().size(), expected.Pixels().size());
    // Differences are counted and reported once. A check for each pixel could print up to 360 *
    // 360 = 129,600 failures.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < actual.Pixels().size(); ++i) {
        differing += actual.Pixels()[i] != expected.Pixels()[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(RectangleFills, GiveThePixelsOfSeparateFills)
{
    // Bars at fractional positions: wide gaps, gaps under a pixel, touching and overlapping bars,
    // translucent and differently coloured bars, crisp DataBar Limited bars, a triangle and a stroke.
    std::vector<Tamsel::ScenePath> paths;
    // Each bar is 1.35 wide and the next one starts after the gap: the first covers 1.3 to 2.65
    // and the second starts at 5.35. The gap of -0.4 makes the next bar start before the last one
    // ends.
    float left = 1.3f;
    for (const float gap : {2.7f, 1.1f, 0.2f, 0.0f, -0.4f, 3.05f, 0.6f}) {
        paths.push_back(Fill("bars", RectSvg(left, 2.15f, left + 1.35f, 40.6f)));
        left += 1.35f + gap;
    }
    // These two translucent bars overlap from 31.7 to 33.9. Painted one after the other they are
    // denser there, but a single joined fill would cover the overlap just once, so they must not
    // be merged.
    paths.push_back(Fill("bars", RectSvg(30.2f, 3, 33.9f, 41), "#80ff0000"));
    paths.push_back(Fill("bars", RectSvg(31.7f, 10, 35.1f, 30), "#80ff0000"));
    paths.push_back(Fill("bars", RectSvg(40.1f, 3, 41.3f, 41), "#ff0000ff"));
    // A triangle, and below it a stroked rectangle, stand between plain bars. Neither is a simple
    // rectangle fill, so grouping has to stop at them and start again behind them.
    paths.push_back(Fill("bars", "M45 5L55 5L50 20Z"));
    paths.push_back(Fill("bars", RectSvg(57.3f, 3, 58.1f, 41)));
    Tamsel::ScenePath stroked = Fill("bars", RectSvg(60.4f, 3, 63.2f, 41));
    stroked.StrokeWidth = 0.7f;
    paths.push_back(stroked);
    paths.push_back(Fill("bars", RectSvg(65.25f, 3, 66.5f, 41)));
    for (const float x : {70.33f, 72.91f, 74.2f}) {
        Tamsel::ScenePath limited = Fill("bars", RectSvg(x, 3, x + 0.9f, 41));
        limited.Kind = "dbarLimited";
        paths.push_back(limited);
    }

    struct Case {
        const char* name;
        cairo_matrix_t matrix;
    };
    const double s = 203.0 / 72;
    const double turn = 0.3;
    // The values are in cairo's order xx, yx, xy, yy, x0, y0. The offsets keep the turned and
    // mirrored bars on the raster: in the quarter turn x becomes 200 - s * y, which is about 84 at
    // y = 41.
    const Case cases[] = {
        {"203 dpi", {s, 0, 0, s, 0, 0}},
        {"odd scale and offset", {1.37, 0, 0, 2.91, 0.3, 0.45}},
        {"quarter turn", {0, s, -s, 0, 200, 0}},
        {"mirrored", {-s, 0, 0, s, 350, 0}},
        {"askew", {std::cos(turn) * 2, std::sin(turn) * 2, -std::sin(turn) * 2, std::cos(turn) * 2, 40, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ExpectSamePixelsAsSeparateFills(paths, row.matrix);
    }
}

TEST(TextEngineClipCache, GlyphsClippedBeforeGiveTheSameLayoutAsAFreshEngine)
{
    Tamsel::TextShaper warm;
    Tamsel::TextShaper fresh;
    const Orvane::Core::Json element = {{"fontSizePt", 11}, {"wraps", false}};
    // The frame cuts the unwrapped line, so clipped and whole glyphs both come from the cache.
    const Orvane::Rendering::TextEngine::TextFrame frame{3.5f, 2.25f, 95, 30};
    // This call fills the cache of the warm engine. The first text in the loop differs from it
    // only in the last digit, so its other glyphs have been clipped before; the second text
    // repeats it in full.
    warm.Engine().Layout("t", "Молоко «Деревенское» 1", frame, 1000, nullptr, 11, &element);
    for (const std::string text : {"Молоко «Деревенское» 2", "Молоко «Деревенское» 1"}) {
        SCOPED_TRACE(text);
        const auto again = warm.Engine().LayoutNow(
            "t", text, frame, 1000, *Tamsel::TextShaper::CreateBudget(), 11, &element);
        const auto first = fresh.Engine().LayoutNow(
            "t", text, frame, 1000, *Tamsel::TextShaper::CreateBudget(), 11, &element);
        // Two empty layouts would be equal too, so there must be something to compare.
        ASSERT_FALSE(first.Paths->empty());
        EXPECT_EQ(*again.Paths, *first.Paths);
    }
}

std::unique_ptr<Tamsel::Scene> ProductScene(const Orvane::Core::Json& document, Tamsel::TextShaper& shaper)
{
    auto result = Orvane::Rendering::SceneConstruction::Build(document, shaper.Session(), Tamsel::TextShaper::CreateBudget,
        Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics);
    // A skipped barcode would be missing from both scenes, and they could then match without any
    // code having been drawn.
    EXPECT_TRUE(result.SkippedBarcodes.empty());
    return std::move(result.Scene);
}

// Labels printed one after another with new names and codes reuse clipped glyphs and digit groups:
// the last one must be the scene a fresh engine makes of it.
TEST(SharedWorkConstruction, LabelsWithNewValuesAreTheScenesOfAFreshEngine)
{
    ConstructionTests::InstallShippedPolicy();
    Orvane::Core::Json document = ConstructionTests::Labels::Product();
    Tamsel::TextShaper warm;
    for (const std::string code : {"4607001234579", "4607001234586", "4607001234562"}) {
        // The name ends in the last four digits of the code, "4579" for the first. The three codes
        // share their first ten digits, so from label to label most of the text and the code stays
        // the same.
        document["elements"][1]["text"] = "Молоко «Деревенское» № " + code.substr(9);
        document["elements"][6]["barcodeValue"] = code;
        ProductScene(document, warm);
    }
    Tamsel::TextShaper fresh;
    // The document still holds the last code of the loop, so the warm engine builds a scene it has
    // made before, while the fresh one starts with nothing kept.
    const auto again = ProductScene(document, warm);
    const auto first = ProductScene(document, fresh);
    EXPECT_EQ(again->Digest(), first->Digest());
    ASSERT_EQ(again->Paths()->size(), first->Paths()->size());
    // The digest only tells that something differs. Comparing path by path names the index of the
    // first wrong one, and the size check above keeps that index valid in both lists.
    for (std::size_t i = 0; i < first->Paths()->size(); ++i) {
        EXPECT_EQ((*again->Paths())[i].ToString(), (*first->Paths())[i].ToString()) << i;
    }
}

}
