// The property inspector of the main window filled for 100 selected elements of the crowded label,
// offscreen: FillProperties after the selection changed, the fields still showing the values of the
// selection before.
// Goal: within 2 ms; the authoring controls brought into line with the same selection within 2 ms.
// Run: build/bin/bench_authoring --benchmark_filter=FillProperties
#include "mainwindow/inspector/PropertyInspector.h"
#include "support/Guids.h"
#include "support/ShownShell.h"

#include "editor/StageEditor.h"
#include "mainwindow/inspector/InspectorDraft.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int InspectorBenchSelected = 100;

// Elements first … first + 99: ten rows of cells across the label, texts, shapes, lines and codes
// mixed as a lasso takes them.
std::vector<std::string> InspectorBenchSelection(int first)
{
    std::vector<std::string> ids;
    for (int n = first; n < first + InspectorBenchSelected; ++n) {
        ids.push_back(TestSupport::Guid(n));
    }
    return ids;
}

void BM_FillPropertiesHundredSelected(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    auto& author = shell.Author();
    // Two selections in turn, so that every fill changes the fields' texts.
    const std::array<std::vector<std::string>, 2> selections {
        InspectorBenchSelection(1), InspectorBenchSelection(1 + InspectorBenchSelected)};
    std::array<std::map<std::string, QString>, 2> filled;
    for (std::size_t i = 0; i < selections.size(); ++i) {
        author.SelectSet(selections[i]);
        BenchSupport::SettleEvents();
        if (author.Selection().size() != InspectorBenchSelected) {
            state.SkipWithError("the 100 elements were not selected");
            return;
        }
        filled[i] = shell.Inspector().Draft().Filled();
    }
    state.counters["rows_filled"] = static_cast<double>(filled[0].size());
    std::size_t turn = 0;
    std::vector<double> times;
    for (auto _ : state) {
        turn = 1 - turn;
        // The window's own refresh fills the inspector on the selection change; the fields are put
        // back to the other selection's values so that the measured fill finds them as it would.
        author.SelectSet(selections[turn]);
        BenchSupport::SettleEvents();
        shell.Inspector().Draft().Fill(filled[1 - turn]);
        const auto start = std::chrono::steady_clock::now();
        shell.Inspector().FillProperties();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    author.Select(std::nullopt);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_FillPropertiesHundredSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);


// The toggles, choices, colours, segments and font buttons over the same 100 elements, which every
// refresh runs, also while typed values wait.
void BM_AuthoringControlsRefreshHundredSelected(benchmark::State& state)
{
    Tamsel::TamselShell& shell = BenchSupport::KeptCrowdedShell();
    shell.Author().SelectSet(InspectorBenchSelection(1));
    BenchSupport::SettleEvents();
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        shell.Inspector().RefreshControls();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    shell.Author().Select(std::nullopt);
    BenchSupport::SettleEvents();
    BenchSupport::ReportAgainstTarget(state, times, 2);
}
BENCHMARK(BM_AuthoringControlsRefreshHundredSelected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}
