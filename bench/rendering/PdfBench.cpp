// A 1,000-page PDF of 58 × 40 mm labels through the whole pipeline, beside drawing the same pages
// on an image surface at 203 dpi; and sheet PDFs of distinct labels (40 of 52 × 29.5 mm an A4 page,
// 25 and 250 pages, EAN-13 or Data Matrix), each label built from its document; time, output size,
// budget per page and peak memory.
// Run: build/bin/bench_rendering --benchmark_filter=Pdf (one benchmark a run, so that the peak
// belongs to it: --benchmark_filter='PdfSheet/250/1').
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/pdf/PdfPipeline.h"
#include "rendering/SceneDrawingTestScenes.h"
#include "rendering/SheetLabelPages.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace Geometry = Orvane::Rendering::Geometry;
using Orvane::Rendering::PdfPipeline;
using Orvane::Rendering::SceneDrawing;
using namespace SceneDrawingTestScenes;

constexpr std::int32_t Pages = 1000;
constexpr double Dpi = 203;

// A frame, a line of letter-like outlines and the 95 modules of an EAN-13 symbol.
std::unique_ptr<Tamsel::Scene> Label(int letters)
{
    SceneParts parts {.WidthPt = 58 * Mm, .HeightPt = 40 * Mm};
    const float width = float(parts.WidthPt);
    const float height = float(parts.HeightPt);
    parts.Paths.push_back(Fill("$paper", RectSvg(0, 0, width, height), "#ffffffff"));
    Tamsel::ScenePath frame = Fill("frame", RectSvg(4, 4, width - 4, height - 4));
    frame.StrokeWidth = 0.75f;
    parts.Paths.push_back(frame);
    for (int i = 0; i < letters; ++i) {
        const float left = 8 + 3.6f * float(i);
        const float top = 8;
        Tamsel::ScenePath glyph = Fill("text",
            Geometry::WriteSvgPathData(Geometry::OvalPath({left, top, left + 3, top + 5}))
                + Geometry::WriteSvgPathData(Geometry::OvalPath({left + 0.8f, top + 1, left + 2.2f, top + 4})));
        glyph.Kind = "glyph";
        glyph.EvenOdd = true;
        parts.Paths.push_back(glyph);
    }
    constexpr std::string_view ean
        = "10101011110100111000110100011010100111010011101010111001011100101110010111001011100101001000101";
    const float module = float(0.33 * Mm);
    std::string bars;
    for (std::size_t i = 0; i < ean.size(); ++i) {
        if (ean[i] == '1') {
            bars += RectSvg(16 + float(i) * module, 50, 16 + float(i + 1) * module, 50 + float(15 * Mm));
        }
    }
    Tamsel::ScenePath code = Fill("ean", bars);
    code.Kind = "ean13";
    parts.Paths.push_back(code);
    parts.Order = {"$paper", "frame", "text", "ean"};
    return MakeScene(std::move(parts));
}

// What the pipeline charges its budget for one such page.
std::int64_t PageCharge(const Tamsel::Scene& scene)
{
    std::int64_t bytes = 0;
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        bytes += 4 * std::int64_t(Orvane::Core::Utf16::Length(path.Svg)) + 256;
    }
    return bytes;
}

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

class TemporaryFolder final : public Orvane::Rendering::IPdfEnvironment {
public:
    std::string PrepareTemporaryPath() override
    {
        return (std::filesystem::temp_directory_path() / ("pdf-bench-" + Orvane::Core::GuidText::NewCompact() + ".tmp"))
            .string();
    }
};

// The argument is the number of letters on the label.
void PdfThousandLabels(benchmark::State& state)
{
    const auto label = Label(int(state.range(0)));
    state.counters["budget_per_page_B"] = double(PageCharge(*label));
    std::size_t size = 0;
    for (auto _ : state) {
        try {
            const std::vector<unsigned char> bytes = PdfPipeline::PdfFile({.PageCount = Pages,
                .Pages = [&](std::int32_t) { return label->Retain(); },
                .Environment = [] { return std::make_unique<TemporaryFolder>(); }});
            size = bytes.size();
            benchmark::DoNotOptimize(bytes.data());
        } catch (const std::exception& error) {
            const std::string reason
                = std::string(error.what()) + " with " + std::to_string(PageCharge(*label)) + " bytes charged a page";
            state.SkipWithError(reason.c_str());
            return;
        }
    }
    state.counters["pages/s"] = benchmark::Counter(double(Pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["output_MiB"] = double(size) / 1048576;
    state.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(PdfThousandLabels)->Arg(8)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3);

void PdfBesideImageSurface(benchmark::State& state)
{
    const auto label = Label(8);
    const SceneDrawing::PixelSize size = SceneDrawing::RasterSize(label->WidthPt(), label->HeightPt(), Dpi, Dpi);
    RasterImage raster(size.Width, size.Height);
    const auto surface = Orvane::Rendering::Cairo::Own(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(raster.Pixels().data()), CAIRO_FORMAT_ARGB32, size.Width, size.Height,
        raster.Stride()));
    const auto canvas = Orvane::Rendering::Cairo::Own(cairo_create(surface.get()));
    cairo_scale(canvas.get(), Dpi / 72, Dpi / 72);
    for (auto _ : state) {
        for (std::int32_t page = 0; page < Pages; ++page) {
            SceneDrawing::Draw(canvas.get(), *label, false);
            cairo_surface_flush(surface.get());
        }
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.counters["pages/s"] = benchmark::Counter(double(Pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(PdfBesideImageSurface)->Unit(benchmark::kMillisecond)->Iterations(3);

// A day's batch: every label of every page distinct, built from its document while the PDF is
// written, as the sheet export builds each page when the pipeline asks for it. The first argument
// is the page count, the second the symbol (0 EAN-13, 1 Data Matrix). build_s is the time spent
// building and composing the pages, the rest of the time is the PDF's.
void PdfSheet(benchmark::State& state)
{
    const auto pages = std::int32_t(state.range(0));
    const auto kind = state.range(1) == 0 ? SheetLabelPages::Code::Ean13 : SheetLabelPages::Code::DataMatrix;
    std::size_t size = 0;
    double building = 0;
    for (auto _ : state) {
        SheetLabelPages::Builder builder;
        building = 0;
        const auto page = [&](std::int32_t index) {
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::unique_ptr<Tamsel::Scene>> labels;
            for (int cell = 0; cell < SheetLabelPages::PerPage; ++cell) {
                labels.push_back(builder.Label(
                    SheetLabelPages::ValuesOf(std::uint64_t(index) * SheetLabelPages::PerPage + std::uint64_t(cell), kind)));
            }
            auto scene = SheetLabelPages::Builder::Page([&](int cell) -> const Tamsel::Scene& { return *labels[std::size_t(cell)]; });
            building += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return scene;
        };
        const std::vector<unsigned char> bytes = PdfPipeline::PdfFile(
            {.PageCount = pages, .Pages = page, .Environment = [] { return std::make_unique<TemporaryFolder>(); }});
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["build_s"] = building;
    state.counters["output_MiB"] = double(size) / 1048576;
    state.counters["output_per_page_KiB"] = double(size) / 1024 / double(pages);
    state.counters["peak_rss_MiB"] = PeakMiB();
}
BENCHMARK(PdfSheet)->ArgsProduct({{25, 250}, {0, 1}})->Unit(benchmark::kSecond)->Iterations(1);

}
