// What an editor drag does on every pointer move: one text element moved by a step, its label scene
// rebuilt and drawn at 203 dpi, with the session warm from the moves before. The editor needs it
// well under 1 ms.
// Run: build/bin/bench_rendering --benchmark_filter=TextDrag
#include "rendering/SceneConstructionLabels.h"

#include "rendering/construction/SceneConstruction.h"
#include "rendering/export/SceneRaster.h"
#include "rendering/session/TextShaper.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using Orvane::Core::Json;
using Orvane::Rendering::SceneConstruction;
using Orvane::Rendering::SceneDrawing;
namespace SceneRaster = Orvane::Rendering::SceneRaster;

constexpr double DragDpi = 203;

Json DraggedLabel()
{
    ConstructionTests::InstallShippedPolicy();
    using namespace ConstructionTests;
    return With(Document(58, 40),
                {Labels::Styled(TextElement(1, "Молоко «Деревенское» 3,2 %", 2, 1.5, 54, 8), 10, "Inter-SemiBold",
                                "center")});
}

void TextDrag(benchmark::State& state)
{
    Json document = DraggedLabel();
    Json& element = document["elements"][0];
    Tamsel::TextShaper shaper;
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, DragDpi / 72, DragDpi / 72);
    int step = 0;
    for (auto _ : state) {
        // A pointer move of a tenth of a millimetre, back and forth over 2 mm.
        element["xMM"] = 2 + 0.1 * (step++ % 20);
        auto result = SceneConstruction::Build(document, shaper.Session(), Tamsel::TextShaper::CreateBudget,
                                               Tamsel::TextShaper::CreateBudget, ConstructionTests::LayoutMetrics);
        if (!result.Scene) {
            throw std::runtime_error("no scene");
        }
        const auto raster = SceneRaster::Draw(
            *result.Scene, SceneDrawing::RasterSize(result.Scene->WidthPt(), result.Scene->HeightPt(), DragDpi, DragDpi),
            SceneRaster::Background::OpaqueWhite, pointsToPixels, true, &shaper.Session().CoverageMasks());
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TextDrag)->Unit(benchmark::kMicrosecond);

}
