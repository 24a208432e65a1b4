// Drawing a typical 58 × 40 mm label scene at 203 dpi: on a canvas, and as a PNG preview.
// Run: build/bin/bench_rendering --benchmark_filter=SceneDrawing
#include "rendering/SceneDrawingTestScenes.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

namespace Geometry = Orvane::Rendering::Geometry;
using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;

// Scene lengths are in points, 72 to the inch, so one point is 203 / 72, about 2.82 pixels.
constexpr double Dpi = 203;

// The 95 modules of the EAN-13 symbol 4600000000008 and the 20 × 20 modules of a GS1 Data Matrix,
// as zint 2.11 encodes them.
constexpr std::string_view Ean13Modules
    = "10101011110100111000110100011010100111010011101010111001011100101110010111001011100101001000101";
// Rows run from the top, '1' being a dark module. The alternating top row and the solid left
// column and bottom row are the symbol's finder pattern.
constexpr std::array<std::string_view, 20> MatrixRows
    = {"10101010101010101010", "11011000000100010101", "10001001010001100000", "11100000000010010011",
        "10100100001100100010", "11000111001110000001", "10010110110011000000", "10000000001001110001",
        "11011000100111101010", "11011001001110011101", "10101000011001011000", "11110000110110100011",
        "11010110110110010110", "10000111111011111101", "10101001100100101000", "10011011101011000101",
        "10101101101100110100", "11001111011110010101", "11111000000000100010", "11111111111111111111"};

// The scene builder draws every bar of a linear symbol and every module of a matrix symbol as
// rectangles; here each symbol is one path of rectangle contours.
Tamsel::ScenePath Modules(std::string elementId, std::string kind, float left, float top, float module, float height,
    const std::vector<std::string_view>& rows)
{
    std::string svg;
    // A linear symbol is passed as a single row whose height is that of the bars; for a matrix the
    // height equals the module. Neighbouring dark modules are not merged: each adds a contour of
    // its own.
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            if (rows[row][column] == '1') {
                // Positions are multiplied out from the left edge instead of summed up, so
                // rounding does not build up along a row.
                const float x = left + float(column) * module;
                const float y = top + float(row) * height;
                svg += RectSvg(x, y, x + module, y + height);
            }
        }
    }
    // All modules end up in one path under one element id. The kind is replaced afterwards, as
    // Fill is not given one.
    Tamsel::ScenePath path = Fill(std::move(elementId), svg);
    path.Kind = std::move(kind);
    return path;
}

// A glyph-like outline of curves: an oval with an oval counter, filled even-odd.
std::string GlyphSvg(float left, float top, float width, float height)
{
    // OvalPath takes left, top, right and bottom. For a 4 × 6 glyph at the origin the counter
    // spans 1 to 3 across and 1.2 to 4.8 down, wholly inside the outline.
    Geometry::Path outline = Geometry::OvalPath({left, top, left + width, top + height});
    const Geometry::Path counter
        = Geometry::OvalPath({left + width * 0.25f, top + height * 0.2f, left + width * 0.75f, top + height * 0.8f});
    // Both ovals go into one path string. The inner one becomes a hole through the even-odd rule,
    // which the caller has to set on the path.
    return Geometry::WriteSvgPathData(outline) + Geometry::WriteSvgPathData(counter);
}

