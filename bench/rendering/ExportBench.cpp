// Printer bands of an A4 page at 203 and 300 dpi beside drawing the same page into one image surface,
// and PNG, JPEG and SVG export of a 58 × 40 mm label.
// Run: build/bin/bench_rendering --benchmark_filter=Export
// The band overhead is the ratio of ExportBands/<dpi> to ExportWholePageDraw/<dpi>.
#include "rendering/SceneDrawingTestScenes.h"
#include "rendering/drawing/RasterTiles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/DibRaster.h"
#include "rendering/export/SceneExport.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Geometry = Orvane::Rendering::Geometry;
using Orvane::Rendering::DibRaster;
using Orvane::Rendering::SceneDrawing;
using Orvane::Rendering::SceneExport;
using namespace SceneDrawingTestScenes;

// The 95 modules of the EAN-13 symbol 4600000000008.
constexpr std::string_view Ean13Modules
    = "10101011110100111000110100011010100111010011101010111001011100101110010111001011100101001000101";

// One label's worth of content with its top-left corner at (left, top): a stroked frame, 40 glyph-like
// outlines of curves with counters, a filled oval and the bars of an EAN-13 symbol, each bar a path.
void AddLabel(SceneParts& parts, const std::string& prefix, float left, float top)
{
    const float width = float(58 * Mm);
    const float height = float(40 * Mm);
    Tamsel::ScenePath frame = Fill(prefix + "frame", RectSvg(left + 2, top + 2, left + width - 2, top + height - 2));
    frame.StrokeWidth = 0.75f;
    parts.Paths.push_back(frame);
    // Integer division and remainder lay the 40 glyphs out in two rows of 20. For i = 27 that is
    // column 7 of row 1, so x = left + 41 and y = top + 14.
    for (int i = 0; i < 40; ++i) {
        const float x = left + 6 + 5.0f * float(i % 20);
        const float y = top + 6 + 8.0f * float(i / 20);
        Geometry::Path outline = Geometry::OvalPath({x, y, x + 4, y + 6});
        const Geometry::Path counter = Geometry::OvalPath({x + 1, y + 1.2f, x + 3, y + 4.8f});
        // Outline and counter share one path so that the even-odd rule leaves the inner oval
        // unfilled; as two paths the counter would be painted dark. All 40 glyphs carry the same
        // "text" id.
        Tamsel::ScenePath glyph = Fill(
            prefix + "text", Geometry::WriteSvgPathData(outline) + Geometry::WriteSvgPathData(counter), "#ff202020");
        glyph.Kind = "glyph";
        glyph.EvenOdd = true;
        parts.Paths.push_back(glyph);
    }
    parts.Paths.push_back(Fill(prefix + "oval",
        Geometry::WriteSvgPathData(Geometry::OvalPath({left + 120, top + 6, left + 150, top + 24})), "#ffc00000"));
    // About 0.935 pt, so the 95 modules span roughly 89 pt and end well inside the label's 164 pt
    // width.
    const float module = float(0.33 * Mm);
    for (std::size_t i = 0; i < Ean13Modules.size(); ++i) {
        if (Ean13Modules[i] == '1') {
            // Each position is computed from the module index, not by adding to the previous one,
            // so rounding does not build up along the symbol. Neighbouring dark modules stay
            // separate, abutting rectangles.
            const float x = left + 8 + float(i) * module;
            Tamsel::ScenePath bar = Fill(prefix + "ean", RectSvg(x, top + 36, x + module, top + 36 + float(15 * Mm)));
            bar.Kind = "ean13";
            parts.Paths.push_back(bar);
        }
    }
    // One entry for each id, however many paths share it. The ids must match those given to the
    // paths above, and the prefix keeps the labels of one page apart.
    parts.Order.insert(parts.Order.end(), {prefix + "frame", prefix + "text", prefix + "oval", prefix + "ean"});
}

// Three columns of seven labels on an A4 page.
std::unique_ptr<Tamsel::Scene> A4Page()
{
    SceneParts parts {.WidthPt = SceneDrawing::A4WidthPt, .HeightPt = SceneDrawing::A4HeightPt};
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The steps of 64 and 41 mm leave gaps of 6 and 1 mm between labels. The last label
            // starts at 140 mm across and 254 mm down, so it ends at 198 and 294 mm, within the
            // 210 × 297 mm sheet.
            AddLabel(parts, std::to_string(row) + "/" + std::to_string(column) + "/", float((12 + 64 * column) * Mm),
                float((8 + 41 * row) * Mm));
        }
    }
    return MakeScene(std::move(parts));
}

