// A scene path's geometry kept as numbers: the text is written only when asked for, is the text the
// numbers write, and reads back as the outline drawing uses.
#include "SceneConstructionLabels.h"

#include "core/services/TamselError.h"
#include "rendering/composer/SceneComposer.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/SceneExport.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/model/ScenePathData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

namespace {

namespace Geometry = Orvane::Rendering::Geometry;
using Tamsel::ScenePathData;

// Equal here means the same verbs, the same fill rule and bit for bit the same coordinates. The
// sizes are compared before memcmp, which relies on both arrays being equally long.
bool SameNumbers(const Geometry::Path& a, const Geometry::Path& b)
{
    return a.Verbs() == b.Verbs() && a.Points().size() == b.Points().size()
        // An empty path's points may have no storage at all, which memcmp must not be given.
        && (a.Points().empty()
            || std::memcmp(a.Points().data(), b.Points().data(), a.Points().size() * sizeof(Geometry::PointF)) == 0)
        && a.GetFillRule() == b.GetFillRule();
}

// Uses a quadratic and a cubic curve as well as a move and a close, six points in all, with
// fractions that put the writing and reading of numbers to work.
Geometry::Path Triangle(float x, float y)
{
    Geometry::Path path;
    path.MoveTo({x, y});
    path.QuadTo({x + 3.25f, y - 0.125f}, {x + 12.3f, y});
    path.CubicTo({x + 1, y + 2}, {x + 3, y + 4}, {x, y + 5.5f});
    path.Close();
    return path;
}

TEST(ScenePathData, NumbersWriteTheirTextOnlyWhenAskedAndReadBackAsTheOutline)
{
    // Ordinary coordinates, coordinates below 1/32 whose text reads back rounded, and -0.
    const std::vector<Geometry::Path> outlines{Triangle(10.5f, 4), Triangle(0.0123456789f, -0.00000123f),
                                               Triangle(-0.0f, 1e-12f), Geometry::Path()};
    for (const Geometry::Path& outline : outlines) {
        for (const auto rule : {Geometry::FillRule::NonZero, Geometry::FillRule::EvenOdd}) {
            const std::string text = Geometry::WriteSvgPathData(outline);
            SCOPED_TRACE(text);
            const ScenePathData data = ScenePathData::FromOutline(outline, rule);
            // Taken before anything is asked of the data. The check that follows the measuring has
            // to stay ahead of Text(), because from that call on the text is held and the count
            // grows.
            const std::size_t heldBefore = data.HeldBytes();
            EXPECT_EQ(data.size(), text.size());
            // Path data is plain ASCII, so its length in UTF-16 units equals its length in bytes.
            EXPECT_EQ(data.Utf16Length(), text.size());
            EXPECT_EQ(data.empty(), text.empty());
            // The outline is compared with what the text reads back as, not with the path it was
            // made from, since writing may round small coordinates.
            EXPECT_TRUE(SameNumbers(*data.Outline(rule), Geometry::ReadSvgPathData(text, rule)));
            EXPECT_EQ(data.HeldBytes(), heldBefore) << "measuring and drawing keep no text";
            EXPECT_EQ(data.Text(), text);
            // The growth is required for the empty path too, not only for outlines with text to
            // keep.
            EXPECT_GT(data.HeldBytes(), heldBefore);
            EXPECT_EQ(data, ScenePathData(text));
        }
    }
}

TEST(ScenePathData, CopiesShareTheTextWrittenOnceEvenFromManyThreads)
{
    const ScenePathData data = ScenePathData::FromOutline(Triangle(1.5f, 2.5f), Geometry::FillRule::NonZero);
    // All slots exist before the first thread starts. Each thread writes its own slot through a
    // reference, so there is no race between them, but the vector must not grow while they run.
    std::vector<const std::string*> texts(8);
    std::vector<std::thread> threads;
    for (const std::string*& text : texts) {
        // The data is captured by value, so each thread asks a copy of its own. The copy is gone
        // once the thread ends, and the pointer stays good only because the string is shared with
        // the original.
        threads.emplace_back([data, &text] { text = &data.Text(); });
    }
    // Joining makes the pointers written by the threads visible here; reading them earlier would
    // be a data race.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string* text : texts) {
        // Compares addresses, not contents: equal texts written separately by two copies would
        // fail.
        EXPECT_EQ(text, &data.Text());
    }
}

