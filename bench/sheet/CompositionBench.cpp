// A composition of 100,000 placements: filling it by automatic placement, and one edit of it
// (every edit is checked against the whole composition). The label validator is a no-op here,
// so the figures are the composition's own cost. Run: build/bin/bench_sheet
#include "core/text/GuidText.h"
#include "sheet/AutomaticPlacement.h"
#include "sheet/Composition.h"
#include "sheet/SheetLayout.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using Orvane::Core::Json;
using Orvane::SheetComposition::AutomaticPlacement;
using Orvane::SheetComposition::Composition;

constexpr std::int64_t Copies = 100'000;

void AcceptAnyLabel(const Json&) { }

// A composition of A4 pages of 20 × 25 cells of 10 × 11 mm (500 a page, so 100,000 copies fill
// 200 pages, within the 512-page limit) with one 10 × 10 mm label source and its copies.
std::unique_ptr<Composition> WithSource(std::int64_t copies)
{
    auto composition = std::make_unique<Composition>(AcceptAnyLabel);
    Json format = Orvane::SheetComposition::SheetLayout::Default();
    format["cellWidthMM"] = 10;
    format["cellHeightMM"] = 11;
    format["columns"] = 20;
    format["rows"] = 25;
    format["marginLeftMM"] = format["marginRightMM"] = 5;
    format["marginTopMM"] = format["marginBottomMM"] = 11;
    composition->ChangeGeometry(format, false, false);
    const Json label = {{"id", Orvane::Core::GuidText::New()}, {"ziver", {{"widthMM", 10}, {"heightMM", 10}}}};
    composition->AddSource(label, "Метка", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    composition->Copies()[*composition->CurrentSource()] = copies;
    return composition;
}

void Place(Composition& composition)
{
    AutomaticPlacement run = composition.Automatic(false, {}, {}, false);
    if (run.Finish() != AutomaticPlacement::State::Completed) {
        std::rethrow_exception(run.Failure());
    }
}

void AutomaticPlacementOf100000Copies(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto composition = WithSource(Copies);
        state.ResumeTiming();
        Place(*composition);
        // Freeing the composition is no part of placing.
        state.PauseTiming();
        composition.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Copies);
}

void OneEditOf100000Placements(benchmark::State& state)
{
    auto composition = WithSource(Copies);
    Place(*composition);
    bool landscape = false;
    for (auto _ : state) {
        landscape = !landscape;
        composition->Edit([&](Json& value, std::vector<std::string>&) { value["sheets"][0]["landscape"] = landscape; });
    }
}

BENCHMARK(AutomaticPlacementOf100000Copies)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OneEditOf100000Placements)->Unit(benchmark::kMillisecond);

}