// A 58 × 40 mm label with its paper, the content above and a 200 × 100 pixel picture.
std::unique_ptr<Tamsel::Scene> Label()
{
    SceneParts parts {.WidthPt = 58 * Mm, .HeightPt = 40 * Mm};
    parts.PaperSvg = RectSvg(0, 0, float(parts.WidthPt), float(parts.HeightPt));
    // Reads PaperSvg, so it has to follow the assignment above.
    parts.Paths.push_back(Fill("$paper", *parts.PaperSvg, "#ffffffff"));
    parts.Order.push_back("$paper");
    AddLabel(parts, "", 0, 0);
    std::vector<std::uint32_t> pixels(200 * 100);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Gives every pixel full alpha and a colour scattered by its index, so neighbours differ
        // and the picture is not one flat area to encode. Index 0 gives 0xFF000000 and index 1
        // gives 0xFF9E3779.
        pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    }
    parts.Images.push_back(Placed("logo", Picture(200, 100, pixels), 120, 30, 36, 18));
    parts.Order.push_back("logo");
    return MakeScene(std::move(parts));
}

// One iteration renders all bands of the page in turn. The scene and the pixel size are prepared
// before the loop, so building them is not timed.
void ExportBands(benchmark::State& state)
{
    const auto page = A4Page();
    const double dpi = double(state.range(0));
    const SceneDrawing::PixelSize size = DibRaster::PrintPixels(page->WidthPt(), page->HeightPt(), dpi, dpi);
    for (auto _ : state) {
        for (const Orvane::Rendering::PrintBand band : DibRaster::PrintBands(size.Width, size.Height)) {
            // The whole scene is passed for each band, with the band's rows selecting the part
            // wanted. The result is a temporary that lives until the end of this statement, so its
            // pointer must not be kept.
            benchmark::DoNotOptimize(DibRaster::BgraBand(*page, dpi, dpi, band.FirstRow, band.RowCount).Bytes.data());
        }
    }
    state.SetLabel(std::to_string(size.Width) + " x " + std::to_string(size.Height) + " pixels in bands");
}
BENCHMARK(ExportBands)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// The same page drawn once into one image surface: what banding is measured against.
void ExportWholePageDraw(benchmark::State& state)
{
    const auto page = A4Page();
    const double dpi = double(state.range(0));
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(page->WidthPt(), page->HeightPt(), dpi, dpi);
    // Allocated once and reused, so the timing covers drawing without the allocation of the
    // raster.
    RasterImage raster(size.Width, size.Height);
    for (auto _ : state) {
        Orvane::Rendering::RasterTiles::Draw(raster, [&](cairo_t* canvas) {
            // The raster still holds the previous iteration's pixels, so white is painted before
            // the scene is drawn.
            cairo_set_source_rgb(canvas, 1, 1, 1);
            cairo_paint(canvas);
            // The scene is in points, 72 to the inch: at 300 dpi one point becomes about 4.17
            // pixels.
            cairo_scale(canvas, dpi / 72, dpi / 72);
            SceneDrawing::Draw(canvas, *page, false);
        });
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
}
BENCHMARK(ExportWholePageDraw)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// The whole page in one DibRaster call. Unlike ExportWholePageDraw, each iteration gets a new
// result, so producing that buffer counts towards the time.
void ExportWholePageBgra(benchmark::State& state)
{
    const auto page = A4Page();
    const double dpi = double(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DibRaster::Bgra(*page, dpi, dpi, false).Bytes.data());
    }
}
BENCHMARK(ExportWholePageBgra)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// Times drawing and encoding together, as Raster does both in one call; the argument is the dpi
// and the final false selects PNG.
void ExportLabelPng(benchmark::State& state)
{
    const auto label = Label();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneExport::Raster(*label, std::int32_t(state.range(0)), false));
    }
}
BENCHMARK(ExportLabelPng)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

// Uses the same label and resolutions as ExportLabelPng, with true selecting JPEG, so the two can
// be compared directly.
void ExportLabelJpeg(benchmark::State& state)
{
    const auto label = Label();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneExport::Raster(*label, std::int32_t(state.range(0)), true));
    }
}
BENCHMARK(ExportLabelJpeg)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond);

void ExportLabelSvg(benchmark::State& state)
{
    const auto label = Label();
    // Declared outside the loop so that the size from the last iteration is still there for the
    // label.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<unsigned char> svg = SceneExport::SVG(*label);
        bytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.SetLabel(std::to_string(bytes) + " bytes");
}
// Takes no dpi argument, since the SVG export is given only the scene.
BENCHMARK(ExportLabelSvg)->Unit(benchmark::kMillisecond);

}
