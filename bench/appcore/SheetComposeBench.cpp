// 1,000 sample labels of 58 × 40 mm composed onto A4 pages of the default 3 × 7 format (48 pages):
// with every label scene built by the application's builder, and with pre-built scenes placed by the
// composer only, so that the cost of placing shows apart from the cost of building.
#include "support/SampleLabels.h"
#include "support/ShippedPolicy.h"

#include "appcore/scenes/SceneBuilder.h"
#include "appcore/sheets/SheetRendering.h"
#include "print/sheets/SheetSceneBuilder.h"
#include "rendering/scene/model/OperationBudget.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;

constexpr int LabelCount = 1000;
constexpr int CellsPerPage = 21;

// The pages of the default format with the sample label in every cell, the last page partly filled.
std::vector<Json> Pages()
{
    TestSupport::InstallShippedPolicy();
    const Json document = SampleLabels::Document(7);
    std::vector<Json> pages;
    for (int label = 0; label < LabelCount; ++label) {
        if (label % CellsPerPage == 0) {
            pages.push_back(Orvane::SheetComposition::SheetLayout::Empty());
        }
        const std::string key = std::to_string(label % CellsPerPage);
        pages.back()["placements"][key] = Json {{"id", "label-" + std::to_string(label)}, {"document", document}};
    }
    return pages;
}

void BM_SheetComposeWithSceneBuilding(benchmark::State& state)
{
    const std::vector<Json> pages = Pages();
    Tamsel::TextShaper shaper;
    for (auto _ : state) {
        for (const Json& page : pages) {
            auto scene = Tamsel::SheetRendering::Build(page, &shaper, true);
            benchmark::DoNotOptimize(scene.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * LabelCount);
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_SheetComposeWithSceneBuilding)->Unit(benchmark::kMillisecond);

// One label scene built beforehand; every placement gets a further handle on it.
void BM_SheetComposePrebuiltScenes(benchmark::State& state)
{
    const std::vector<Json> pages = Pages();
    Tamsel::TextShaper shaper;
    const auto label = Tamsel::SceneBuilder::Build(
        std::make_shared<const Json>(pages.front()["placements"]["0"]["document"]), &shaper);
    const Orvane::Print::SheetSceneBuilder::LabelSceneFunction prebuilt
        = [&label](const Json&) { return label->Retain(); };
    for (auto _ : state) {
        for (const Json& page : pages) {
            Tamsel::OperationBudget budget;
            auto scene = Orvane::Print::SheetSceneBuilder::Build(page, prebuilt, budget, true);
            benchmark::DoNotOptimize(scene.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * LabelCount);
    state.counters["pages"] = static_cast<double>(pages.size());
}
BENCHMARK(BM_SheetComposePrebuiltScenes)->Unit(benchmark::kMillisecond);

}