std::unique_ptr<Tamsel::Scene> TypicalLabel()
{
    SceneParts parts {.WidthPt = 58 * Mm, .HeightPt = 40 * Mm};
    const float width = float(parts.WidthPt);
    const float height = float(parts.HeightPt);
    // The paper is the first path and the first id in the order, ahead of whatever lies on it.
    parts.Paths.push_back(Fill("$paper", RectSvg(0, 0, width, height), "#ffffffff"));
    parts.Order.push_back("$paper");
    // Ten drawing paths: a frame, rules, boxes and an oval.
    Tamsel::ScenePath frame = Fill("frame", RectSvg(4, 4, width - 4, height - 4));
    frame.StrokeWidth = 0.75f;
    parts.Paths.push_back(frame);
    for (int i = 0; i < 4; ++i) {
        const std::string y = std::to_string(20 + 8 * i);
        Tamsel::ScenePath rule = Fill("rules", "M8 " + y + "L" + std::to_string(width - 8) + " " + y);
        rule.StrokeWidth = 0.5f;
        parts.Paths.push_back(rule);
    }
    for (int i = 0; i < 4; ++i) {
        // Boxes are 10 points wide at a step of 12, so the first covers 8 to 18 and the last 44 to
        // 54.
        parts.Paths.push_back(Fill("boxes", RectSvg(8 + 12.0f * float(i), 56, 18 + 12.0f * float(i), 62), "#ff404040"));
    }
    parts.Paths.push_back(Fill("oval", Geometry::WriteSvgPathData(Geometry::OvalPath({120, 8, 150, 24})), "#ffc00000"));
    // The order names element ids, not paths: "rules" and "boxes" stand here once for four paths
    // each, as "text" later does for sixty.
    parts.Order.insert(parts.Order.end(), {"frame", "rules", "boxes", "oval"});
    // Sixty glyphs in three lines of text.
    for (int i = 0; i < 60; ++i) {
        Tamsel::ScenePath glyph = Fill("text", GlyphSvg(8 + 5.0f * float(i % 20), 8 + 7.0f * float(i / 20), 4, 6));
        glyph.Kind = "glyph";
        glyph.EvenOdd = true;
        parts.Paths.push_back(glyph);
    }
    parts.Order.push_back("text");
    // EAN-13 with 0.33 mm modules, 15 mm high; Data Matrix with 0.5 mm modules.
    const float eanModule = float(0.33 * Mm);
    // The 95 modules take about 88.9 points and end near 97, clear of the matrix at 120. The bars
    // end near 108.5, above the lower edge at 113.4.
    parts.Paths.push_back(Modules("ean", "ean13", 8, 66, eanModule, float(15 * Mm), {Ean13Modules}));
    const float matrixModule = float(0.5 * Mm);
    parts.Paths.push_back(Modules("matrix", "gs1DataMatrix", 120, 66, matrixModule, matrixModule,
        std::vector<std::string_view>(MatrixRows.begin(), MatrixRows.end())));
    parts.Order.insert(parts.Order.end(), {"ean", "matrix"});
    return MakeScene(std::move(parts));
}

void SceneDrawingDraw(benchmark::State& state)
{
    const auto scene = TypicalLabel();
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(scene->WidthPt(), scene->HeightPt(), Dpi, Dpi);
    RasterImage raster(size.Width, size.Height);
    // Cairo draws straight into the raster's memory and does not own it. The raster must therefore
    // outlive the surface, which the order of declaration ensures.
    const auto surface = Orvane::Rendering::Cairo::Own(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.Pixels().data()),
            CAIRO_FORMAT_ARGB32, size.Width, size.Height, raster.Stride()));
    const auto canvas = Orvane::Rendering::Cairo::Own(cairo_create(surface.get()));
    // Set once for all passes, so Draw has to leave the canvas matrix as it found it; otherwise
    // the scale would change from pass to pass.
    cairo_scale(canvas.get(), Dpi / 72, Dpi / 72);
    for (auto _ : state) {
        SceneDrawing::Draw(canvas.get(), *scene, false);
        // Cairo may hold drawing back until a flush, and the pixels are read directly afterwards.
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("draws per second as items/s");
}
BENCHMARK(SceneDrawingDraw)->Unit(benchmark::kMicrosecond);

void SceneDrawingPngPreview(benchmark::State& state)
{
    const auto scene = TypicalLabel();
    for (auto _ : state) {
        // Unlike SceneDrawingDraw, which reuses one raster and canvas, each pass here starts from
        // the scene alone.
        benchmark::DoNotOptimize(SceneDrawing::Raster(*scene, Dpi, Dpi, false, false));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("previews per second as items/s");
}
BENCHMARK(SceneDrawingPngPreview)->Unit(benchmark::kMicrosecond);

}
