// Outlines and pictures that recur in a PDF: an outline a page fills more than once is one form for
// the whole document, placed wherever it recurs, a picture is written once, and every page looks like
// the scene's own raster; the numbers of the content and rectangles kept in their direction.
#include "PdfTestSupport.h"

#include "rendering/pdf/OutputDispatch.h"
#include "rendering/pdf/PdfContentText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace SceneDrawingTestScenes;
namespace Geometry = Orvane::Rendering::Geometry;
using Orvane::Rendering::OutputDispatch;

constexpr double ComparisonDpi = 288;

// A letter-like outline of 26 points, an oval with an oval hole, with its corner at (x, y): the
// points are placed in single precision, as scene construction places glyphs, so that the same
// letter elsewhere differs by the rounding of its coordinates.
Tamsel::ScenePath Letter(float x, float y, float width = 6, std::optional<std::string> color = std::nullopt)
{
    Tamsel::ScenePath path = Fill("text",
        Geometry::WriteSvgPathData(Geometry::OvalPath({x, y, x + width, y + 9}))
            + Geometry::WriteSvgPathData(Geometry::OvalPath({x + 1.5f, y + 2, x + width - 1.5f, y + 7})),
        std::move(color));
    path.Kind = "glyph";
    path.EvenOdd = true;
    return path;
}

Tamsel::ScenePath Stroked(Tamsel::ScenePath path)
{
    path.StrokeWidth = 0.5f;
    return path;
}

std::vector<std::unique_ptr<Tamsel::Scene>> Pages(const std::vector<std::vector<Tamsel::ScenePath>>& pages)
{
    std::vector<std::unique_ptr<Tamsel::Scene>> scenes;
    for (const auto& paths : pages) {
        scenes.push_back(MakeScene({.WidthPt = 200, .HeightPt = 60, .Paths = paths, .Order = {"text"}}));
    }
    return scenes;
}

std::vector<unsigned char> Pdf(const std::vector<std::unique_ptr<Tamsel::Scene>>& scenes, PdfTestSupport::Workspace& workspace)
{
    std::vector<const Tamsel::Scene*> pointers;
    for (const auto& scene : scenes) {
        pointers.push_back(scene.get());
    }
    return OutputDispatch::PDF(pointers, workspace.Factory());
}

TEST(PdfRepeatedOutlines, OutlinesFilledAgainShareOneFormAndEveryPageLooksLikeItsRaster)
{
    // Places with fractions that single precision rounds differently at every one.
    const auto line = [](float y, int count, float width = 6) {
        std::vector<Tamsel::ScenePath> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(Letter(3.137f + 13.71f * float(i), y, width));
        }
        return paths;
    };
    const auto both = [](std::vector<Tamsel::ScenePath> a, const std::vector<Tamsel::ScenePath>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Tamsel::ScenePath>> pages;
        std::size_t forms;
    };
    // A square frame as two rectangles, the inner one the other way round: under non-zero winding
    // its middle stays empty.
    const auto frame = [] {
        Tamsel::ScenePath path = Fill("text", "M 10 10 L 40 10 L 40 40 L 10 40 Z M 20 20 L 20 30 L 30 30 L 30 20 Z");
        return path;
    };
    const std::vector<Case> cases{
        {"one letter at twelve places on three pages", {line(5.3f, 4), line(17.9f, 4), line(40.1f, 4)}, 1},
        {"a letter met once", {line(5.3f, 1)}, 0},
        {"a letter once on each of two pages", {line(5.3f, 1), line(17.9f, 1)}, 0},
        {"one letter in two colours, the form taking the ink of each place",
            {{Letter(10.1f, 10.2f), Letter(40.3f, 30.4f, 6, "#ffcc0000")}}, 1},
        {"one translucent letter twice", {{Letter(10.1f, 10.2f, 6, "#800000cc"), Letter(40.3f, 30.4f, 6, "#800000cc")}},
            1},
        {"a letter a hundredth of a point wider, twice each", {both(line(5.3f, 2), line(30.7f, 2, 6.01f))}, 2},
        {"a letter a thousandth of a point wider is the same letter", {both(line(5.3f, 1), line(30.7f, 1, 6.001f))},
            1},
        {"the letter stroked and filled, twice each: strokes stay in place",
            {{Letter(10.1f, 10.2f), Stroked(Letter(40.3f, 30.4f)), Letter(70.1f, 10.2f), Stroked(Letter(90.3f, 20.4f))}},
            1},
        {"a rectangle at many places",
            {{Fill("text", RectSvg(1, 1, 5, 5)), Fill("text", RectSvg(11, 1, 15, 5)), Fill("text", RectSvg(21, 1, 25, 5))}},
            0},
        {"a frame of two rectangles in opposite directions", {{frame()}}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PdfTestSupport::Workspace workspace;
        const auto scenes = Pages(row.pages);
        const std::vector<unsigned char> bytes = Pdf(scenes, workspace);
        EXPECT_EQ(PdfTestSupport::Occurrences(bytes, "/Subtype /Form"), row.forms);
        const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
        ASSERT_EQ(pdf.Pages(), int(scenes.size()));
        for (std::size_t page = 0; page < scenes.size(); ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(PdfTestSupport::PixelsApart(pdf.Render(int(page), ComparisonDpi), PdfTestSupport::RasterOf(*scenes[page], ComparisonDpi)),
                0);
        }
    }
}

