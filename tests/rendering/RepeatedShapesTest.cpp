// Outlines and pictures that recur in a PDF: written once for the whole document and placed wherever
// they recur, on pages that look like the scene's own raster; what is met once stays in place, and
// what is kept for the document stays within its bounds.
#include "PdfTestSupport.h"

#include "rendering/drawing/RepeatedShapes.h"
#include "rendering/pdf/OutputDispatch.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace SceneDrawingTestScenes;
namespace Geometry = Orvane::Rendering::Geometry;
using Orvane::Rendering::OutputDispatch;
using Orvane::Rendering::RepeatedShapes;

// Four pixels to a point, as 288 / 72 = 4, so a page of 200 by 60 points is compared at 800 by 240
// pixels.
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
    // The even-odd rule leaves the inner oval open whichever way the two ovals turn. At the
    // default width the hole runs from x + 1.5 to x + 4.5.
    path.EvenOdd = true;
    return path;
}

// Works on its own copy and leaves the fill in place, so the result is both filled and stroked.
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

// All scenes go into one call and so into one document, which lets a shape on one page be reused
// on another. The raw pointers are borrowed for that call only; the caller keeps the scenes.
std::vector<unsigned char> Pdf(const std::vector<std::unique_ptr<Tamsel::Scene>>& scenes, PdfTestSupport::Workspace& workspace)
{
    std::vector<const Tamsel::Scene*> pointers;
    for (const auto& scene : scenes) {
        pointers.push_back(scene.get());
    }
    return OutputDispatch::PDF(pointers, workspace.Factory());
}

TEST(RepeatedShapes, OutlinesMetAgainShareOnePatternAndEveryPageLooksLikeItsRaster)
{
    // Places with fractions that single precision rounds differently at every one.
    const auto line = [](float y, int count, float width = 6) {
        std::vector<Tamsel::ScenePath> paths;
        for (int i = 0; i < count; ++i) {
            // The letters start at about 3.137, 16.847, 30.557 and 44.267, so each is rounded a
            // little differently and their coordinates do not match bit for bit.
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
        // The number of shared patterns expected in the whole document, not on each page.
        std::size_t forms;
    };
    // A form is expected for each distinct combination of outline, colour and stroke that is met
    // at least twice, on one page or across pages. Widths 6 and 6.01 count as two letters and give
    // 2 forms. Widths 6 and 6.001 count as one, so even a single meeting of each makes two
    // meetings and gives 1 form. Rectangles stay in place however often they recur.
    const std::vector<Case> cases{
        {"one letter at twelve places on three pages", {line(5.3f, 4), line(17.9f, 4), line(40.1f, 4)}, 1},
        {"a letter met once", {line(5.3f, 1)}, 0},
        {"one letter in two colours, each met once",
            {{Letter(10.1f, 10.2f), Letter(40.3f, 30.4f, 6, "#ffcc0000")}}, 0},
        {"one letter in two colours, each met twice",
            {{Letter(10.1f, 10.2f), Letter(40.3f, 30.4f, 6, "#ffcc0000")},
                {Letter(70.1f, 10.2f), Letter(90.3f, 20.4f, 6, "#ffcc0000")}},
            2},
        {"a letter a hundredth of a point wider, twice each", {both(line(5.3f, 2), line(30.7f, 2, 6.01f))}, 2},
        {"a letter a thousandth of a point wider is the same letter", {both(line(5.3f, 1), line(30.7f, 1, 6.001f))},
            1},
        {"the letter stroked and filled, twice each",
            {{Letter(10.1f, 10.2f), Stroked(Letter(40.3f, 30.4f)), Letter(70.1f, 10.2f), Stroked(Letter(90.3f, 20.4f))}},
            2},
        {"a rectangle at many places",
            {{Fill("text", RectSvg(1, 1, 5, 5)), Fill("text", RectSvg(11, 1, 15, 5)), Fill("text", RectSvg(21, 1, 25, 5))}},
            0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PdfTestSupport::Workspace workspace;
        const auto scenes = Pages(row.pages);
        const std::vector<unsigned char> bytes = Pdf(scenes, workspace);
        // Every form object names this subtype in its dictionary, so counting the text counts the
        // patterns written.
        EXPECT_EQ(PdfTestSupport::Occurrences(bytes, "/Subtype /Form"), row.forms);
        const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
        // The pages are rendered by index below, so a missing one must stop the test here.
        ASSERT_EQ(pdf.Pages(), int(scenes.size()));
        for (std::size_t page = 0; page < scenes.size(); ++page) {
            SCOPED_TRACE(page);
            // Sharing must not show: a pattern placed slightly off, or painted in the wrong
            // colour, would differ from the raster drawn directly from the scene.
            EXPECT_EQ(PdfTestSupport::PixelsApart(pdf.Render(int(page), ComparisonDpi), PdfTestSupport::RasterOf(*scenes[page], ComparisonDpi)),
                0);
        }
    }
}

TEST(RepeatedShapes, APictureOnEveryPageIsWrittenOnce)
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
        // Both placements on a page use the same asset with different positions and sizes, so
        // sharing has to work for the picture itself and not for one placement of it.
        std::vector<Tamsel::SceneImage> images{Placed("picture", red->Retain(), 10 + 20 * float(page), 10, 30, 20),
            Placed("picture", red->Retain(), 120, 15, 12, 40)};
        // A second picture that is met only once, on the last page, shows that different pictures
        // are not taken for one another.
        if (page == 2) {
            images.push_back(Placed("picture", blue->Retain(), 160, 5, 30, 30));
        }
        scenes.push_back(MakeScene({.WidthPt = 200, .HeightPt = 60, .Images = std::move(images), .Order = {"picture"}}));
    }
    PdfTestSupport::Workspace workspace;
    const std::vector<unsigned char> bytes = Pdf(scenes, workspace);
    // Seven placements, six red and one blue, come down to one image object for each of the two
    // pictures.
    EXPECT_EQ(PdfTestSupport::Occurrences(bytes, "/Subtype /Image"), 2u);
    const PdfTestSupport::OpenedPdf pdf = PdfTestSupport::Open(bytes);
    for (std::size_t page = 0; page < scenes.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(
            PdfTestSupport::PixelsApart(pdf.Render(int(page), ComparisonDpi), PdfTestSupport::RasterOf(*scenes[page], ComparisonDpi)), 0);
    }
}

