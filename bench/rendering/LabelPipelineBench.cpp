// Label documents to scenes and to 203 dpi rasters, as labels per second (items/s) on one core:
// the 58 × 40 mm product label (Cyrillic name, price, EAN-13, GS1 DataMatrix) and the text-heavy
// 100 × 150 mm shipping label, each with a new text engine (cold), the same engine and document
// (warm), and the same engine with a new name and a new barcode number on every label (varying).
// Goal: at least 1,000 product labels per second to a raster with warm caches.
// Run: build/bin/bench_rendering --benchmark_filter=LabelPipeline
#include "rendering/SceneConstructionLabels.h"
#include "support/CairoFillsRaster.h"
#include "support/DistinctValues.h"

#include "barcode/BarcodeRules.h"
#include "barcode/CaptionMetrics.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/export/SceneRaster.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::SceneConstruction;
using Orvane::Rendering::SceneDrawing;
namespace SceneRaster = Orvane::Rendering::SceneRaster;

constexpr double Dpi = 203;

enum LabelKind : std::int64_t { Product, Shipping };
enum Caches : std::int64_t { Cold, Warm, Varying };
enum Output : std::int64_t { SceneOnly, Raster };

Tamsel::BarcodeMetrics Metrics(const Json& element, const Tamsel::BarcodeRecord& record,
                               const Tamsel::CaptionGeometry& caption)
{
    return Orvane::Barcode::BarcodeRules::Metrics(
        element, record, Orvane::Barcode::CaptionMetrics(caption.FontSize, caption.HeightMM, caption.GapMM));
}

// Where the varying values go: the element index of the name text and of the barcode.
struct VaryingFields {
    std::size_t Name;
    std::string NameText;
    std::size_t Code;
    std::string CodePrefix;
    std::size_t CodeDigits;
};

VaryingFields FieldsOf(LabelKind kind)
{
    // Product: "Молоко…" and the EAN-13; shipping: the recipient and the SSCC.
    return kind == Product ? VaryingFields{1, "Молоко «Деревенское» 3,2 % № ", 6, "460700", 12}
                           : VaryingFields{5, "Иванов Иван Иванович\n620014, г. Екатеринбург, ул. Малышева, д. 51, кв. ", 7, "3761042500", 17};
}

// The label as printing the n-th copy of a template with a counter would fill it.
void Fill(Json& document, const VaryingFields& fields, std::uint64_t n)
{
    Json& elements = document["elements"];
    elements[fields.Name]["text"] = fields.NameText + std::to_string(n);
    elements[fields.Code]["barcodeValue"]
        = DistinctValues::WithCheckDigit(fields.CodePrefix + DistinctValues::Padded(n, fields.CodeDigits - fields.CodePrefix.size()));
}

std::unique_ptr<Tamsel::Scene> Build(const Json& document, Tamsel::TextShaper& shaper)
{
    auto result = SceneConstruction::Build(document, shaper.Session(), Tamsel::TextShaper::CreateBudget,
                                           Tamsel::TextShaper::CreateBudget, Metrics);
    if (!result.SkippedBarcodes.empty()) {
        throw std::runtime_error("barcode skipped: " + result.SkippedBarcodes.front().Error.Code());
    }
    return std::move(result.Scene);
}

Orvane::Rendering::RasterImage Draw(const Tamsel::Scene& scene, Tamsel::TextShaper& shaper)
{
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, Dpi / 72, Dpi / 72);
    return SceneRaster::Draw(scene, SceneDrawing::RasterSize(scene.WidthPt(), scene.HeightPt(), Dpi, Dpi),
                             SceneRaster::Background::OpaqueWhite, pointsToPixels, true,
                             &shaper.Session().CoverageMasks());
}

Json Label(std::int64_t kind)
{
    ConstructionTests::InstallShippedPolicy();
    return kind == Product ? ConstructionTests::Labels::Product() : ConstructionTests::Labels::Shipping();
}

void LabelPipeline(benchmark::State& state)
{
    const auto kind = LabelKind(state.range(0));
    const auto caches = Caches(state.range(1));
    const auto output = Output(state.range(2));
    Json document = Label(kind);
    const VaryingFields fields = FieldsOf(kind);
    auto shaper = std::make_unique<Tamsel::TextShaper>();
    Build(document, *shaper);
    std::uint64_t copy = 0;
    for (auto _ : state) {
        if (caches == Cold) {
            state.PauseTiming();
            shaper = std::make_unique<Tamsel::TextShaper>();
            state.ResumeTiming();
        } else if (caches == Varying) {
            Fill(document, fields, ++copy);
        }
        const auto scene = Build(document, *shaper);
        if (output == Raster) {
            benchmark::DoNotOptimize(Draw(*scene, *shaper).Pixels().data());
        }
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LabelPipeline)
    ->ArgNames({"label", "caches", "raster"})
    ->ArgsProduct({{Product, Shipping}, {Cold, Warm, Varying}, {SceneOnly, Raster}})
    ->Unit(benchmark::kMicrosecond);

// The draw alone of the product label's scene, what the pipeline is measured against.
void LabelPipelineDrawOnly(benchmark::State& state)
{
    Tamsel::TextShaper shaper;
    const auto scene = Build(Label(state.range(0)), shaper);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Draw(*scene, shaper).Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LabelPipelineDrawOnly)->ArgNames({"label"})->Arg(Product)->Arg(Shipping)->Unit(benchmark::kMicrosecond);

// The draw with every glyph at a place not drawn before (the scene moved by a new fraction of a
// pixel each time): each fill is seen for the first time, what a label's first draw costs.
void LabelPipelineDrawNewPlaces(benchmark::State& state)
{
    Tamsel::TextShaper shaper;
    const auto scene = Build(Label(state.range(0)), shaper);
    const auto size = SceneDrawing::RasterSize(scene->WidthPt(), scene->HeightPt(), Dpi, Dpi);
    std::int64_t shift = 0;
    for (auto _ : state) {
        cairo_matrix_t pointsToPixels;
        cairo_matrix_init_scale(&pointsToPixels, Dpi / 72, Dpi / 72);
        pointsToPixels.x0 = double(++shift % (1 << 20)) / (1 << 20);
        benchmark::DoNotOptimize(
            SceneRaster::Draw(*scene, size, SceneRaster::Background::OpaqueWhite, pointsToPixels, true,
                &shaper.Session().CoverageMasks())
                .Pixels()
                .data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LabelPipelineDrawNewPlaces)->ArgNames({"label"})->Arg(Product)->Arg(Shipping)->Unit(benchmark::kMicrosecond);

// The same draw with every fill made by Cairo, without the kept glyph masks: what they save.
void LabelPipelineDrawPlainFills(benchmark::State& state)
{
    Tamsel::TextShaper shaper;
    const auto scene = Build(Label(state.range(0)), shaper);
    const auto size = SceneDrawing::RasterSize(scene->WidthPt(), scene->HeightPt(), Dpi, Dpi);
    for (auto _ : state) {
        Orvane::Rendering::RasterImage raster(size.Width, size.Height);
        CairoFillsRaster::Draw(raster, *scene, Dpi);
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LabelPipelineDrawPlainFills)->ArgNames({"label"})->Arg(Product)->Arg(Shipping)->Unit(benchmark::kMicrosecond);

}