TEST(PdfRepeatedOutlines, APictureOnEveryPageIsWrittenOnce)
{
    const auto solid = [](std::uint32_t argb, const std::string& hash) {
        Orvane::Rendering::RasterImage image(4, 4);
        std::fill(image.Pixels().begin(), image.Pixels().end(), argb);
        return Tamsel::RasterAsset::Create(std::move(image), hash, {0, 0, 4, 4}, {0.5f, 0.5f, 3.5f, 3.5f});
    };
    const auto red = solid(0xffcc0000, "red");
    const auto blue = solid(0xff0000cc, "blue");
    std::vector<std::unique_ptr<Tamsel::Scene>> scenes;
    for (int page = 0; page < 3; ++page) {
        std::vector<Tamsel::SceneImage> images{Placed("picture", red->Retain(), 10 + 20 * float(page), 10, 30, 20),
            Placed("picture", red->Retain(), 120, 15, 12, 40)};
        if (page == 2) {
            images.push_back(Placed("picture", blue->Retain(), 160, 5, 30, 30));
        }
        scenes.push_back(MakeScene({.WidthPt = 200, .HeightPt = 60, .Images = std::move(images), .Order = {"picture"}}));
    }
    PdfTestSupport::Workspace workspace;
    const std::vector<unsigned char> bytes = Pdf(scenes, workspace);
    EXPECT_EQ(PdfTestSupport::Occurrences(bytes, "/Subtype /Image"), 2u);
    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
    for (std::size_t page = 0; page < scenes.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(
            PdfTestSupport::PixelsApart(pdf.Render(int(page), ComparisonDpi), PdfTestSupport::RasterOf(*scenes[page], ComparisonDpi)), 0);
    }
}

TEST(PdfRepeatedOutlines, NumbersAreWrittenToAThousandth)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case row : {Case {0, "0 "}, Case {-0.0004, "0 "}, Case {1.0005, "1.001 "}, Case {-1.0005, "-1.001 "},
             Case {12.3f, "12.3 "}, Case {595.2755905511812, "595.276 "}, Case {0.04, "0.04 "}, Case {-7, "-7 "},
             Case {1e12, "1000000000000 "}}) {
        SCOPED_TRACE(row.value);
        Orvane::Rendering::PdfContentText text;
        text.Number(row.value);
        EXPECT_EQ(text.Text(), row.text);
    }
    Orvane::Rendering::PdfContentText text;
    EXPECT_THROW(text.Number(std::nan("")), std::exception);
}

TEST(PdfRepeatedOutlines, RectangleContoursBecomeRectanglesInTheirOwnDirection)
{
    struct Case {
        const char* path;
        const char* text;
    };
    for (const Case row : {Case {"M 1 2 L 4 2 L 4 6 L 1 6 Z", "1 2 3 4 re\n"},
             // Down first: the same contour from its last corner, so the width turns negative.
             Case {"M 1 2 L 1 6 L 4 6 L 4 2 Z", "4 2 -3 4 re\n"}, Case {"M 1 2 L 4 2 L 4 6 L 1 6 L 1 2 Z", "1 2 3 4 re\n"},
             // Not closed, or a side askew: written as it is.
             Case {"M 1 2 L 4 2 L 4 6 L 1 6", "1 2 m\n4 2 l\n4 6 l\n1 6 l\n"},
             Case {"M 1 2 L 4 2 L 5 6 L 1 6 Z", "1 2 m\n4 2 l\n5 6 l\n1 6 l\nh\n"}}) {
        SCOPED_TRACE(row.path);
        Orvane::Rendering::PdfContentText text;
        text.Path(*Fill("x", row.path).Outline(), 0, 0);
        EXPECT_EQ(text.Text(), row.text);
    }
}

}