// A jagged ring of 1,000 points, a hundredth of a point wider for every n.
Tamsel::ScenePath RingPath(int n)
{
    Geometry::Path ring;
    for (int i = 0; i < 1000; ++i) {
        const double angle = 2 * std::numbers::pi * i / 1000;
        // The last term steps by quarters from 0 to 4 and shifts with n, so the rings differ in
        // shape as well as size. For n = 0 the first two radii are 20 and 21.75; for n = 1 the
        // first is 20.01 + 3.25 = 23.26. The largest stays under 34, which keeps every ring on the
        // 200 by 200 surface.
        const double radius = 20 + 0.01 * n + double((i * 7 + n * 13) % 17) / 4;
        const Geometry::PointF point{float(50 + radius * std::cos(angle)), float(50 + radius * std::sin(angle))};
        if (i == 0) {
            ring.MoveTo(point);
        } else {
            ring.LineTo(point);
        }
    }
    // The loop stops one step short of the full turn, so closing the path draws the last side
    // without repeating the first point.
    ring.Close();
    return Fill("ring", Geometry::WriteSvgPathData(ring));
}

TEST(RepeatedShapes, WhatIsKeptForTheDocumentStaysWithinItsBounds)
{
    // Every ring met twice in a row: patterns until their bound is reached, then rings that stay
    // sightings, more of them than the sightings' bound holds.
    const auto ignore = [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; };
    // The stream accepts and discards everything written, since this test looks only at what is
    // held in memory.
    const auto surface = Orvane::Rendering::Cairo::Own(cairo_pdf_surface_create_for_stream(ignore, nullptr, 200, 200));
    const auto canvas = Orvane::Rendering::Cairo::Own(cairo_create(surface.get()));
    constexpr int Rings = 1000;
    // Declared after the canvas and the surface, so it is destroyed before them.
    RepeatedShapes shapes;
    int painted = 0;
    for (int n = 0; n < Rings; ++n) {
        const Tamsel::ScenePath ring = RingPath(n);
        // The first meeting can only be noted as a sighting; the second may turn it into a pattern
        // and paint from it, if the bound still allows one.
        for (int meeting = 0; meeting < 2; ++meeting) {
            painted += shapes.Paint(canvas.get(), ring, *ring.Outline(), 0xff000000) ? 1 : 0;
        }
        // Checked after every ring, because the bound must hold all the way through and not only
        // at the end.
        ASSERT_LE(shapes.HeldBytes(), RepeatedShapes::MaxPatternBytes + RepeatedShapes::MaxSightingBytes);
    }
    EXPECT_GT(shapes.Patterns(), 0u);
    EXPECT_LT(shapes.Patterns(), std::size_t(Rings)) << "the patterns' bound was reached";
    // Each ring that gets a pattern is painted from it once, at its second meeting. A larger count
    // would mean that a first meeting was painted, or a ring without a pattern.
    EXPECT_EQ(std::size_t(painted), shapes.Patterns()) << "a ring is painted from a pattern only once it has one";
    // A cairo context keeps its first error, so one check at the end covers every call made on it.
    EXPECT_EQ(cairo_status(canvas.get()), CAIRO_STATUS_SUCCESS);
}

}