TEST(ScenePathData, EqualWhenTheirTextsAre)
{
    const auto numbers = [](Geometry::Path path) { return ScenePathData::FromOutline(path, Geometry::FillRule::NonZero); };
    // The two rectangles differ in their bits but both write a plain 0, so they are equal by text.
    Geometry::Path negativeZero = Geometry::RectanglePath({-0.0f, 0, 5, 5});
    EXPECT_EQ(numbers(negativeZero), numbers(Geometry::RectanglePath({0, 0, 5, 5})));
    // Below 1e-9 two coordinates write the same text.
    EXPECT_EQ(numbers(Geometry::RectanglePath({1e-11f, 0, 5, 5})), numbers(Geometry::RectanglePath({2e-11f, 0, 5, 5})));
    EXPECT_FALSE(numbers(Geometry::RectanglePath({0.5f, 0, 5, 5})) == numbers(Geometry::RectanglePath({0, 0, 5, 5})));
    // Fixes the text itself: the rectangle starts at its first corner, goes through (5, 0), (5, 5)
    // and (0, 5) and closes without repeating the start. Data made from text and data made from
    // numbers compare alike.
    EXPECT_EQ(numbers(Geometry::RectanglePath({0, 0, 5, 5})), ScenePathData("M0 0L5 0L5 5L0 5Z"));
    EXPECT_EQ(ScenePathData(), ScenePathData(""));
    EXPECT_TRUE(ScenePathData().empty());
}

TEST(ScenePathData, ANonFiniteCoordinateIsRefused)
{
    Geometry::Path path;
    path.MoveTo({0, std::numeric_limits<float>::infinity()});
    try {
        // The refusal has to come when the data is made, not later when its text is first asked
        // for.
        ScenePathData::FromOutline(path, Geometry::FillRule::NonZero);
        ADD_FAILURE() << "made";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RENDER_NUMBER_RANGE");
    }
}

using ScenePathDataScenes = ConstructionTests::ConstructionTest;

// A page composed of labels keeps its paths as numbers through drawing and the PDF's charges; only
// SVG export writes their text.
TEST_F(ScenePathDataScenes, OnlyExportingSvgWritesAComposedPagesText)
{
    const auto label = Scene(ConstructionTests::Labels::Product());
    Tamsel::OperationBudget budget;
    Orvane::Rendering::SceneComposer composer(600, 300, true, budget);
    // The source is accounted for once, before the first append, although the same label is placed
    // twice.
    composer.AccountSource(*label);
    composer.Append(*label, "a", 1, 150, 150, 0, false);
    composer.Append(*label, "b", 1, 450, 150, 1, true);
    const auto page = composer.Complete("page");
    // This copies the list of paths, yet it still sees text written through the page, because
    // copies of path data share it. The sums below depend on that.
    const auto paths = *page->Paths();
    const auto held = [&paths] {
        return std::accumulate(paths.begin(), paths.end(), std::size_t(0),
                               [](std::size_t sum, const Tamsel::ScenePath& path) { return sum + path.Svg.HeldBytes(); });
    };
    // The starting figure must be taken before drawing and export; both later checks are measured
    // against it.
    const std::size_t composed = held();
    std::int64_t charged = 0;
    for (const Tamsel::ScenePath& path : paths) {
        charged += path.HeldBytes();
    }
    Orvane::Rendering::SceneDrawing::Raster(*page, 72, 72, false, false);
    EXPECT_EQ(held(), composed);
    Orvane::Rendering::SceneExport::SVG(*page);
    // A lower bound rather than an exact figure: 256 is taken off for each path and a quarter of
    // the rest must have been added. Ten paths charged 10000 in all would need (10000 - 2560) / 4
    // = 1860 more bytes. The difference is converted to an unsigned type, so it must not be
    // negative.
    EXPECT_GE(held(), composed + std::size_t(charged - 256 * std::int64_t(paths.size())) / 4);
}

}
